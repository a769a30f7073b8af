// The text file viewer on a 10,000,000-character AERMOD output file: reading the bytes,
// showing them, a search through the whole text and a save, beside a plain read of the file.

#include "projectdb/textfileviewer.h"
#include "projectdb/textfileviewer_core.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void report(const char* name, qint64 milliseconds, qint64 peerMilliseconds)
{
    std::printf("%-28s %8lld ms  ratio to plain read %6.1f\n", name,
                static_cast<long long>(milliseconds),
                double(milliseconds) / double(std::max<qint64>(peerMilliseconds, 1)));
}

QByteArray outputText()
{
    const QByteArray line = "     459500.00   4279500.00     125.43067  (24010124)      "
                            "120.00      0.00     0.00  GC  GRID1\r\n";
    QByteArray text;
    text.reserve(kViewerMaxCharacters);
    while (text.size() + line.size() <= kViewerMaxCharacters) {
        text += line;
    }
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = folder.filePath("atest.out");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(outputText()) < 0) {
        std::printf("cannot write %s\n", qPrintable(path));
        return 0;
    }
    file.close();

    QElapsedTimer timer;
    timer.start();
    QFile plain(path);
    plain.open(QIODevice::ReadOnly);
    const qsizetype plainSize = plain.readAll().size();
    const qint64 plainRead = timer.restart();
    std::printf("%-28s %8lld ms  (%lld bytes)\n", "plain read", static_cast<long long>(plainRead),
                static_cast<long long>(plainSize));

    loadViewerText(path);
    report("load bytes", timer.restart(), plainRead);

    TextFileViewer viewer(path, "AERMOD", nullptr);
    viewer.show();
    report("open viewer", timer.restart(), plainRead);

    QTextCursor start = viewer.fileconts->textCursor();
    start.setPosition(0);
    viewer.fileconts->setTextCursor(start);
    viewer.fileconts->document()->find("NOT IN THE FILE");
    report("search whole text", timer.restart(), plainRead);

    saveViewerText(path, viewer.fileconts->toPlainText(), true);
    report("save", timer.restart(), plainRead);
    return 0;
}

#include "runlist_core.h"

#include "Minputread.h"

#include <QDir>
#include <QFile>

namespace {

// The first lines of a file without their line ends; enough to find its first statement.
QStringList firstLines(const QString& path)
{
    constexpr int kLines = 40;
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return lines;
    }
    while (!file.atEnd() && lines.size() < kLines) {
        QString line = QString::fromLatin1(file.readLine(64 * 1024));
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        lines << line;
    }
    return lines;
}

} // namespace

QVector<MetControlFile> metControlFiles(const QString& folder, int& fileCount)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({"*.inp", "*.inx", "*.inm", "*.ina"}, QDir::Files, QDir::Name);
    fileCount = int(names.size());
    QVector<MetControlFile> files;
    for (const QString& name : names) {
        const QStringList lines = firstLines(dir.filePath(name));
        if (!holdsMetStatements(lines)) {
            continue;
        }
        const MetHeader header = isMetControlHeader(lines.first()) ? metHeaderOf(lines.first()) : MetHeader();
        files.append({name, header.model, header.location});
    }
    return files;
}

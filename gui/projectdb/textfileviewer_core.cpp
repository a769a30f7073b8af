/*
 * Loads up to ten million bytes of a file as text with '\n' line ends, and turns such text back
 * into bytes for writeTextFile. The load notes in usesCrLf whether it folded the line ends, and a
 * save needs that same flag to restore them. A file with mixed line ends is not folded, so its CRs
 * stay in the text.
 */
#include "textfileviewer_core.h"

#include <QFile>

namespace {

QString extensionOf(const QString& path)
{
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    // The dot must stand after the last separator: "runs.v1/data" has none in its file name and
    // gives an empty extension.
    return dot > slash ? path.mid(dot) : QString();
}

// CR LF throughout: every LF has its CR.
bool allLineEndsCrLf(const QByteArray& bytes)
{
    const qsizetype lineFeeds = bytes.count('\n');
    return lineFeeds > 0 && bytes.count("\r\n") == lineFeeds;
}

} // namespace

ViewerText loadViewerText(const QString& path)
{
    ViewerText loaded;
    QFile file(path);
    loaded.exists = file.exists();
    if (!loaded.exists) {
        return loaded;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.error = file.errorString();
        return loaded;
    }
    QByteArray bytes = file.read(kViewerMaxCharacters);
    loaded.truncated = !file.atEnd();
    loaded.usesCrLf = allLineEndsCrLf(bytes);
    if (loaded.usesCrLf) {
        bytes.replace("\r\n", "\n");
    }
    // Latin-1 maps every byte to one character and back, so a save keeps the bytes.
    loaded.text = QString::fromLatin1(bytes);
    return loaded;
}

WriteResult saveViewerText(const QString& path, const QString& text, bool usesCrLf)
{
    QByteArray bytes = text.toLatin1();
    if (usesCrLf) {
        bytes.replace("\n", "\r\n");
    }
    return writeTextFile(path, bytes);
}

int viewerHelpContext(const QString& path)
{
    const QString extension = extensionOf(path);
    if (extension == ".out") {
        return 37;
    }
    return extension == ".inp" ? 36 : 615;
}

bool opensWritable(const QString& path)
{
    return extensionOf(path) == ".inp";
}

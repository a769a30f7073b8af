#include "projectpath.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isAbsoluteText(const QString& path)
{
    // "/x", "\x" and "C:\x" / "C:/x" are not relative to the project folder.
    return path.startsWith('/') || path.startsWith('\\')
        || (path.size() >= 2 && path[1] == ':' && path[0].isLetter());
}

} // namespace

QString fileText(const QString& storedPath)
{
    QString text = storedPath;
    return text.replace('\\', '/');
}

QString nativePath(const QString& projectDir, const QString& storedPath)
{
    const QString slashed = fileText(storedPath.trimmed());
    if (slashed.isEmpty() || isAbsoluteText(slashed) || projectDir.isEmpty()) {
        return QDir::cleanPath(slashed);
    }
    return QDir::cleanPath(QDir(projectDir).filePath(slashed));
}

QString findFileIgnoringCase(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() || info.fileName().isEmpty()) {
        return path;
    }
    const QString parent = findFileIgnoringCase(info.path());
    const QDir folder(parent);
    if (parent == path || !folder.exists()) {
        return path;
    }
    const QStringList entries = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            return folder.filePath(entry);
        }
    }
    return path;
}

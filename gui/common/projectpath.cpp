#include "projectpath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= ' ';
}

} // namespace

bool isRootedPath(const QString& path)
{
    return path.startsWith('/') || path.startsWith('\\')
        || (path.size() >= 2 && path[1] == ':' && path[0].isLetter());
}

QString keywordPath(const QString& path)
{
    return std::any_of(path.begin(), path.end(), isBlank) ? '"' + path + '"' : path;
}

QString keywordPathField(const QString& line, int startColumn, int n)
{
    qsizetype i = qMax(startColumn, 1) - 1;
    QString field;
    for (int found = 0; found < n; ++found) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            return {};
        }
        const bool isQuoted = line[i] == '"';
        const qsizetype start = isQuoted ? i + 1 : i;
        qsizetype end = start;
        while (end < line.size() && (isQuoted ? line[end] != '"' : !isBlank(line[end]))) {
            ++end;
        }
        field = line.mid(start, end - start);
        i = isQuoted ? end + 1 : end;
    }
    return field;
}

QString fileText(const QString& storedPath)
{
    QString text = storedPath;
    return text.replace('\\', '/');
}

QString shownPath(const QString& storedPath, const QString& runId)
{
    const QString run = runId.trimmed();
    return run.isEmpty() ? fileText(storedPath) : fileText(storedPath) + " (run " + run + ")";
}

QString nativePath(const QString& projectDir, const QString& storedPath)
{
    const QString slashed = fileText(storedPath.trimmed());
    if (slashed.isEmpty() || isRootedPath(slashed) || projectDir.isEmpty()) {
        return QDir::cleanPath(slashed);
    }
    return QDir::cleanPath(QDir(projectDir).filePath(slashed));
}

bool isInsideProject(const QString& path)
{
    const QString clean = QDir::cleanPath(fileText(path));
    return !clean.isEmpty() && !isRootedPath(clean) && clean != ".." && !clean.startsWith("../");
}

bool isInsideItsFolder(const QString& path)
{
    const QString slashed = fileText(path.trimmed());
    return !slashed.isEmpty() && !isRootedPath(slashed) && !slashed.split('/').contains("..");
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

#include "runlist_core.h"

#include "Minputread.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace {

// The first line of a file, without its line end; nothing for an empty or unreadable file.
std::optional<QString> firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.atEnd()) {
        return std::nullopt;
    }
    QString line = QString::fromLatin1(file.readLine(64 * 1024));
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    return line;
}

} // namespace

QVector<MetControlFile> metControlFiles(const QString& folder, int& fileCount)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({"*.inp"}, QDir::Files, QDir::Name);
    fileCount = int(names.size());
    QVector<MetControlFile> files;
    for (const QString& name : names) {
        const std::optional<QString> line = firstLine(dir.filePath(name));
        if (line && isMetControlHeader(*line)) {
            const MetHeader header = metHeaderOf(*line);
            files.append({name, header.model, header.location});
        }
    }
    return files;
}

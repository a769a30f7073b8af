/*
 * Locates EPA's programs and example data for the tests. Program lookups pass through to
 * publicprogramfile.h with strings converted to and from QString, while data folders are resolved
 * here from two environment variables. An empty path means absent: the skip macros test for it,
 * then ask the matching text function for the reason.
 */
#include "publicprograms.h"

#include "publicprogramfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString publicDataRoot()
{
    // A variable set but empty counts as unset, so the default applies then too.
    const QString named = qEnvironmentVariable("BREVOLAN_EPA_DATA");
    return named.isEmpty() ? qEnvironmentVariable("BREVOLAN_EPA_DATA_DEFAULT") : named;
}

} // namespace

QString publicProgramDir()
{
    return QString::fromStdString(publicProgramFolder().string());
}

QString publicProgramPath(const QString& name)
{
    return QString::fromStdString(publicProgramFile(name.toStdString()).string());
}

bool isPublicProgramRequired()
{
    return isPublicProgramNeeded();
}

QString publicDataFolder(const QString& name, const QStringList& files)
{
    const QString folder = QDir(publicDataRoot()).filePath(name);
    for (const QString& file : files) {
        // An empty root is refused because QDir would take it as the working directory.
        if (publicDataRoot().isEmpty() || !QFileInfo(QDir(folder).filePath(file)).isFile()) {
            return {};
        }
    }
    return folder;
}

QString missingPublicDataText(const QString& name, const QStringList& files)
{
    const QString root = publicDataRoot().isEmpty() ? QString("BREVOLAN_EPA_DATA") : publicDataRoot();
    return "EPA's data " + files.join(", ") + " not in " + QDir(root).filePath(name)
        + ": the case on EPA's data not run";
}

QString missingPublicProgramText(const QString& name)
{
    return QString::fromStdString(missingPublicProgramReason(name.toStdString()));
}

#include "publicprograms.h"

#include "publicprogramfile.h"

#include <QDir>

QString publicProgramDir()
{
    return QString::fromStdString(publicProgramFolder().string());
}

QString publicProgramPath(const QString& name)
{
    return QString::fromStdString(publicProgramFile(name.toStdString()).string());
}

QString publicMetDir()
{
    const QString named = qEnvironmentVariable("BREVOLAN_EPA_MET");
    return named.isEmpty() ? QDir::cleanPath(publicProgramDir() + "/../met") : named;
}

bool isPublicProgramRequired()
{
    return isPublicProgramNeeded();
}

QString missingPublicProgramText(const QString& name)
{
    return QString::fromStdString(missingPublicProgramReason(name.toStdString()));
}

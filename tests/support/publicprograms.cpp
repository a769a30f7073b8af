#include "publicprograms.h"

#include "publicprogramfile.h"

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

QString missingPublicProgramText(const QString& name)
{
    return QString::fromStdString(missingPublicProgramReason(name.toStdString()));
}

#include "publicprograms.h"

#include <QDir>
#include <QFileInfo>

QString publicProgramDir()
{
    const QString named = qEnvironmentVariable("BREVOLAN_EPA_BIN");
    return named.isEmpty() ? qEnvironmentVariable("BREVOLAN_EPA_BIN_DEFAULT") : named;
}

QString publicProgramPath(const QString& name)
{
    const QString dir = publicProgramDir();
    if (dir.isEmpty()) {
        return {};
    }
    const QFileInfo program(QDir(dir).filePath(name));
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
}

bool isPublicProgramRequired()
{
    return qEnvironmentVariable("BREVOLAN_REQUIRE_PUBLIC") == "1";
}

QString missingPublicProgramText(const QString& name)
{
    return "public " + name + " not in " + (publicProgramDir().isEmpty() ? "BREVOLAN_EPA_BIN" : publicProgramDir())
        + ": acceptance by the public program not checked";
}

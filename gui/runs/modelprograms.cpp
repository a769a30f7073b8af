#include "modelprograms.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isProgram(const QString& programDir, const QString& name)
{
    return QFileInfo(QDir(programDir).filePath(name)).isFile();
}

} // namespace

bool isValidModelName(const QString& model)
{
    static const QRegularExpression kLettersAndDigits("^[A-Za-z0-9]+$");
    return kLettersAndDigits.match(model).hasMatch();
}

QString publicAermodName(const QString& programDir, const QString& model)
{
    const QString versioned = "aermod_" + model;
    if (isValidModelName(model) && isProgram(programDir, versioned)) {
        return versioned;
    }
    return isProgram(programDir, "aermod") ? QStringLiteral("aermod") : QString();
}

AermodProgram findAermodProgram(const QString& programDir, const QString& makerPrefix,
                                const QString& model)
{
    const QString maker = makerPrefix + model;
    if (isValidModelName(model) && isProgram(programDir, maker)) {
        return {AermodBuild::Maker, maker};
    }
    const QString publicName = publicAermodName(programDir, model);
    if (!publicName.isEmpty()) {
        return {AermodBuild::Public, publicName};
    }
    return {};
}

QString aermodNotFoundMessage(const QString& programDir)
{
    return "AERMOD executable not found in " + programDir;
}

QString missingModelMessage(const QString& programPath)
{
    return "The model executable " + programPath + " could not be found!";
}

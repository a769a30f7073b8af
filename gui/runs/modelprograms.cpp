#include "modelprograms.h"

#include "appstate/workingstate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isProgram(const QString& programDir, const QString& name)
{
    return QFileInfo(QDir(programDir).filePath(name)).isFile();
}

// "a", "a or b", "a, b or c".
QString alternatives(const QStringList& names)
{
    if (names.size() < 2) {
        return names.join(QString());
    }
    return names.mid(0, names.size() - 1).join(", ") + " or " + names.last();
}

// The first file of the folder that one of the names (a "*" stands for a version) matches.
QString firstPresent(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QStringList found = QDir(folder).entryList({name}, QDir::Files, QDir::Name);
        if (!found.isEmpty()) {
            return found.first();
        }
    }
    return {};
}

} // namespace

QString modelProgramFolder(const WorkingState& state)
{
    return state.modelProgramDir.isEmpty() ? state.programDir : state.modelProgramDir;
}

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

QStringList aermodProgramNames(const QString& makerPrefix, const QString& model)
{
    if (!isValidModelName(model)) {
        return {"aermod"};
    }
    return {makerPrefix + model, "aermod_" + model, "aermod"};
}

QString programNotFoundMessage(const QString& program, const QString& folder,
                               const QStringList& names)
{
    return program + " was not found. Brevolan looks for it in the folder " + folder
        + " under the name " + alternatives(names) + ". Put the program there, or name the folder "
        + "that holds it under File > Settings, \"" + kModelProgramDirCaption + "\".";
}

QString aermodNotFoundMessage(const QString& programDir, const QString& model)
{
    return programNotFoundMessage("AERMOD", programDir, aermodProgramNames("Tessock_", model));
}

QString missingModelMessage(const QString& programPath)
{
    return "The model executable " + programPath + " could not be found!";
}

QStringList modelProgramSummary(const QString& folder, const QString& model)
{
    const std::pair<QString, QStringList> kPrograms[] = {
        {"AERMOD", aermodProgramNames("Tessock_", model)},
        {"AERMET", {"Hovard_*", "aermet_*", "aermet"}},
        {"AERMAP", {"Grelton", "aermap"}},
        {"BPIPPRM", {"libCobbwell.so", "bpipprm"}},
        {"SCREEN3", {"screen3"}},
        {"AERPLOT", {"aerplot_16216", "aerplot"}},
    };
    QStringList lines;
    for (const auto& [program, names] : kPrograms) {
        const QString found = firstPresent(folder, names);
        lines << program + " (" + names.join(", ") + "): " + (found.isEmpty() ? "not found" : found);
    }
    return lines;
}

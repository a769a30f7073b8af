/*
 * Finds the model programs in a folder and words the messages about them. For AERMOD the build
 * named by the caller's prefix and the model wins, then aermod_ with the model, then plain aermod;
 * aermodProgramNames lists the same order for the messages, so the two must change together. For a
 * public build, aermodProgramNote also has the program started on a skeleton input to learn its
 * version, which it compares with the model; the answers are cached for the life of the process.
 * modelProgramSummary looks at file names only.
 */
#include "modelprograms.h"

#include "appstate/modelversion.h"
#include "appstate/workingstate.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "programrun.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

bool isProgram(const QString& programDir, const QString& name)
{
    return QFileInfo(QDir(programDir).filePath(name)).isFile();
}

// "a", "a or b", "a, b or c".
QString alternatives(const QStringList& names)
{
    // One name is returned as it is and an empty list gives an empty string; last() below needs at
    // least one name.
    if (names.size() < 2) {
        return names.join(QString());
    }
    return names.mid(0, names.size() - 1).join(", ") + " or " + names.last();
}

// The first file of the folder that one of the names (a "*" stands for a version) matches.
QString firstPresent(const QString& folder, const QStringList& names)
{
    // The order of names is the priority; within one pattern the first in name order counts, so
    // aermet_18081 comes before aermet_22112.
    for (const QString& name : names) {
        const QStringList found = QDir(folder).entryList({name}, QDir::Files, QDir::Name);
        if (!found.isEmpty()) {
            return found.first();
        }
    }
    return {};
}

// An input of every pathway and no statement: AERMOD refuses it at once, after the page
// header that names its version.
const QStringList kSkeletonInput{"CO STARTING", "CO FINISHED", "SO STARTING", "SO FINISHED", "RE STARTING",
                                 "RE FINISHED", "ME STARTING", "ME FINISHED", "OU STARTING", "OU FINISHED"};

// The word after "*** AERMOD - VERSION" in an output's lines.
QString versionInOutput(const QStringList& lines)
{
    static const QRegularExpression header(R"(\*\*\* AERMOD - VERSION\s+(\S+))");
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            return match.captured(1);
        }
    }
    return {};
}

QString probedVersion(const QString& programPath)
{
    // The folder and what the program writes there are deleted when scratch goes out of scope, so
    // the output is read before that.
    QTemporaryDir scratch;
    if (!scratch.isValid()
        || !writeTextFile(scratch.filePath("version.inp"), kSkeletonInput, LineEnd::CrLf).ok) {
        return {};
    }
    ProgramStart start;
    start.programDir = QFileInfo(programPath).absolutePath();
    start.programName = QFileInfo(programPath).fileName();
    start.arguments = {"version.inp", "version.out"};
    start.workingFolder = scratch.path();
    start.waitLimitMs = 10000;
    ProgramRun run(start);
    run.startAndWait();
    QStringList lines;
    // How the run ended is not consulted: AERMOD refuses this input, and only the version in its
    // output counts. An output without the header gives an empty version.
    readTextLines(scratch.filePath("version.out"), lines);
    return versionInOutput(lines);
}

} // namespace

QString aermodProgramVersion(const QString& programPath)
{
    const QFileInfo program(programPath);
    if (!program.isFile()) {
        return {};
    }
    // The version a program file told, until the file changes.
    static QHash<QString, QString> versions;
    // Path, size and modification time make the key, so a replaced program is probed again under a
    // new key.
    const QString key = program.absoluteFilePath() + "|" + QString::number(program.size()) + "|"
        + QString::number(program.lastModified().toMSecsSinceEpoch());
    // Tests for the key, not for a non-empty value, so a program that told no version is not
    // started again on each call.
    if (!versions.contains(key)) {
        versions.insert(key, probedVersion(program.absoluteFilePath()));
    }
    return versions.value(key);
}

QString aermodProgramNote(const QString& programDir, const QString& model)
{
    return aermodProgramNote(programDir, model, findAermodProgram(programDir, "Tessock_", model));
}

QString aermodProgramNote(const QString& programDir, const QString& model, const AermodProgram& program)
{
    if (program.build == AermodBuild::None) {
        return aermodNotFoundMessage(programDir, model);
    }
    const QString lead = "AERMOD program for model version " + model + ": " + program.programName;
    if (program.build == AermodBuild::Maker) {
        return lead + " (the maker's build)";
    }
    const QString version = aermodProgramVersion(QDir(programDir).filePath(program.programName));
    if (version.isEmpty()) {
        return lead + " (it did not tell its AERMOD version)";
    }
    const QString note = lead + ", AERMOD " + version;
    // The first five characters are compared as a number: 22112 stays whole, and text that is no
    // number becomes 0.
    if (ModelVersionOf(model) == version.left(5).toInt()) {
        return note;
    }
    // For model 22112 with plain aermod found, the names left are Tessock_22112 and aermod_22112.
    // For a model name that fails isValidModelName only aermod was listed, so nothing is left and
    // the bracket is omitted.
    QStringList absent = aermodProgramNames("Tessock_", model);
    absent.removeAll(program.programName);
    absent.removeAll("aermod");
    const QString mismatch = note + ", not version " + model;
    return absent.isEmpty() ? mismatch : mismatch + " (the folder holds no " + absent.join(" or ") + ")";
}

QString modelProgramFolder(const WorkingState& state)
{
    return state.modelProgramDir.isEmpty() ? state.programDir : state.modelProgramDir;
}

bool isValidModelName(const QString& model)
{
    // One or more ASCII letters or digits: an empty name, inner blanks and path separators do not
    // match, which keeps them out of the file names built from the model.
    static const QRegularExpression kLettersAndDigits("^[A-Za-z0-9]+$");
    return kLettersAndDigits.match(model).hasMatch();
}

QString publicAermodName(const QString& programDir, const QString& model)
{
    const QString versioned = "aermod_" + model;
    if (isValidModelName(model) && isProgram(programDir, versioned)) {
        return versioned;
    }
    // Plain aermod is accepted for any model name, valid or not; an empty string means that no
    // usable file was found.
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
    // Matches the search, which tries no versioned name for such a model.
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

#include "workingstate.h"

#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

const QString kPreferences = "PREFERENCES";
const QString kLastUsed = "LASTUSED";
const QString kApplication = "APPLICATION";

const QStringList kDemoFiles = {"atest.inp", "atest.bld", "aermet2.sfc", "aermet2.pfl"};
const QStringList kProjectSubFolders = {"runs", "rec", "bld", "met", "sruns"};

QString homeFolder(const QString& name)
{
    return QDir::homePath() + '/' + name;
}

// One trailing separator goes: "~/Brevolan/" is read as "~/Brevolan".
void dropTrailingSeparator(QString& folder)
{
    if (folder.size() > 1 && (folder.endsWith('/') || folder.endsWith('\\'))) {
        folder.chop(1);
    }
}

void copyDemoFiles(const QString& programDir, const QString& demoDir)
{
    for (const QString& name : kDemoFiles) {
        const QString source = programDir + '/' + name;
        const QString target = demoDir + '/' + name;
        if (QFile::exists(source)) {
            QFile::remove(target);
            QFile::copy(source, target);
        }
    }
}

} // namespace

QString defaultSettingsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + "/Wendlock/Brevolan";
}

QString settingsFilePath(const WorkingState& state)
{
    return state.settingsDir + "/Brevolan.INI";
}

QString defaultRunBaseRoot()
{
    return homeFolder("Brevolan");
}

void ReadPreferences(WorkingState& state, const IniFile& file)
{
    state.runBaseRoot = file.readString(kPreferences, "RUNBASEROOT", defaultRunBaseRoot());
    state.databaseDir = file.readString(kPreferences, "DATABASEDIR", homeFolder("brv_Databases"));
    state.backupDir = file.readString(kPreferences, "BACKUPDIR", "backup");
    state.maxProcessors = file.readInteger(kPreferences, "MAXPROCESSORS", 0);
    state.defaultModelVersion = file.readString(kPreferences, "DFLTMODELVERSION", "A21112");
    // The plots are drawn in Brevolan unless the settings say otherwise.
    state.surferAvailable = file.readString(kPreferences, "SURFER_AVAILABLE", "YES");
    state.eisDatabaseDir = file.readString(kPreferences, "EISDBDIR", homeFolder("brve_Databases"));
    const int lastRun = file.readInteger(kLastUsed, "FRUNID", 0);
    if (lastRun != 0) {
        state.lastRunId = QString::number(lastRun).rightJustified(5, ' ');
    }
    state.lastDatabaseName = file.readString(kLastUsed, "DATABASE", {});
    dropTrailingSeparator(state.runBaseRoot);
    dropTrailingSeparator(state.databaseDir);
    dropTrailingSeparator(state.backupDir);
}

void WritePreferences(const WorkingState& state, IniFile& file)
{
    file.writeString(kPreferences, "DATABASEDIR", state.databaseDir);
    file.writeString(kPreferences, "RUNBASEROOT", state.runBaseRoot);
    file.writeString(kPreferences, "ARCHIVEFILE", {});
    file.writeString(kPreferences, "BACKUPDIR", state.backupDir);
    file.writeInteger(kPreferences, "MAXPROCESSORS", state.maxProcessors);
    file.writeString(kPreferences, "SURFER_AVAILABLE", state.surferAvailable);
    file.writeString(kPreferences, "EISDBDIR", state.eisDatabaseDir);
    file.writeString(kPreferences, "DFLTMODELVERSION", state.defaultModelVersion);
    file.writeString(kLastUsed, "FRUNID", state.lastRunId.trimmed());
    file.writeString(kApplication, "DIRECTORY", state.programDir);
    file.writeString(kLastUsed, "DATABASE", state.databaseName);
}

int makeFolder(const QString& path, bool withParents)
{
    if (QFileInfo(path).isDir()) {
        return 0;
    }
    if (withParents) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent != QFileInfo(path).absoluteFilePath()) {
            if (const int error = makeFolder(parent, true); error != 0) {
                return error;
            }
        }
    }
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
        return errno;
    }
    return 0;
}

int prepareWorkingFolders(WorkingState& state, const QString& executableDir)
{
    if (state.runBaseRoot.isEmpty()) {
        state.runBaseRoot = defaultRunBaseRoot();
    }
    const QString demoDir = state.runBaseRoot + "/demo";
    if (!QFileInfo(demoDir).isDir() && makeFolder(demoDir, true) == 0) {
        state.programDir = executableDir;
        copyDemoFiles(state.programDir, demoDir);
    }
    return makeFolder(state.databaseDir, false);
}

int prepareProjectFolder(const WorkingState& state)
{
    if (const int error = makeFolder(state.projectDir, false); error != 0) {
        return error;
    }
    for (const QString& name : kProjectSubFolders) {
        makeFolder(state.projectDir + '/' + name, false);
    }
    return 0;
}

QString folderFailure(const QString& path, int error)
{
    return "The folder " + QDir::toNativeSeparators(path) + " could not be created: "
        + QString::fromLocal8Bit(std::strerror(error));
}

QString captionWithProject(const QString& caption, const QString& projectDir)
{
    const int at = caption.indexOf("Runbase Connected:");
    if (at >= 0) {
        // Keeps the words and the two blanks after them.
        return caption.left(at + 20) + projectDir;
    }
    return caption + "     Runbase Connected:  " + projectDir;
}

bool IsAllDigits(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32) {
        ++first;
    }
    while (last > first && text[last - 1].unicode() <= 32) {
        --last;
    }
    if (first == last) {
        return false;
    }
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = text[i];
        const bool isNumber = c.unicode() < 128
            ? (c >= '0' && c <= '9')
            : (c.category() == QChar::Number_DecimalDigit || c.category() == QChar::Number_Letter
               || c.category() == QChar::Number_Other);
        if (!isNumber) {
            return false;
        }
    }
    return true;
}

int StatusRows::rowContaining(const QString& text) const
{
    if (text.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[i].contains(text)) {
            return i;
        }
    }
    return -1;
}

bool StatusRows::StatusContains(const QString& text) const
{
    return rowContaining(text) >= 0;
}

bool StatusRows::StatusAdd(const QString& text)
{
    for (QString& row : rows) {
        if (row.isEmpty()) {
            row = text;
            return true;
        }
    }
    return false;
}

bool StatusRows::StatusRemove(const QString& text)
{
    return StatusReplace(text, {});
}

bool StatusRows::StatusReplace(const QString& oldText, const QString& newText)
{
    const int at = rowContaining(oldText);
    if (at < 0) {
        return false;
    }
    rows[at] = newText;
    return true;
}

QString LaunchProgram(const QString& program, const QStringList& arguments,
                      const QString& workingDir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDir);
    return process.startDetached() ? QString() : process.errorString();
}

#include "workingstate.h"

#include "common/textfilewriter.h"
#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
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
            copyReplacing(source, target);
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
    state.modelProgramDir = file.readString(kPreferences, kModelProgramDirKey, {});
    state.openLastRunBase = file.readString(kPreferences, kOpenLastRunBaseKey, "YES") != "NO";
    dropTrailingSeparator(state.runBaseRoot);
    dropTrailingSeparator(state.databaseDir);
    dropTrailingSeparator(state.backupDir);
    dropTrailingSeparator(state.modelProgramDir);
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

QString saveOpenLastRunBase(WorkingState& state, bool isOpened)
{
    state.openLastRunBase = isOpened;
    IniFile file;
    if (file.load(settingsFilePath(state))) {
        file.writeString(kPreferences, kOpenLastRunBaseKey, isOpened ? "YES" : "NO");
        if (file.save()) {
            return {};
        }
    }
    return file.error();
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

void takeRun(WorkingState& state, const QSqlRecord& run)
{
    state.previousRunId = state.currentRunId;
    state.currentRunId = run.value("RUNID").toString();
    state.Frunfile = run.value("RUNFILE").toString();
    state.currentPlantId = run.value("PLANT").toString();
}

#pragma once
// The program's working state, which the main window owns and the subsystems read and
// write, and the work on it that needs no widget: the settings file, the working folders
// and the current run.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class IniFile;
class QSqlRecord;

// Source filter of the building page: the run's point sources.
inline const QString kPointSourceFilter =
    " (srctp = 'POINT' or srctp = 'POINTCAP' or srctp = 'POINTHOR')";

struct WorkingState
{
    QString currentRunId;     // RUNID as stored: five characters, blank-padded
    QString previousRunId;
    QString Frunfile;         // RUNFILE, "runs\<name>.inp", relative to projectDir
    QString sourceFilter;
    std::optional<QStringList> selectedSources;
    std::optional<QStringList> copySources;
    QString copyFromRunId;
    QString projectDir;
    QString programDir;
    QString modelProgramDir; // the model programs' folder the settings name; empty: programDir
    QString settingsDir;
    QString runBaseRoot;
    QString databaseDir;
    QString backupDir;
    QString defaultModelVersion;
    QString surferAvailable;
    QString eisDatabaseDir;
    int maxProcessors = 0;
    QString lastRunId;
    QString lastDatabaseName;
    QString databaseName;
    QString currentPlantId;
    QString currentPlantLat;
    QString currentPlantLong;
    bool connected = false;
    bool aermodRunning = false;
    bool switchRequested = false;
    bool runLocked = false;
    bool treatAsParticulate = false;
    bool particulateDecided = false;
    QDateTime lastSuccessfulRunDate;
    QString loadedBuildingFile;
    int modBaseVersion = 0;
    // The start page's choice: the last run base opens when the program starts.
    bool openLastRunBase = true;
};

// The PREFERENCES key of the folder the user names for the model programs; read at start,
// written by the preferences dialog.
inline const QString kModelProgramDirKey = "MODELPROGRAMDIR";
// The PREFERENCES key of the start page's choice to open the last run base at start ("YES",
// the default, or "NO"); written when the choice changes.
inline const QString kOpenLastRunBaseKey = "OPENLASTRUNBASE";

// Settings file: $XDG_CONFIG_HOME/Wendlock/Brevolan/Brevolan.INI.
QString defaultSettingsDir();
QString settingsFilePath(const WorkingState& state);
QString defaultRunBaseRoot();

void ReadPreferences(WorkingState& state, const IniFile& file);
void WritePreferences(const WorkingState& state, IniFile& file);
// Keeps the start page's choice in the state and in the settings file; why it could not be
// saved, empty when it was.
QString saveOpenLastRunBase(WorkingState& state, bool isOpened);

// Makes a folder; 0 on success or when it exists, else the system error number.
int makeFolder(const QString& path, bool withParents);

// Run-base root with its demo folder (demo files copied from the program folder when the
// folder is new) and the database folder. 0, or the error number of the database folder.
int prepareWorkingFolders(WorkingState& state, const QString& executableDir);

// Project folder and its sub-folders; 0 or the error number of the project folder.
int prepareProjectFolder(const WorkingState& state);

// "The folder <path> could not be created: <the system's text of error>".
QString folderFailure(const QString& path, int error);

// currentRunId, Frunfile and currentPlantId from a run table row; previousRunId keeps the
// run that was current.
void takeRun(WorkingState& state, const QSqlRecord& run);

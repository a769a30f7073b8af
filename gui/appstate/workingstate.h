#pragma once
// The main window's working state, which the other subsystems read and write, and the
// main window's work that needs no widget: settings file, working folders, caption, the
// two-row status panel and the digit test.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class IniFile;

// Source filter of the building page: the run's point sources.
inline const QString kPointSourceFilter =
    " (srctp = 'POINT' or srctp = 'POINTCAP' or srctp = 'POINTHOR')";
inline constexpr int kRequiredSchemaVersion = 4;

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
};

// Settings file: $XDG_CONFIG_HOME/Wendlock/Brevolan/Brevolan.INI.
QString defaultSettingsDir();
QString settingsFilePath(const WorkingState& state);
QString defaultRunBaseRoot();

void ReadPreferences(WorkingState& state, const IniFile& file);
void WritePreferences(const WorkingState& state, IniFile& file);

// Makes a folder; 0 on success or when it exists, else the system error number.
int makeFolder(const QString& path, bool withParents);

// Run-base root with its demo folder (demo files copied from the program folder when the
// folder is new) and the database folder. 0, or the error number of the database folder.
int prepareWorkingFolders(WorkingState& state, const QString& executableDir);

// Project folder and its sub-folders; 0 or the error number of the project folder.
int prepareProjectFolder(const WorkingState& state);

// "The folder <path> could not be created: <the system's text of error>".
QString folderFailure(const QString& path, int error);

QString captionWithProject(const QString& caption, const QString& projectDir);

bool IsAllDigits(const QString& text);

// Starts a program by its path with an argument list (no shell) in workingDir, and does not
// wait for it. The system's text when it could not start, else an empty text.
QString LaunchProgram(const QString& program, const QStringList& arguments,
                      const QString& workingDir);

// The status panel's two rows: texts of the activities in progress.
class StatusRows
{
public:
    bool StatusContains(const QString& text) const;
    bool StatusAdd(const QString& text);
    bool StatusRemove(const QString& text);
    bool StatusReplace(const QString& oldText, const QString& newText);

    QString row(int index) const { return rows.at(index); }
    void setRow(int index, const QString& text) { rows.at(index) = text; }
    void clear() { rows = {}; }

private:
    int rowContaining(const QString& text) const; // -1 when none
    std::array<QString, 2> rows;
};

#pragma once
// What the preferences dialog saves: each changed value goes into the working state and,
// at once, under its own key of the settings file.

#include <QString>

struct WorkingState;
class IniFile;

struct PreferenceEdits
{
    QString databaseDir;
    QString runBaseRoot;
    QString modelVersion;
    QString eisDatabaseDir;
    QString maxProcessors;
    bool surferAvailable = false;
    QString modelProgramDir; // empty: the program folder
};

PreferenceEdits currentPreferences(const WorkingState& state);

// Why the typed processor count cannot be saved ("'ab' is not a whole number."); empty when
// it can (an empty field changes nothing).
QString processorCountRefusal(const QString& typed);

// The database folder and run-base root go under DFLTDATABASEDIR and DFLTRUNBASEROOT, which
// start-up does not read. The model programs' folder may be emptied: the program folder is
// then looked in again. A value that cannot be saved changes nothing, neither the state nor
// the file: what was wrong is returned. So is the file's error when it cannot be written (the
// state then holds the edits). Empty on success.
QString savePreferenceEdits(WorkingState& state, IniFile& file, const PreferenceEdits& edits);

// What the dialog says of the model programs' folder in effect for the typed folder: where
// Brevolan looks, which program it finds there under which name, and (given the current
// run's model version) which AERMOD program and version runs the current run.
QString modelFolderReport(const WorkingState& state, const QString& typedFolder,
                          const QString& currentModel = {});

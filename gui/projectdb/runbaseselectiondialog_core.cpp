/*
 * Turns the names given in the dialog into an open run base with the plant base attached.
 * chooseRunBase decides which name counts, has a missing run base created where that is allowed,
 * and passes the name to ConnectRunBase, whose result code decides whether the dialog may close.
 * Problems are shown through the prompter where they are found, so callers mostly need to act on
 * the code alone.
 */
#include "runbaseselectiondialog_core.h"

#include "runbase.h"
#include "sqlitefile.h"

#include "appstate/workingstate.h"
#include "common/controltext.h"
#include "common/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace {

void reportMissingFile(const QString& path)
{
    prompter().message("The database file " + path
                           + " is not in the Database directory! To ceate a new database select "
                             "the Option to create a new database.",
                       Prompter::Icon::Error);
}

// The run base exists or is made now; false (with a message) when it cannot be made.
bool ensureRunBase(RunBase& runbase, const QString& databaseDir, const QString& name)
{
    // The two calls below get only the name, so the folder must be set first. An existing run base
    // is not created again, because || stops at the first success.
    runbase.setDatabaseDir(databaseDir);
    if (runbase.RunBaseExists(name) || runbase.CreateRunBase(name)) {
        return true;
    }
    prompter().message(runbase.lastError() + " Could not connect to the requested database!",
                       Prompter::Icon::Error);
    return false;
}

// Refuses (with its message) a name that may not be used.
bool isUsableName(const QString& name)
{
    const QString problem = runBaseNameProblem(name);
    if (problem.isEmpty()) {
        return true;
    }
    prompter().message(problem, Prompter::Icon::Warning);
    return false;
}

} // namespace

QStringList FillRunBaseList(const QString& databaseDir)
{
    QStringList names;
    const QStringList files =
        QDir(databaseDir).entryList({"*.s3db"}, QDir::Files, QDir::Unsorted);
    for (const QString& file : files) {
        // The suffix ".s3db" has five characters: "north.s3db" becomes "north". Of names that
        // differ only in case, the first one found is listed.
        const QString name = file.chopped(5);
        if (name != "plant" && !names.contains(name, Qt::CaseInsensitive)) {
            names << name;
        }
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Returns the text to show, or an empty string when the name may be used. The dot tests catch
// different names: ".old" fails the first, "a..b" the second. Callers deal with an empty name
// themselves.
QString runBaseNameProblem(const QString& name)
{
    const bool isUnsafe = name.compare("plant", Qt::CaseInsensitive) == 0 || name.startsWith('.')
        || name.contains('/') || name.contains('\\') || name.contains("..") || name.contains(':')
        || hasControlCharacter(name);
    if (!isUnsafe) {
        return {};
    }
    return "\"" + name + "\" cannot be used as a Runbase name. The name \"plant\" is kept for the "
           "Plant database, and a name may not begin with a dot or hold / \\ : .. or control "
           "characters.";
}

int ConnectRunBase(RunBase& runbase, const QString& databaseDir, const QString& name)
{
    if (name.isEmpty()) {
        prompter().message(
            "No Database Selected! Select Switch Database to provide the Database Name.");
        return kConnectFailed;
    }
    if (!isUsableName(name)) {
        return kConnectFailed;
    }
    const QString runBaseFile = QDir(databaseDir).filePath(name + ".s3db");
    const QString plantFile = QDir(databaseDir).filePath("plant.s3db");
    // From here on an earlier connection is gone, even if a check below fails; an empty or refused
    // name returned above and left it open.
    runbase.close();
    runbase.setDatabaseDir(databaseDir);
    if (!QFileInfo(runBaseFile).isFile()) {
        reportMissingFile(runBaseFile);
        return kFileMissing;
    }
    // Looked at before the connection opens it: opening would give another program's
    // database the run base's tables, and a damaged one would fail only in the middle of work.
    if (const QString problem = runBaseFileProblem(runBaseFile); !problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Error);
        return kRunBaseUnreadable;
    }
    if (!runbase.open(name)) {
        prompter().message(runbase.lastError(), Prompter::Icon::Error);
        return kConnectFailed;
    }
    if (!QFileInfo(plantFile).isFile()) {
        reportMissingFile(plantFile);
        return kFileMissing;
    }
    if (runbase.AttachPlant() && runbase.IsPlantAttached()) {
        return kConnected;
    }
    if (runbase.AttachPlant()) {
        return kConnected;
    }
    prompter().message("Could not connect to the Plant database", Prompter::Icon::Error);
    return kPlantNotAttached;
}

LoginOutcome chooseRunBase(RunBase& runbase, WorkingState& state, const QString& chosenName,
                           const QString& typedName)
{
    if (!chosenName.isEmpty() && typedName.isEmpty()) {
        if (chosenName == state.databaseName && state.connected) {
            prompter().message("You are already connected to this database!");
            return LoginOutcome::StayOpen;
        }
        // The current name without a connection is only reconnected: a missing file is reported,
        // not created. Every result but kRunBaseUnreadable closes the dialog, so Close does not
        // prove that a connection exists.
        if (chosenName == state.databaseName) {
            // A damaged file would only fail again in the opening: another one is chosen.
            return ConnectRunBase(runbase, state.databaseDir, chosenName) == kRunBaseUnreadable
                ? LoginOutcome::StayOpen
                : LoginOutcome::Close;
        }
        if (!isUsableName(chosenName) || !ensureRunBase(runbase, state.databaseDir, chosenName)) {
            return LoginOutcome::StayOpen;
        }
        // Stored before connecting, so the name remains after a failed attempt and the next OK
        // with it takes one of the branches above.
        state.databaseName = chosenName;
        return ConnectRunBase(runbase, state.databaseDir, chosenName) == kConnected
            ? LoginOutcome::Close
            : LoginOutcome::StayOpen;
    }
    // Reached with a typed name whether or not one is chosen too. A typed name that already exists
    // is simply connected, since ensureRunBase accepts it.
    if (!typedName.isEmpty()) {
        if (!isUsableName(typedName) || !ensureRunBase(runbase, state.databaseDir, typedName)) {
            return LoginOutcome::StayOpen;
        }
        const int result = ConnectRunBase(runbase, state.databaseDir, typedName);
        if (result != kConnected) {
            // ConnectRunBase has already shown the cause; this adds the consequence, except for an
            // unreadable file, where its own message stands alone.
            if (result != kRunBaseUnreadable) {
                prompter().message("Not connected to the Database.", Prompter::Icon::Error);
            }
            return LoginOutcome::StayOpen;
        }
        return LoginOutcome::Close;
    }
    prompter().message("Please select a valid database or enter a new database name");
    return LoginOutcome::StayOpen;
}

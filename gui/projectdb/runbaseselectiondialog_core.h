#pragma once
// Choosing and connecting a run base without a window: the names in the database folder,
// the names that may be used, the connect operation and what the dialog's OK does.

#include <QString>
#include <QStringList>

class RunBase;
struct WorkingState;

// Names of the run bases (<name>.s3db) in a folder, sorted without regard to case: "plant"
// (exactly) is skipped, a name already listed (without regard to case) is not repeated.
QStringList FillRunBaseList(const QString& databaseDir);

// Empty when a run base may have this name; otherwise the message that refuses it. A name
// becomes a file and a folder name, so it may not be the plant base's, leave its folder or
// hide itself.
QString runBaseNameProblem(const QString& name);

enum ConnectResult {
    kConnected = 0,
    kConnectFailed = 1,
    kFileMissing = 2,
    kPlantNotAttached = 3,
    kRunBaseUnreadable = 4, // no sound run base: unreadable, another program's or damaged; told why
};

// Switches the connection to <databaseDir>/<name>.s3db and attaches the plant base. Shows
// its own message for every result but kConnected. The previous run base is closed
// whatever the result.
int ConnectRunBase(RunBase& runbase, const QString& databaseDir, const QString& name);

enum class LoginOutcome { StayOpen, Close };

// The dialog's OK: connect the chosen run base or create and connect the typed one.
LoginOutcome chooseRunBase(RunBase& runbase, WorkingState& state, const QString& chosenName,
                           const QString& typedName);

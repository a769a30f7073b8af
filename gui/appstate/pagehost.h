#pragma once
// What the pages ask of the main window, which implements it: the working state, the data
// module, posting every page's pending edits, the status panel's rows, the run browser, and
// for the run page the run lock, the AERMOD progress monitor, the run control and the run
// status.

#include <QStringList>

#include <optional>

class QObject;
class QWidget;
class RunBase;
struct RunModelVersion;
struct RunStatus;
struct WorkingState;

class PageHost
{
public:
    virtual WorkingState& state() = 0;
    virtual RunBase& runbase() = 0;
    // Posts the pending edits of the run, its sources and its buildings; false (with the
    // driver's text shown) on failure.
    virtual bool postPendingEdits() = 0;

    virtual bool StatusContains(const QString& text) const = 0;
    virtual bool StatusAdd(const QString& text) = 0;
    virtual bool StatusRemove(const QString& text) = 0;
    virtual bool StatusReplace(const QString& oldText, const QString& newText) = 0;

    // "Runs Listing" from the current run, for a pick of some sources of a run: Select fills
    // pickedSources and pickedRunId, Cancel leaves them as they are.
    virtual void browseRuns(QStringList& pickedSources, QString& pickedRunId, QWidget* parent) = 0;

    virtual void LockRun(bool lock) = 0;
    // Starts or stops the AERMOD progress monitor's timer.
    virtual void setMonitorTimer(bool isOn) = 0;
    // The run control page's, or one of its own while there is no page.
    virtual RunModelVersion& runControl() = 0;
    // The current run's checks as the status page shows them after a refresh; none while
    // there is no status page.
    virtual std::optional<RunStatus> refreshRunStatus() = 0;

protected:
    ~PageHost() = default;
};

// The main window while it exists; the pages built without one see none.
PageHost* pageHost();
// The main window hands itself in as it is built; pageHost() is none once the window's
// QObject part is destroyed, after its pages.
void setPageHost(QObject* window, PageHost* windowAsHost);

#pragma once
// The AERMAP job window "Aermap": one AERMAP job for the current run, set up on the job page
// and verified, written, run and carried back into the run on the submission page. It holds
// the one job record and lives as long as the program.

#include "aermapjob.h"

#include <QDialog>
#include <QPointer>

class QSqlRecord;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class RunBase;
class AermapJobPage;
class AermapSubmitPage;
struct WorkingState;

class AermapWindow : public QDialog
{
    Q_OBJECT
public:
    // main: the main window's working state (project and program folders, current run).
    AermapWindow(QWidget* owner, const WorkingState& main, RunBase& runbase);

    // The first show creates the pages and the job folder mrecs.
    void FormShow();
    void ctJobChange(QTreeWidgetItem* node);
    void LoadJobForms();
    void StoreJobForms();

    // File menu.
    void savedataClick();
    void retrievedataClick();
    void cleardataClick();

    QString projectDir() const;
    QString programDir() const;
    QString currentRunId() const;
    QSqlRecord currentRun() const;
    RunBase& runbase;

    AermapJob job;
    bool pagesCreated = false;
    QString selectDir;

    QTreeWidget* ctJob = nullptr;
    QStackedWidget* pcJob = nullptr;
    AermapJobPage* mapjob = nullptr;
    AermapSubmitPage* msubmitfrm = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Asks "Save the current Data?" (settleCurrentJob), and closes unless it is kept open.
    void done(int result) override;

private:
    // Asks "Save the current Data?": Yes saves the job, asking for a run file name where it has
    // none (and holds anything), No drops it; true when the job may go. Cancel, a name not
    // given and a save that failed keep the job shown.
    bool settleCurrentJob();
    // Whether the pages hold a job changed since it was saved, retrieved or cleared, which
    // Retrieve Saved Data and Clear Data would drop.
    bool hasUnsavedJob();
    void markKept();
    // Saves the job as the pages hold it; false (the message shown) when it was not saved.
    bool saveJob();
    // Asks for the run file name of a job that has none and puts it on the job page; false
    // when none is given.
    bool nameRunFile();

    const WorkingState& main;
    AermapJob keptJob; // as last saved, retrieved or cleared
};

// The long-lived instance, created at start-up.
inline QPointer<AermapWindow> aermapWindow;

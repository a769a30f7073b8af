#pragma once
// The AERMET job window "Aermet": one AERMET job set up on four pages, its status and its
// stage runs, with the commands that save, reopen, write and view the job. It holds the one
// job record and lives as long as the program.

#include "aermetjob.h"

#include <QDialog>
#include <QPointer>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class AermetJobPage;
class AermetOnsitePage;
class AermetStatusPage;
class AermetSubmitPage;
class AermetSurfacePage;
class AermetUpperAirPage;
struct WorkingState;
struct MetInputRequest;
struct MetInputResult;

class AermetWindow : public QDialog
{
    Q_OBJECT
public:
    // main: the main window's working state (project and program folders).
    AermetWindow(QWidget* owner, const WorkingState& main);

    // The first show creates the pages and the job folder.
    void FormShow();
    void ctJobChange(QTreeWidgetItem* node);
    // Record to pages, normalising the run file (the name of its input file in mruns when
    // there is one) and deriving the file names.
    void LoadJobForms();
    // The pages' values into the record: every command works on what the pages show.
    void StoreJobForms();
    // Whether the job (as the pages show it) differs from the one last saved, written or
    // opened.
    bool hasUnsavedChanges();
    // Before the program ends, and before another job takes the pages' place (Retrieve Data,
    // Open Existing Run of a job not yet named): a job with unsaved changes is offered for
    // saving ("Save Data"). False when the user cancels, or the save failed, so nothing goes.
    bool offerSaveAtExit();

    // File menu.
    void createnewrunClick();
    void savedataClick();
    void retrievedataClick();
    void openrunClick();
    void saverunClick();
    void saverunasClick();
    // Run menu.
    void createinputClick();
    void viewinputClick();
    // Utilities menu.
    void AersurfaceClick();
    void AerminuteClick();

    // Writes the job's input files from the pages (see writeJobInputs); the version box
    // decides the CCVR and TEMP lines.
    MetInputResult writeJobInput();
    // Writes the job as one input file at path (Save Run as ...).
    MetInputResult writeJobInputAs(const QString& path);
    // Whether the job's input files hold what the pages show.
    bool isInputCurrent();
    // Before a command that runs AERMET or cuts a stage file: the job's input files written
    // from the pages when they do not hold what the pages show. False, after the message
    // "Could not write the data", when they could not be written; written receives the files
    // written now.
    bool ensureJobInput(QStringList* written = nullptr);
    // The page shown (not its scroll area).
    QWidget* currentPage() const;
    // The version box's text (the record's version before the pages exist).
    QString currentVersion() const;
    // Single-step mode for the version and the programs of the program folder.
    void updateStepMode();
    // <project>/mruns/<run file>: the job's (first) input file.
    QString jobInputPath() const;
    // The job's input files in the order AERMET runs them.
    QStringList jobInputPaths() const;
    QString projectDir() const;

    AermetJob job;
    QString chooserFolder;
    bool pagesCreated = false;

    QTreeWidget* ctJob = nullptr;
    QStackedWidget* pcJob = nullptr;
    AermetJobPage* jobPage = nullptr;
    AermetUpperAirPage* upperAirPage = nullptr;
    AermetSurfacePage* surfacePage = nullptr;
    AermetOnsitePage* onsitePage = nullptr;
    AermetStatusPage* statusPage = nullptr;
    AermetSubmitPage* submitPage = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The job as it stands is the saved one.
    void markSaved();
    void showOtherJob();
    // Shows the job its input files make (read into fromInputs) and, when a job file is
    // given, the job as saved in it; false, after the message, when that cannot be read.
    // sourceFolder: where the input files were chosen, for a job of this program's files
    // that names its data relative to it.
    bool openJob(const AermetJob& fromInputs, const QString& savedPath, const QString& sourceFolder = {});
    // The job as the pages show it, compared without what the pages hold in another form
    // (the run file as typed, the derived names, the step mode of the moment).
    AermetJob comparable(AermetJob record);
    // What a job read from runFile still lacks, told after it was opened.
    void reportMissingParts(const QString& runFile);
    void buildMenus();
    void showPage(QWidget* page);
    void reportWritten(const QString& path);
    void RunConsoleTool(const QString& title, const QString& programName);
    MetInputRequest inputRequest(const QString& path);

    const WorkingState& main;
    AermetJob savedJob;
    // The job as its input files hold it (as the pages show it), while they are the job's.
    AermetJob inputJob;
};

// The long-lived instance, created at start-up.
inline QPointer<AermetWindow> aermetWindow;

#pragma once
// The submission page "Met Submit" of the AERMET job window: cuts the stage files out of the
// job's input file, runs each stage with the AERMET executable of the job's version, reports
// in its status memo, shows the surface met file and hands the model files on.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class AermetWindow;
struct WorkingState;
struct MetInputResult;
struct MetProgram;

class AermetSubmitPage : public QWidget
{
    Q_OBJECT
public:
    AermetSubmitPage(AermetWindow& window, const WorkingState& main, QWidget* owner);
    void clearMemos();

    // Sets single-step mode from the version box ("A22112") and hides the merge in it.
    void FormShow();

    void prepareretsubmitClick();
    void intitateretrievalClick();
    void preparemergesubmitClick();
    void performmergeClick();
    void preparemodelsubmitClick();
    void prepaermodelstg2onlyClick();
    void producemodelfilesClick();
    void viewsurfacefileClick();
    void transferfilesClick();

    QToolButton* bretrieve = nullptr;
    QToolButton* bmerge = nullptr;
    QToolButton* bmodel = nullptr;
    QLabel* JvLabel2 = nullptr;
    QPlainTextEdit* output = nullptr;
    QPlainTextEdit* status = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString jobInput() const;
    QString version() const;
    void addStatus(const QString& line);
    void reportCreated(const QString& path, const QString& label);
    // Writes the stage file's lines, cut from J; false (with a status line) when J cannot be
    // read or lacks a pathway the stage needs.
    bool writeStageFile(int stage);
    // The job's input files hold what the pages show (written now, with a status line each,
    // when they did not); false after the message when they could not be written.
    bool inputReady();
    // Whether the model files come from the job's input files themselves (one step, or a
    // job's two stage files), not from the model-file stage file.
    bool runsInputFiles() const;
    // Runs the inputs one after the other, each as its stage; stops at the first that fails.
    // The success text follows the last. True when AERMET says every run succeeded.
    bool runStages(const QStringList& inputs, const QString& successText, const QString& launchSuffix);
    // Finds the program for input (J, a stage file or an input file of the job) and runs it
    // in the job's working folder; multi-stage mode writes aermet.cnt for it first.
    bool runStage(const QString& input, const QString& successText, const QString& launchSuffix);
    bool runProgram(const MetProgram& program, const QString& input, const QString& folder,
                    const QString& successText, const QString& launchSuffix);
    // The job's model file (".sfc" or ".pfl") where AERMET wrote it.
    QString modelFile(const QString& extension) const;

    AermetWindow& window;
    const WorkingState& main;
};

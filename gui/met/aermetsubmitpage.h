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
    // Writes the stage file's lines; false (with a status line) when J cannot be read or
    // lacks a pathway the stage needs.
    bool writeStageFile(int stage);
    // Finds the program for input (J or a stage file) and runs it; multi-stage mode writes
    // aermet.cnt for the stage file first. True when AERMET says the run succeeded.
    bool runStage(const QString& input, const QString& successText, const QString& launchSuffix);
    bool runProgram(const MetProgram& program, const QString& input, const QString& successText,
                    const QString& launchSuffix);
    // "Could not write the data", naming J and why.
    void reportNotWritten(const MetInputResult& result);
    // The model file (".sfc" or ".pfl") where AERMET wrote it: the met folder, else the
    // project folder, else mruns.
    QString modelFile(const QString& extension) const;

    AermetWindow& window;
    const WorkingState& main;
};

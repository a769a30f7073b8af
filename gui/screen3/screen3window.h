#pragma once
// The SCREEN3 window "Screen Model": one screening run of SCREEN3 set up on the form, written
// as its answer file, run, viewed and plotted; the set-up can be saved and opened again.

#include "screen3window_core.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QWidget;
struct WorkingState;

class Screen3Window : public QDialog
{
    Q_OBJECT
public:
    Screen3Window(const WorkingState& state, QWidget* owner);

    // What drops the job on the form: closing the window, File > New Run or File > Open.
    enum class JobExit { Close, NewRun, Open };

    // Copies between the 29 controls and the form values.
    void StoreForm();
    void RestoreForm();
    void ResetForm();

    // Menu commands.
    void NewRunClick();
    void OpenClick();
    void Save1Click();
    void brunClick();
    void bviewClick();
    void ViewPlot1Click();
    // Picture buttons.
    void bsrcdetailClick();
    void bdiscrecClick();
    void bcmplxClick();
    void bautorecClick();

    // Closing the window asks before it drops a job whose set-up is not saved.
    void done(int result) override;

    // The folder of the SCREEN3 files.
    QString folder() const { return workFolder; }
    ScreenValues& values() { return storedValues; }

    QLineEdit* edit(const QString& key) const;
    QCheckBox* check(const QString& key) const;
    QComboBox* box(const QString& key) const;

    QMenuBar* menu = nullptr;
    QPushButton* bsrcdetail = nullptr;
    QPushButton* bcmplx = nullptr;
    QPushButton* bautorec = nullptr;
    QPushButton* bdiscrec = nullptr;

private:
    void buildMenu();
    void buildControls();
    // A control with its label before it, known by key.
    QWidget* addLabelled(QGridLayout* grid, int row, int column, const QString& key,
                         const QString& label, QWidget* control);
    QLineEdit* addEdit(QGridLayout* grid, int row, int column, const QString& key, const QString& label);
    QCheckBox* addCheck(QGridLayout* grid, int row, int column, const QString& key, const QString& caption);
    QComboBox* addBox(QGridLayout* grid, int row, int column, const QString& key, const QString& label,
                      const QStringList& items);
    QPushButton* addPicture(QGridLayout* grid, int row, int column, const QString& caption,
                            void (Screen3Window::*handler)());
    // The values the controls hold now.
    ScreenValues currentValues() const;
    void openReceptorList(const QString& file, const QString& caption);
    // Option rules: boxes that exclude each other, controls a choice needs.
    void bindOptionRules();
    void optionClicked(const QString& key);
    void updateEnabledControls();
    bool isPointLike() const;

    // Save: false when nothing was saved (refused, declined or failed).
    bool saveSetUp();
    // Asks before exit drops a job whose set-up is not saved: Yes saves it first, No drops it.
    // False when the job stays (Cancel, or a save refused or declined).
    bool settleUnsavedJob(JobExit exit);
    // Open's question before it writes the saved receptor lists over files holding others.
    bool confirmListsReplaced(const StateOpening& opening);
    // The job's set-up as it stands now, in the marks of a job new, opened or saved.
    void markUntouched();
    QString setUpPath() const;
    // A folder file as the user's messages name it.
    QString shownPath(const QString& path) const;
    // What follows "this job" in the questions: " (run <Run ID>)", or nothing without a Run ID.
    QString jobName() const;

    const WorkingState& state;
    QString workFolder;
    ScreenValues storedValues;
    ScreenJobMarks jobMarks;
    QHash<QString, QWidget*> controls;
};

#pragma once
// The run control page "Run Control Specification", embedded in the main window: the
// current run's control options on four tabs, bound to its cotab row, with the rules that
// keep the controls consistent with the model version, the pollutant and the options set.
// Every enabled, read-only and visible state those rules give is worked out in one place from
// the run shown (applyRunStates), so it follows the run cursor and never keeps a state of the
// run shown before.

#include "runcontrolpage_core.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class FieldBinding;
class VetoCheckBox;

class RunControlPage : public QWidget, public RunModelVersion
{
    Q_OBJECT
public:
    explicit RunControlPage(QWidget* owner);

    // Handlers, named as the page's events.
    void FormActivate();
    void RunControlShow(QObject* sender);
    void RunOptionsShow();
    void AdvancedShow();
    void ChemistryShow();
    void RunOptionsExit();
    void ModelChange();
    // The pollutant rule, with its questions.
    void fpollutantExit();
    // The pollutant box left, or an item picked from it: the rule runs once for a text the
    // box has stored, never for the keys on the way to it.
    void fpollutantLeft();
    // A deposition or depletion box about to change.
    bool fdeposChanging(const QCheckBox* box);
    bool no2MethodChanging(No2Method own);
    bool LOWWIND1Changing();
    bool LOWWIND2Changing();
    void alphaSetterChange(bool checked);
    void flow_windChange(bool checked);
    // The base run path typed is taken as every typed text is: refused, or stored as the
    // run's base-run file.
    void guardBaseRunPath();
    void btBaseRunPathClick();
    void bdepositClick();
    void bozoneClick();
    void bbackgroundClick();
    // Clears an imported run's averaging periods after the three, with their output lines.
    void bclearfurtherClick();

    // Sets every state the run's stored values decide (what is enabled, read-only or shown):
    // the model version's boxes, the pollutant's, and those that hang on a ticked box. Run for
    // each run the cursor shows, each change of a value they hang on, and the run lock.
    void applyRunStates();

    // The controls by their names ("fdepos", "edsvmin2", ...).
    VetoCheckBox* check(const QString& name) const { return checks.value(name); }
    QLineEdit* edit(const QString& name) const { return edits.value(name); }
    QComboBox* box(const QString& name) const { return boxes.value(name); }

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* RunControl = nullptr;
    QWidget* RunOptions = nullptr;
    QWidget* Advanced = nullptr;
    QWidget* Chemistry = nullptr;
    QComboBox* Model = nullptr;
    QComboBox* fpollutant = nullptr;
    QComboBox* naaqproc = nullptr;
    QLabel* BaseLabel = nullptr;
    QLineEdit* tbBaseRunPath = nullptr;
    QPushButton* btBaseRunPath = nullptr;
    QPushButton* bdeposit = nullptr;
    QPushButton* bozone = nullptr;
    QPushButton* bbackground = nullptr;
    // What the input file writes beyond the three averaging periods, and the way to clear it.
    QLabel* lfurtheravg = nullptr;
    QPushButton* bclearfurther = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildRunControl();
    void buildRunOptions();
    void buildAdvanced();
    void buildChemistry();
    void nameRepeatedFields();
    QFormLayout* addGroup(QFormLayout* rows, const QString& title);
    VetoCheckBox* addCheck(QFormLayout* rows, const QString& name, const QString& caption,
                           const QString& column);
    // A button row whose click runs handler; label may be empty.
    QPushButton* addButton(QFormLayout* rows, const QString& name, const QString& label,
                           const QString& caption, void (RunControlPage::*handler)());
    QLineEdit* makeEdit(QFormLayout* rows, const QString& name, const QString& column);
    QLineEdit* addEdit(QFormLayout* rows, const QString& name, const QString& label,
                       const QString& column);
    QComboBox* makeBox(QFormLayout* rows, const QString& name, const QString& column,
                       const QStringList& items);
    QComboBox* addBox(QFormLayout* rows, const QString& name, const QString& label,
                      const QString& column, const QStringList& items);
    void addSectorRow(QFormLayout* rows, const QString& label, QComboBox* count, QLineEdit* values);
    void pageChanged(int index);
    // What the page shows of the current run beyond its bound fields.
    void showRun();
    void showFurtherPeriods();
    // Says so when the run has no model version, which the option sheets need.
    void askForModelVersion();
    void applyModelVersion();
    void applyVersionRow(const VersionRow& row, const QString& pollutant);
    void applyDependentStates();
    void setEditable(const QStringList& names, bool editable);
    void setGasDepositionInputs(bool enabled);
    void showBaseRunPath(bool isMulti);
    void storeBaseFile(const std::optional<QString>& baseFile);
    bool isActive(const QString& name) const;
    RunOptionFlags runOptionFlags() const;
    void clearNo2Methods(const QString& pollutant);
    QString storedPollutant() const;
    // Without a variation chosen in the box labelled variationLabel, says so instead.
    void openBackgroundEditor(QComboBox* variation, QPushButton* owner, const QString& variationLabel);

    FieldBinding* binding = nullptr;
    QHash<QString, VetoCheckBox*> checks;
    QHash<QString, QLineEdit*> edits;
    QHash<QString, QComboBox*> boxes;
    int shownPage = 0;
    QString ruledPollutant; // the text the pollutant rule last ran for, or the run's own
    QString defaultUncheckedRun; // the run whose Default leaving Run Options un-checked
    QString betaCheckedRun;      // the run whose BETA leaving Run Options checked
};

// The long-lived instance, created at start-up.
inline QPointer<RunControlPage> runControlPage;

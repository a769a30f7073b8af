#include "newscenariodialog.h"

#include "appstate/workingstate.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/prompter.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "projectdb/ruledfield.h"
#include "projectdb/runbase.h"
#include "scenariopage_core.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewScenarioDialog::NewScenarioDialog(RunBase& runbase, const WorkingState& main, QString& runFileOut,
                                     QString& chemicalOut, QString& scenarioOut, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , runFileOut(runFileOut)
    , chemicalOut(chemicalOut)
    , scenarioOut(scenarioOut)
{
    setWindowTitle("Multi Run File Creation");
    runFileOut.clear();
    chemicalOut.clear();
    scenarioOut.clear();
    cbscenario = new QComboBox(this);
    cbscenario->setEditable(true);
    cbxchemicals = new QComboBox(this);
    cbxchemicals->setEditable(true);
    EntryField = new QLineEdit(this);
    EntryField->setReadOnly(true);
    OKbutton = new QPushButton("OK", this);
    OKbutton->setDefault(true);
    Cancelbutton = new QPushButton("Cancel", this);
    // A click on Cancel leaves the name field unchecked: its focus goes nowhere.
    Cancelbutton->setFocusPolicy(Qt::TabFocus);
    takeRule(cbscenario, "mrun.MRUNSCENID", [](const QString& text) {
        return text.trimmed().isEmpty() ? "You must specify a name (up to 5 chars) for scenario prefix!" : QString();
    });
    // A name the emission block cannot hold is refused, typed or picked.
    setFieldRuleOf(cbxchemicals, fieldRule("mrun.MRUNCHEMICAL"));
    refuseWhenLeft(cbxchemicals->lineEdit(), [](const QString& text) { return chemicalNameRefusal(text.trimmed()); });
    if (runbase.IsPlantAttached() || runbase.AttachPlant()) {
        cbxchemicals->addItems(plantChemicals(runbase.database(), main.currentPlantId));
    } else {
        prompter().message("Could not attach Plant Database", Prompter::Icon::Warning);
    }
    cbscenario->addItems(usedScenarioIds(runbase.database(), main.currentRunId));
    cbscenario->setCurrentText({});
    cbxchemicals->setCurrentText({});
    auto* form = new QFormLayout;
    form->addRow("Enter a scenario name (up to 5 characters)", cbscenario);
    form->addRow("Select the Contaminant / Chemical", cbxchemicals);
    form->addRow("Multi Run Identifier", EntryField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKbutton);
    buttons->addWidget(Cancelbutton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cbscenario->lineEdit(), &QLineEdit::editingFinished, this, &NewScenarioDialog::cbscenarioExit);
    connect(cbxchemicals->lineEdit(), &QLineEdit::editingFinished, this, &NewScenarioDialog::cbxchemicalsExit);
    connect(cbxchemicals, &QComboBox::textActivated, this, &NewScenarioDialog::cbxchemicalsExit);
    connect(OKbutton, &QPushButton::clicked, this, &NewScenarioDialog::OKbuttonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &NewScenarioDialog::CancelbuttonClick);
}

// A field left as the dialog closes (Cancel, Escape, its close box, its end) is not checked.
bool NewScenarioDialog::isClosing() const
{
    return runFileOut == "Cancelled" || isWindowClosed(this);
}

void NewScenarioDialog::cbscenarioExit()
{
    if (isClosing()) {
        return;
    }
    proposeIdentifier();
    // An emptied name is refused where it is typed: the scenario id keeps what it had.
    if (const QString text = cbscenario->currentText().trimmed(); !text.isEmpty()) {
        scenarioOut = text.left(5).trimmed();
    }
}

void NewScenarioDialog::cbxchemicalsExit()
{
    if (isClosing()) {
        return;
    }
    proposeIdentifier(); // none for a refused chemical
    if (holdsTakenText(cbxchemicals)) {
        chemicalOut = cbxchemicals->currentText().trimmed();
    }
}

// The identifier is made of a name and a chemical the fields take: a refused or missing one
// leaves it empty, so it never shows a name that cannot be the scenario's.
void NewScenarioDialog::proposeIdentifier()
{
    proposedRunFile.clear();
    EntryField->clear();
    for (const QComboBox* box : {cbscenario, cbxchemicals}) {
        if (box->currentText().trimmed().isEmpty() || !holdsTakenText(box)) {
            return;
        }
    }
    QString error;
    if (!proposeRunFile(runbase.database(), cbscenario->currentText(), cbxchemicals->currentText(), proposedRunFile,
                        error)) {
        proposedRunFile.clear();
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    EntryField->setText(proposedRunFile);
}

void NewScenarioDialog::OKbuttonClick()
{
    // Without a name and a chemical there is no run to make: the dialog stays with what is typed.
    if (proposedRunFile.isEmpty()) {
        prompter().message("Unable to create the new run: a valid name must be supplied!", Prompter::Icon::Warning);
        (cbscenario->currentText().trimmed().isEmpty() ? cbscenario : cbxchemicals)->setFocus();
        return;
    }
    runFileOut = proposedRunFile;
    accept();
}

void NewScenarioDialog::CancelbuttonClick()
{
    reject();
}

// The close box and Escape leave as Cancel does: no new scenario, nothing to tell.
void NewScenarioDialog::reject()
{
    runFileOut = "Cancelled";
    chemicalOut.clear();
    scenarioOut.clear();
    QDialog::reject();
}

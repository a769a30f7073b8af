/*
 * Asks for the series prefix and the chemical of a new MC run and proposes a run file name that no
 * MC run has yet. Leaving either field stores its value and calls proposeIdentifier, which fills
 * proposedRunFile only when both fields hold accepted text. OK depends on that name alone and
 * hands it over in runFileOut, beside seriesOut and chemicalOut. Each way of cancelling ends in
 * reject(), which resets these three results.
 */
#include "newmultichemicalrundialog.h"

#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/prompter.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/ruledfield.h"
#include "multichemicalrundialog_core.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewMultiChemicalRunDialog::NewMultiChemicalRunDialog(QSqlDatabase db, const QString& plantId,
                                                     const QString& baseRunId, QWidget* owner)
    : QDialog(owner), db(std::move(db))
{
    setWindowTitle("Multi Run File Creation");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbscenario = new QComboBox(this);
    cbscenario->setEditable(true);
    cbxchemicals = new QComboBox(this);
    cbxchemicals->setEditable(true);
    cbxchemicals->setInsertPolicy(QComboBox::InsertAlphabetically);
    // The added check returns the text of the refusal, or an empty string when the name is not
    // blank.
    takeRule(cbscenario, "mcrun.MCRUNSER", [](const QString& text) {
        return text.trimmed().isEmpty() ? "You must specify a name (up to 5 chars) for mcrun prefix!" : QString();
    });
    takeRule(cbxchemicals, "mcrun.MCRUNCHEMICAL");
    EntryField = new QLineEdit(this);
    EntryField->setReadOnly(true);
    form->addRow("Multi chemical run name", cbscenario);
    form->addRow("Select the Contaminant / Chemical", cbxchemicals);
    chemicalsHint = new QLabel(this);
    chemicalsHint->setWordWrap(true);
    chemicalsHint->hide();
    form->addRow(chemicalsHint);
    form->addRow("MC Run Identifier", EntryField);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // OK is wired to its own handler and not straight to accept(), so the dialog cannot close with
    // success while no identifier is proposed.
    connect(ok, &QPushButton::clicked, this, &NewMultiChemicalRunDialog::OKbuttonClick);
    connect(cancel, &QPushButton::clicked, this, &NewMultiChemicalRunDialog::CancelbuttonClick);
    connect(cbscenario->lineEdit(), &QLineEdit::editingFinished, this, &NewMultiChemicalRunDialog::cbscenarioExit);
    connect(cbxchemicals->lineEdit(), &QLineEdit::editingFinished, this, &NewMultiChemicalRunDialog::cbxchemicalsExit);
    // Choosing from the list updates the identifier at once, without waiting for the field to lose
    // the focus.
    connect(cbxchemicals, &QComboBox::activated, this, &NewMultiChemicalRunDialog::cbxchemicalsExit);
    // Comes last because it fills the combo boxes and the hint label made above.
    FormActivate(plantId, baseRunId);
}

void NewMultiChemicalRunDialog::FormActivate(const QString& plantId, const QString& baseRunId)
{
    QStringList chemicals;
    QStringList prefixes;
    QString error;
    // If either query fails, its text is shown and both lists stay empty. The fields are editable,
    // so a name and a chemical can still be typed.
    if (!PlantChemicals(db, plantId, chemicals, error) || !SeriesPrefixes(db, baseRunId, prefixes, error)) {
        prompter().message(error);
        return;
    }
    chemicals.sort(Qt::CaseInsensitive);
    if (chemicals.isEmpty()) {
        chemicalsHint->setText("Plant " + plantId.trimmed()
                               + " has no chemicals in the plant base, so the list is empty. Type the "
                                 "chemical's name; once the run's sources have its emissions, Save > Save "
                                 "Emissions to Plant Base adds it to the plant.");
        chemicalsHint->show();
    }
    cbxchemicals->addItems(chemicals);
    // Adding items to an empty combo box selects the first one. Index -1 undoes that, so no
    // chemical or series is taken that the user did not choose.
    cbxchemicals->setCurrentIndex(-1);
    cbscenario->addItems(prefixes);
    cbscenario->setCurrentIndex(-1);
}

void NewMultiChemicalRunDialog::cbscenarioExit()
{
    // A field left as the dialog closes is not checked.
    if (isWindowClosed(this)) {
        return;
    }
    proposeIdentifier();
    // An emptied name is refused where it is typed: the series keeps what it had.
    if (!cbscenario->currentText().trimmed().isEmpty()) {
        // SeriesPrefix trims the text and keeps at most 5 characters, so "ABCDEFG" is stored as
        // "ABCDE".
        seriesOut = SeriesPrefix(cbscenario->currentText());
    }
}

void NewMultiChemicalRunDialog::cbxchemicalsExit()
{
    if (isWindowClosed(this)) {
        return;
    }
    // Stored even when blank; OK is still refused then, because proposeIdentifier leaves the run
    // file name empty.
    chemicalOut = cbxchemicals->currentText().trimmed();
    proposeIdentifier();
}

// The identifier is made of a name and a chemical the fields take: a refused or missing one
// leaves it empty, so it never shows a name that cannot be the run's.
void NewMultiChemicalRunDialog::proposeIdentifier()
{
    // The old proposal goes first, so each early return below leaves nothing that OK could accept.
    proposedRunFile.clear();
    EntryField->clear();
    for (const QComboBox* box : {cbscenario, cbxchemicals}) {
        if (box->currentText().trimmed().isEmpty() || !holdsTakenText(box)) {
            return;
        }
    }
    QString error;
    // Prefix "A1" and chemical "Benzene" give "A1_Benzene", or a name with "(2)", "(3)" and so on
    // when MC runs already have it.
    if (!ProposeRunFileName(db, cbscenario->currentText(), cbxchemicals->currentText(), proposedRunFile, error)) {
        // Emptied again after a failed query, so OK stays refused whatever the call left in the
        // name.
        proposedRunFile.clear();
        prompter().message(error);
        return;
    }
    EntryField->setText(proposedRunFile);
}

void NewMultiChemicalRunDialog::OKbuttonClick()
{
    // Without a name and a chemical there is no run to make: the dialog stays with what is typed.
    if (proposedRunFile.isEmpty()) {
        // The focus then goes to the series field if that is blank, and otherwise to the chemical.
        prompter().message("Unable to create the new run: a valid name must be supplied!");
        (cbscenario->currentText().trimmed().isEmpty() ? cbscenario : cbxchemicals)->setFocus();
        return;
    }
    // Set only here, so a proposal that was shown but never confirmed does not reach the caller.
    runFileOut = proposedRunFile;
    accept();
}

void NewMultiChemicalRunDialog::CancelbuttonClick()
{
    reject();
}

// The close box and Escape leave as Cancel does: no new MC run, nothing to tell.
void NewMultiChemicalRunDialog::reject()
{
    // The word marks a cancelled dialog in the field that otherwise holds the run file name. The
    // chemical and series may already have been stored on leaving their fields, so they are
    // emptied as well.
    runFileOut = "Cancelled";
    chemicalOut.clear();
    seriesOut.clear();
    QDialog::reject();
}

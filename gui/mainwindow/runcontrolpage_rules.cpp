// The run control page's handlers: thin over the rules of runcontrolpage_core.

#include "runcontrolpage.h"

#include "aermodinput/furtherperiods.h"
#include "appstate/runlock.h"
#include "background/backgroundeditor.h"
#include "common/modal.h"
#include "common/projectpath.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/prompter.h"
#include "depositiondialog.h"
#include "lockedinput.h"
#include "mainwindow.h"
#include "projectdb/fieldbinding.h"
#include "common/vetocheckbox.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlTableModel>
#include <QTabWidget>

#include <algorithm>
#include <iterator>

namespace {

// Indexed by the same number as a VersionRow, so the order here must match VersionControl: a name
// out of place would give its box another box's enablement. The entry at NaaqsMethod is not looked
// up by name, as applyVersionRow handles that control itself.
const char* const kVersionControlNames[kVersionControls] = {
    "PVMRM2", "ARM", "LOWWIND1", "LOWWIND2", "LOWWIND3", "fbeta",
    "falpha", "flow_wind", "fORD_DWNW", "fAWMADWNW", "naaqproc"};

// These names mix kinds of control; setEditable finds out for each one whether it is a line edit,
// a check box or a combo box.
const QStringList kOzoneControls = {"cbo3sectors", "edo3sector", "o3value", "o3valueunits",
                                    "o3file", "o3units", "o3format", "cbozone",
                                    "o3varvalueunits"};

// For NO2 alone: AERMOD stops at one of them for any other pollutant.
const QStringList kNo2Methods = {"PVMRM", "PVMRM2", "OLM", "ARM", "ARM2"};

// One of these checked is enough to open the gas deposition inputs, see applyRunStates.
const char* const kDepositionBoxes[] = {"fdepos", "fddep", "fwetdep", "fdrydplt", "fwetdplt", "fareadepl"};

// A model version the table has no row for (24142, 0) rules none of its boxes out: they are as
// the page builds them, whichever run was shown before.
constexpr VersionRow kNothingRuledOut = [] {
    // Filled explicitly, so that the row does not depend on which Enablement value is zero.
    VersionRow row{};
    row.fill(Enablement::On);
    return row;
}();

// The LastSuccessfulRun that no run counts as a successful one.
const QString kNeverRunSuccessfully = "2010-01-01 00:00:00";

// The Deposition Parameters dialog's caption, as the page sets it.
const QString kDepositionCaption = "Depostion Parameters";

} // namespace

void RunControlPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

// The pollutant the run's row holds, which can differ from the box's text while an entry is under
// way. The enabling rules go by this value, not by the text.
QString RunControlPage::storedPollutant() const
{
    return binding->value("POLLUTID").toString();
}

// A box the model version rules out opens no fields even if it is still checked, while a checked
// box of a locked run still counts: only the lock is left out of the test.
bool RunControlPage::isActive(const QString& name) const
{
    const VetoCheckBox* box = check(name);
    return isEnabledApartFromLock(box) && box->isChecked();
}

// Each name is tried as a line edit, then a check box, then a combo box, and one that is none of
// them is passed over. Line edits turn read-only rather than disabled, so their values stay
// readable.
void RunControlPage::setEditable(const QStringList& names, bool editable)
{
    for (const QString& name : names) {
        if (QLineEdit* line = edit(name)) {
            // A locked run's edits stay read-only whatever the options allow.
            line->setReadOnly(!editable || isRunLocked());
        } else if (VetoCheckBox* checkBox = check(name)) {
            checkBox->setReadOnly(!editable);
        } else if (QComboBox* combo = box(name)) {
            // A combo box has no read-only state, so it is disabled instead, through the helper
            // that takes the run lock into account.
            setEnabledUnderLock(combo, editable);
        }
    }
}

void RunControlPage::showBaseRunPath(bool isMulti)
{
    BaseLabel->setVisible(isMulti);
    tbBaseRunPath->setVisible(isMulti);
    btBaseRunPath->setVisible(isMulti);
}

void RunControlPage::setGasDepositionInputs(bool enabled)
{
    // The button follows the deposition boxes alone and not the lock; bdepositClick refuses a
    // locked run when it is pressed.
    bdeposit->setEnabled(enabled);
    setEditable({"fdepv", "freact", "fseas5", "fseas2"}, enabled);
}

// Keeps the version in a member that applyVersionRow and runOptionFlags read later, so it has to
// run again after MODEL changes and before either of them. 0 stands for no version selected.
void RunControlPage::applyModelVersion()
{
    modelVersion = ModelVersionOf(binding->value("MODEL").toString());
}

void RunControlPage::applyVersionRow(const VersionRow& row, const QString& pollutant)
{
    for (int control = 0; control < kVersionControls; ++control) {
        const Enablement enablement = row[control];
        // A ByPollutant entry is on only for a NAAQS pollutant; whatever is neither On nor an
        // applicable ByPollutant is off.
        const bool isOn = enablement == Enablement::On
            || (enablement == Enablement::ByPollutant && isNaaqsPollutant(pollutant));
        // The NAAQS method needs two conditions: the version's row must allow it, and so must the
        // pollutant together with the version.
        if (control == int(VersionControl::NaaqsMethod)) {
            setEnabledUnderLock(naaqproc, isOn && isNaaqsMethodEnabled(pollutant, modelVersion));
        } else {
            setEnabledUnderLock(check(kVersionControlNames[control]), isOn);
        }
    }
}

// Brings the controls in line with the run's stored values; it can be called at any time and as
// often as needed. The order matters: the model version is read before the row chosen by it, and
// the dependent fields come last because isActive looks at the enablement set just before.
void RunControlPage::applyRunStates()
{
    const QString pollutant = storedPollutant();
    applyModelVersion();
    showBaseRunPath(isMultiRun(pollutant, fpollutant->currentText()));
    applyVersionRow(versionRow(modelVersion).value_or(kNothingRuledOut), pollutant);
    const bool isNo2 = pollutant == "NO2";
    setEditable(kNo2Methods, isNo2);
    setEditable(kOzoneControls, isNo2);
    bozone->setEnabled(isNo2);
    setEditable({"fhalflife", "fdecay"}, pollutant == "SO2");
    setGasDepositionInputs(std::any_of(std::begin(kDepositionBoxes), std::end(kDepositionBoxes),
                                       [this](const char* name) { return check(name)->isChecked(); }));
    applyDependentStates();
}

// Opens the parameter fields of each option whose box is active and closes the others. It reads
// the boxes as they stand, so it must follow any change of their enablement or check state.
void RunControlPage::applyDependentStates()
{
    setEditable({"edsvmin", "edwsmin"}, isActive("LOWWIND1"));
    setEditable({"edsvmin2", "edwsmin2", "edfranmax2"}, isActive("LOWWIND2"));
    setEditable({"edsvmin3", "edwsmin3", "edfranmax3"}, isActive("LOWWIND3"));
    setEditable({"edlsvmin", "edlwsmin", "edlfranmax"}, isActive("flow_wind"));
    // The two methods share these fields, so either one opens them: with OLM checked and PVMRM
    // not, both stay editable.
    setEditable({"no2equil", "no2stack"}, isActive("PVMRM") || isActive("OLM"));
    setEditable({"ed1hr", "edann"}, isActive("ARM"));
    setEditable({"edmin", "edmax"}, isActive("ARM2"));
    setEditable({"fORDUEFF", "fORDTURB", "fORDCAV"}, isActive("fORD_DWNW"));
    setEditable({"fAWMAUEFF", "fAWMAUTURB", "fSTREAMLINE"}, isActive("fAWMADWNW"));
}

void RunControlPage::showRun()
{
    // Taken from the row, so that merely passing through the pollutant box of a newly shown run
    // does not set off the rule in fpollutantLeft.
    ruledPollutant = storedPollutant();
    // What leaving Run Options did to Default holds for the run it was done to.
    if (binding->value("RUNID").toString() != defaultUncheckedRun) {
        defaultUncheckedRun.clear();
    }
    // The same goes for BETA. Once another run has been shown the mark is gone, and on return a
    // checked BETA is no longer taken as the page's doing.
    if (binding->value("RUNID").toString() != betaCheckedRun) {
        betaCheckedRun.clear();
    }
    tbBaseRunPath->setText(shownPath(binding->value("BASEFILE").toString()));
    applyRunStates();
    showFurtherPeriods();
}

// Without a row or a main form the periods stay empty, which hides both the label and the button
// that clears them.
void RunControlPage::showFurtherPeriods()
{
    FurtherPeriods further;
    QString error;
    if (binding->cursor().hasRow() && mainForm) {
        readFurtherPeriods(mainForm->Runbase->database(), binding->value("RUNID").toString(), further, error);
    }
    const QString text = furtherPeriodsText(further);
    lfurtheravg->setText(text.isEmpty() ? QString() : "Also written: " + text);
    lfurtheravg->setVisible(!text.isEmpty());
    bclearfurther->setVisible(!text.isEmpty());
}

void RunControlPage::bclearfurtherClick()
{
    // Pending edits are posted first, because the clearing goes straight to the database and the
    // row is read again afterwards; if they cannot be posted, nothing is cleared.
    if (refusedByRunLock() || !mainForm || !mainForm->postPendingEdits()) {
        return;
    }
    const QSqlDatabase database = mainForm->Runbase->database();
    const QString runId = binding->value("RUNID").toString();
    FurtherPeriods further;
    QString error;
    // Read again rather than taken from the label, so that the question names what the database
    // holds at this moment.
    if (!readFurtherPeriods(database, runId, further, error)) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    if (further.isEmpty()
        || !prompter().confirmDestructive("Clear " + furtherPeriodsText(further) + " from run " + runId.trimmed()
                                          + "? The input file then no longer writes them.")) {
        return;
    }
    if (const QString failed = clearFurtherPeriods(database, runId); !failed.isEmpty()) {
        prompter().message(failed, Prompter::Icon::Error);
    }
    // Done after a failure too, so the page shows what the database really holds.
    binding->cursor().reselect();
    showFurtherPeriods();
}

void RunControlPage::FormActivate()
{
    applyRunStates();
}

void RunControlPage::RunControlShow(QObject* /*sender*/)
{
    applyRunStates();
}

// Only tells the user; the sheet opens all the same, and its boxes are then those of
// kNothingRuledOut or of whatever row version 0 has.
void RunControlPage::askForModelVersion()
{
    applyModelVersion();
    if (modelVersion == 0) {
        prompter().message("You must select a model version on the Run Control Tab");
    }
}

void RunControlPage::pageChanged(int index)
{
    // shownPage still names the sheet being left here. It must be tested before it is overwritten
    // below, or leaving Run Options would go unnoticed.
    if (JvPageControl1->widget(shownPage) == RunOptions) {
        RunOptionsExit();
    }
    shownPage = index;
    QWidget* page = JvPageControl1->widget(index);
    if (page == RunControl) {
        RunControlShow(this);
    } else if (page == RunOptions) {
        RunOptionsShow();
    } else if (page == Advanced) {
        AdvancedShow();
    } else if (page == Chemistry) {
        ChemistryShow();
    }
}

// The option sheets' states are the run's already; a sheet shown says what it lacks.
void RunControlPage::RunOptionsShow()
{
    askForModelVersion();
}

void RunControlPage::AdvancedShow()
{
    askForModelVersion();
}

void RunControlPage::ChemistryShow()
{
    askForModelVersion();
}

// A snapshot of the check states, whether or not the boxes are enabled. It has to be taken anew
// after a box changes, and its version is the one last read by applyModelVersion.
RunOptionFlags RunControlPage::runOptionFlags() const
{
    RunOptionFlags flags;
    flags.psdCredit = check("fpsdcredit")->isChecked();
    flags.arm2 = check("ARM2")->isChecked();
    flags.lowWind1 = check("LOWWIND1")->isChecked();
    flags.lowWind2 = check("LOWWIND2")->isChecked();
    flags.noStd = check("fnostd")->isChecked();
    flags.noCheckDates = check("fnochkd")->isChecked();
    flags.areaDplt = check("fareadepl")->isChecked();
    flags.fastAll = check("ffastall")->isChecked();
    flags.noUrbTran = check("NOURBTRAN")->isChecked();
    flags.fastArea = check("fastarea")->isChecked();
    flags.screen = check("fscrn")->isChecked();
    flags.beta = check("fbeta")->isChecked();
    flags.pvmrm = check("PVMRM")->isChecked();
    flags.olm = check("OLM")->isChecked();
    flags.isDefault = check("Default")->isChecked();
    flags.modelVersion = modelVersion;
    return flags;
}

void RunControlPage::RunOptionsExit()
{
    const RunOptionFlags flags = runOptionFlags();
    const QString runId = binding->value("RUNID").toString();
    // The test for an empty id is needed because betaCheckedRun is empty when no run is marked:
    // without it, a page with no run would match the mark.
    const RunOptionFlags after = ::RunOptionsExit(flags, !runId.isEmpty() && betaCheckedRun == runId);
    if (after.beta != flags.beta) {
        check("fbeta")->setChecked(after.beta);
        // Marks the run when the page checks BETA and drops the mark when it unchecks it, so that
        // a BETA the user checked is never taken back by the page.
        betaCheckedRun = after.beta ? runId : QString();
    }
    if (after.isDefault != flags.isDefault) {
        check("Default")->setChecked(after.isDefault);
        // Remembered so that clearNo2Methods can bring Default back for this same run.
        defaultUncheckedRun = runId;
    }
    // One post for both boxes, and none when leaving the sheet changed nothing.
    if ((after.beta != flags.beta || after.isDefault != flags.isDefault) && mainForm) {
        mainForm->postPendingEdits();
    }
}

// A pollutant other than NO2 takes no NO2 method: the ones checked go, and so does the reason
// Default was un-checked for them, which comes back or is said to stay off.
void RunControlPage::clearNo2Methods(const QString& pollutant)
{
    QStringList cleared;
    for (const char* method : {"PVMRM", "PVMRM2", "OLM", "ARM", "ARM2"}) {
        if (check(method)->isChecked()) {
            // The text is gathered for the message before the box is cleared; an empty list at the
            // end means no message.
            cleared << check(method)->text().trimmed();
            check(method)->setChecked(false);
        }
    }
    const QString runId = binding->value("RUNID").toString();
    // BETA the page checked for ARM2 goes with it.
    if (!cleared.isEmpty() && !runId.isEmpty() && betaCheckedRun == runId && !needsBeta(runOptionFlags())) {
        check("fbeta")->setChecked(false);
        betaCheckedRun.clear();
    }
    // The flags are read a second time, after the methods and perhaps BETA were un-checked, so
    // that Default is judged by what is left and not by what has just gone.
    const No2MethodsCleared outcome =
        no2MethodsCleared(cleared, pollutant, runOptionFlags(), !runId.isEmpty() && defaultUncheckedRun == runId);
    if (outcome.isDefaultBack) {
        check("Default")->setChecked(true);
        defaultUncheckedRun.clear();
        if (mainForm) {
            mainForm->postPendingEdits();
        }
    }
    if (!outcome.message.isEmpty()) {
        prompter().message(outcome.message);
    }
}

void RunControlPage::ModelChange()
{
    applyRunStates();
}

void RunControlPage::fpollutantLeft()
{
    // A run base closing with the box in focus leaves no run to rule for.
    const QString text = fpollutant->currentText();
    // Runs the rule once per change, and only when the text has reached the row. With NO2 ruled
    // last and SO2 both typed and stored, it runs; leaving the box again finds SO2 already ruled
    // and does nothing.
    if (binding->cursor().hasRow() && text != ruledPollutant && text == storedPollutant()) {
        fpollutantExit();
    }
}

void RunControlPage::fpollutantExit()
{
    // Set first: the question's box takes the focus from the field, which leaves it again.
    ruledPollutant = fpollutant->currentText();
    const PollutantOutcome outcome = fpollutantRule(fpollutant->currentText());
    if (outcome.pollutantText != fpollutant->currentText()) {
        const QSignalBlocker once(fpollutant); // the rule has run for this text
        fpollutant->setCurrentText(outcome.pollutantText);
        // Keeps the mark in step with the corrected text: for "multiu" it becomes "MULTI", and the
        // next exit does not count as a change.
        ruledPollutant = outcome.pollutantText;
    }
    if (outcome.isMulti) {
        // Written before applyRunStates below, which reads the stored pollutant to decide what to
        // open.
        binding->write("POLLUTID", "MULTI");
        binding->write("LastSuccessfulRun", kNeverRunSuccessfully);
    }
    if (mainForm) {
        mainForm->setScenarioNode(outcome.isMulti);
        // Kept on the main form because fdeposChanging asks for it whenever a deposition box is
        // about to change.
        mainForm->treatAsParticulate = outcome.treatAsParticulate;
        mainForm->particulateDecided = outcome.isParticulateDecided;
    }
    // An NO2 method is for NO2 alone: AERMOD stops at one written for any other pollutant.
    // An emptied box names no other pollutant yet: the methods stay as they are until one is.
    if (!fpollutant->currentText().trimmed().isEmpty() && !outcome.areNo2MethodsEditable) {
        clearNo2Methods(outcome.pollutantText);
    }
    // Last, since it reads the stored pollutant and the method boxes that the steps above may have
    // changed.
    applyRunStates();
}

bool RunControlPage::fdeposChanging(const QCheckBox* box)
{
    // Without a main form the pollutant counts as a gas, the stricter case for a MULTI run.
    const bool isParticulate = mainForm && mainForm->treatAsParticulate;
    return isDepositionChangeAllowed(isParticulate, storedPollutant(), box->isChecked());
}

bool RunControlPage::no2MethodChanging(No2Method own)
{
    // The order is that of the No2Method enum, which also indexes the names below; a method added
    // or moved has to change in all three places.
    const std::array<bool, 4> checked = {check("PVMRM")->isChecked(), check("OLM")->isChecked(),
                                         check("ARM")->isChecked(), check("ARM2")->isChecked()};
    const No2MethodDecision decision = no2MethodChange(own, storedPollutant(), checked);
    if (decision.uncheckOwn) {
        const char* const names[] = {"PVMRM", "OLM", "ARM", "ARM2"};
        check(names[static_cast<int>(own)])->setChecked(false);
    }
    return decision.isAllowed;
}

// The box's own state goes first and the other's second; LOWWIND2Changing passes the same pair the
// other way round.
bool RunControlPage::LOWWIND1Changing()
{
    return isLowWindChangeAllowed(check("LOWWIND1")->isChecked(), check("LOWWIND2")->isChecked());
}

bool RunControlPage::LOWWIND2Changing()
{
    return isLowWindChangeAllowed(check("LOWWIND2")->isChecked(), check("LOWWIND1")->isChecked());
}

// Works one way only: un-checking the option leaves falpha checked, as another option may still
// need it.
void RunControlPage::alphaSetterChange(bool checked)
{
    if (checked) {
        check("falpha")->setChecked(true);
    }
}

void RunControlPage::flow_windChange(bool checked)
{
    // Only enables the fields; whether they accept typing is their read-only state, which
    // applyDependentStates sets.
    if (checked) {
        for (const char* name : {"edlsvmin", "edlwsmin", "edlfranmax"}) {
            edit(name)->setEnabled(true);
        }
    }
}

// The rules read the page and the row each time they are called, so one guard set up once serves
// whichever run is shown.
void RunControlPage::guardBaseRunPath()
{
    TypedEntry::Rules rules;
    // The stored path, shown with '/', is no new path; a run no longer MULTI has none.
    rules.held = [this] { return shownPath(binding->value("BASEFILE").toString()); };
    // An empty text lets the entry through. The pollutant is compared without regard to case, so
    // "multi" counts before the box's text has been corrected.
    rules.refusal = [this](const QString& typed) {
        return fpollutant->currentText().toUpper() != "MULTI"
            ? QString()
            : baseRunPathRefusal(typed, binding->value("RUNFILE").toString());
    };
    rules.store = [this](const QString& typed) {
        if (fpollutant->currentText().toUpper() == "MULTI") {
            storeBaseFile(typedBaseRunPath(typed, binding->value("RUNFILE").toString()));
        }
    };
    new TypedEntry(tbBaseRunPath, tbBaseRunPath, std::move(rules));
}

void RunControlPage::btBaseRunPathClick()
{
    if (refusedByRunLock()) {
        return;
    }
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Directory;
    request.directory = mainForm ? mainForm->projectDir : QString();
    const std::optional<QString> folder = prompter().chooseFile(request);
    if (!folder) {
        return;
    }
    storeBaseFile(chosenBaseRunPath(*folder, binding->value("RUNFILE").toString(), fieldPlace(tbBaseRunPath)));
}

// The common end of a typed and a chosen path. No value leaves both the field and the row as they
// were; otherwise the path is shown, written and posted at once.
void RunControlPage::storeBaseFile(const std::optional<QString>& baseFile)
{
    if (!baseFile) {
        return;
    }
    tbBaseRunPath->setText(*baseFile);
    binding->write("BASEFILE", *baseFile);
    if (mainForm) {
        mainForm->postPendingEdits();
    }
}

void RunControlPage::bdepositClick()
{
    // Edits still pending on the page are posted before the run's depos row is touched, and the
    // dialog stays shut if that fails.
    if (refusedByRunLock() || !mainForm || !mainForm->postPendingEdits()) {
        return;
    }
    RunBase& runbase = *mainForm->Runbase;
    const QString runId = mainForm->currentRunId;
    if (const QString error = ensureDeposRow(runbase.database(), runId); !error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    {
        // The dialog has a block of its own so that it is destroyed before the row it worked on
        // may be removed.
        DepositionDialog dialog(runbase, runId, this);
        dialog.setWindowTitle(kDepositionCaption);
        showModal(dialog);
    }
    if (const QString error = removeEmptyDeposRow(runbase.database(), runId); !error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    }
}

void RunControlPage::openBackgroundEditor(QComboBox* variation, QPushButton* owner, const QString& variationLabel)
{
    if (!mainForm) {
        return;
    }
    // The list's blank entry means no variation: nothing to edit, no rows to create.
    if (variation->currentText().trimmed().isEmpty()) {
        prompter().message("Choose how the values vary in \"" + variationLabel
                           + "\" first: the editor lays out its grids by that choice.");
        return;
    }
    // The editor gets the trimmed entry, the same text the check for a blank one used.
    BackgroundEditor editor(*mainForm->Runbase, *mainForm, variation->currentText().trimmed(), owner);
    showModal(editor);
}

void RunControlPage::bozoneClick()
{
    if (refusedByRunLock()) {
        return;
    }
    if (mainForm) {
        mainForm->postPendingEdits();
    }
    openBackgroundEditor(box("cbozone"), bozone, "O3 Values Vary by");
}

void RunControlPage::bbackgroundClick()
{
    if (refusedByRunLock()) {
        return;
    }
    openBackgroundEditor(box("cbbackground"), bbackground, "Background Values Vary by");
}

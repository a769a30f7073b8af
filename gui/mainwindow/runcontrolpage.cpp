/*
 * Builds the four tabs of a run's control options and ties them to the run's stored row. The
 * constructor makes binding first, then the sheets, whose build functions work through the add and
 * make helpers: these create a field, bind it to its column if it has one, and file it by name in
 * checks, edits or boxes. Naming, rules and signal connections then find the fields by those
 * names, so they have to come after the fields they use. A box that may refuse a change gets a
 * changing callback, and boxes that decide other states call applyRunStates when toggled.
 */
#include "runcontrolpage.h"

#include "aermodinput/aermodlines.h"
#include "common/columnedit.h"
#include "common/pagewidgets.h"
#include "appstate/multibaserun.h"
#include "common/vetocheckbox.h"
#include "mainwindow.h"
#include "projectdb/runbase.h"
#include "projectdb/columnrule.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/fieldrules.h"
#include "projectdb/tablecursor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QStringList kAveragingPeriods = {"1",  "2",  "3",     "4",      "6",     "8",
                                       "12", "24", "MONTH", "ANNUAL", "PERIOD"};
// The first item is five spaces, not an empty string: isEmpty() is false for it, so code that
// tests for no choice has to trim the text first.
const QStringList kVariations = {"     ",  "ANNUAL", "SEASON", "MONTH",  "HROFDY",
                                 "WSPEED", "SEASHR", "HRDOW",  "HRDOW7", "SHRDOW",
                                 "SHRDOW7", "MHRDOW", "MHRDOW7"};
const QStringList kSectors = {"1", "2", "3", "4", "5", "6"};

// The boxes other states hang on: the edits they open, the gas deposition inputs.
const char* const kRulingBoxes[] = {"LOWWIND1", "LOWWIND2", "LOWWIND3", "flow_wind", "PVMRM", "OLM",
                                    "ARM",      "ARM2",     "fORD_DWNW", "fAWMADWNW", "fdepos", "fddep",
                                    "fwetdep",  "fdrydplt", "fwetdplt",  "fareadepl"};

} // namespace

// The order of steps matters. binding is made in the initializer list because the helpers use it
// for every bound field, and mainForm->Runbase must exist by then. The four sheets come before the
// builders that fill them, and nameRepeatedFields and the loop over kRulingBoxes come after the
// builders because they use fields without a null check.
RunControlPage::RunControlPage(QWidget* owner)
    : QWidget(owner)
    , binding(new FieldBinding(mainForm->Runbase->runCursor(), this))
{
    setWindowTitle("Run Control Specification");
    binding->setPlace(this, "Control Specs");
    JvPageControl1 = new QTabWidget(this);
    RunControl = addFormSheet(JvPageControl1, "Run Control Settings");
    RunOptions = addFormSheet(JvPageControl1, "Run Options");
    Advanced = addFormSheet(JvPageControl1, "Advanced Options");
    Chemistry = addFormSheet(JvPageControl1, "Chemistry Options");
    buildRunControl();
    buildRunOptions();
    buildAdvanced();
    buildChemistry();
    nameRepeatedFields();
    // check() gives a null pointer for a name it does not know, so each entry of kRulingBoxes has
    // to equal a name given to addCheck. Connecting here keeps applyRunStates from running on a
    // half-built page. It also runs after flow_windChange and alphaSetterChange, which were
    // connected to their boxes during building, since Qt calls slots in the order of connection.
    for (const char* name : kRulingBoxes) {
        connect(check(name), &QCheckBox::toggled, this, &RunControlPage::applyRunStates);
    }
    // Connected once the sheets are in place, so pageChanged does not hear of tab changes made
    // while the page is being built.
    connect(JvPageControl1, &QTabWidget::currentChanged, this, &RunControlPage::pageChanged);
    connect(&binding->cursor(), &TableCursor::currentChanged, this, &RunControlPage::showRun);
    // The connections above answer later changes, so the states of the run already current are set
    // once by hand.
    applyRunStates();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

// A titled group of rows inside rows; its fields are the group box's children.
QFormLayout* RunControlPage::addGroup(QFormLayout* rows, const QString& title)
{
    // The layout is installed on the group box, so parentWidget() of the returned rows is that
    // box. The helpers take their parent from there, which is what lets groups nest: rows added to
    // a group inside a group belong to the inner box.
    auto* group = new QGroupBox(title, rows->parentWidget());
    auto* groupRows = new QFormLayout(group);
    rows->addRow(group);
    return groupRows;
}

// Makes a check box on a row of its own and files it under name for check(). An empty column
// leaves the box unbound, so its tick is stored nowhere by binding. Names have to be unique among
// the check boxes: insert replaces the entry of an equal name, and the earlier box could no longer
// be looked up.
VetoCheckBox* RunControlPage::addCheck(QFormLayout* rows, const QString& name, const QString& caption,
                                       const QString& column)
{
    auto* box = new VetoCheckBox(caption, rows->parentWidget());
    box->setObjectName(name);
    if (!column.isEmpty()) {
        binding->bind(box, column);
    }
    rows->addRow(box);
    checks.insert(name, box);
    return box;
}

// An empty label gives the button the full width of the row. Buttons are not filed by name as the
// fields are; a caller that needs one later keeps the returned pointer, as bdeposit, bozone and
// bbackground do.
QPushButton* RunControlPage::addButton(QFormLayout* rows, const QString& name, const QString& label,
                                       const QString& caption, void (RunControlPage::*handler)())
{
    auto* button = new QPushButton(caption, rows->parentWidget());
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, handler);
    if (label.isEmpty()) {
        rows->addRow(button);
    } else {
        rows->addRow(label, button);
    }
    return button;
}

// Makes, binds and files an edit but adds no row, so that addSectorRow can place it beside a combo
// box; addEdit is the same with a labelled row. The key is name, not column, because several edits
// may share a column: edsvmin, edsvmin2, edsvmin3 and edlsvmin are all bound to SVMIN.
QLineEdit* RunControlPage::makeEdit(QFormLayout* rows, const QString& name, const QString& column)
{
    auto* edit = new ColumnEdit(column, rows->parentWidget());
    edit->setObjectName(name);
    binding->bind(edit, column);
    edits.insert(name, edit);
    return edit;
}

QLineEdit* RunControlPage::addEdit(QFormLayout* rows, const QString& name, const QString& label,
                                   const QString& column)
{
    QLineEdit* edit = makeEdit(rows, name, column);
    rows->addRow(label, edit);
    return edit;
}

// Makes, binds and files a combo box without a row; addBox adds the labelled one. Behaviour
// depends on name here: it decides when the text is written and whether text outside items is
// taken, so renaming Model, fterrain or fpollutant means changing the tests below too.
QComboBox* RunControlPage::makeBox(QFormLayout* rows, const QString& name, const QString& column,
                                   const QStringList& items)
{
    auto* box = new QComboBox(rows->parentWidget());
    box->setObjectName(name);
    // An editable box has a line edit, which the pollutant's editingFinished connection needs:
    // lineEdit() is null on a box that is not editable.
    box->setEditable(true);
    box->addItems(items);
    // These two write on every change; the rules that follow them read the stored value. The
    // pollutant's rule asks questions about the text, so it writes, and is ruled on, when left.
    const bool writesOnChange = name == "Model" || name == "fterrain";
    binding->bind(box, column,
                  writesOnChange ? FieldBinding::Write::OnChange : FieldBinding::Write::OnLeave);
    // The run's own choices are free; every other list holds all its keyword reads.
    if (name != "Model" && name != "fpollutant") {
        binding->takeOnlyItems(box);
    }
    boxes.insert(name, box);
    return box;
}

QComboBox* RunControlPage::addBox(QFormLayout* rows, const QString& name, const QString& label,
                                  const QString& column, const QStringList& items)
{
    QComboBox* box = makeBox(rows, name, column, items);
    rows->addRow(label, box);
    return box;
}

// A sector count and the sector values it goes with, on one labelled row.
void RunControlPage::addSectorRow(QFormLayout* rows, const QString& label, QComboBox* count,
                                  QLineEdit* values)
{
    // The widgets come in already made with the sheet's group as parent; the row just arranges
    // them. The stretch of 1 gives the spare width to the values, since the count is a single
    // digit.
    auto* row = new QHBoxLayout;
    row->addWidget(count);
    row->addWidget(values, 1);
    rows->addRow(label, row);
}

// Fields whose labels repeat on their sheet, by the names messages give them.
void RunControlPage::nameRepeatedFields()
{
    // Three edits on the options sheet are labelled "Min SV", and the label alone does not tell
    // them apart; edsvmin2, for example, becomes "LOWWIND2 Min SV". edit() gives null for an
    // unknown name and the loop uses its result directly, so a field renamed in a builder has to
    // be renamed here as well.
    const std::pair<const char*, const char*> kNames[] = {
        {"ftitletwo", "Run Titles 2"},          {"ffactor2", "Deposition Conversion Factor"},
        {"edsvmin", "LOWWIND1 Min SV"},         {"edwsmin", "LOWWIND1 Min WS"},
        {"edsvmin2", "LOWWIND2 Min SV"},        {"edwsmin2", "LOWWIND2 Min WS"},
        {"edfranmax2", "LOWWIND2 Max Meand"},   {"edsvmin3", "LOWWIND3 Min SV"},
        {"edwsmin3", "LOWWIND3 Min WS"},        {"edfranmax3", "LOWWIND3 Max Meand"},
        {"edlsvmin", "LOW_WIND Min SV"},        {"edlwsmin", "LOW_WIND Min WS"},
        {"edlfranmax", "LOW_WIND Max Meand"},   {"ed1hr", "ARM 1 hr"},
        {"edann", "ARM Ann"},                   {"edmin", "ARM2 Min"},
        {"edmax", "ARM2 Max"},                  {"edo3sector", "O3 Sector Values"},
        {"edbkgsector", "Bkg Sector Values"},
    };
    for (const auto& [name, title] : kNames) {
        edit(name)->setAccessibleName(title);
    }
    // These two boxes share a row with an edit. A form row that holds a layout gives its label no
    // buddy widget, so the box would have no name from the label.
    box("cbo3sectors")->setAccessibleName("O3 Sectors");
    box("cbbknsectors")->setAccessibleName("Bkg Sectors");
}

void RunControlPage::buildRunControl()
{
    QFormLayout* rows = formOfSheet(RunControl);
    // Both fields are shown for information and cannot be typed in. The comparisons wrap the
    // literal in a QString so that text is compared; two const char pointers would compare
    // addresses. Inside the loop the variable edit hides the method edit(), which is usable again
    // after it.
    for (const char* name : {"frunid", "frunfile"}) {
        QLineEdit* edit = addEdit(rows, name, name == QString("frunid") ? "Run ID" : "Run Input File",
                                  name == QString("frunid") ? "RUNID" : "RUNFILE");
        edit->setReadOnly(true);
        edit->setEnabled(false);
    }
    edit("frunid")->setMaxLength(5);
    addEdit(rows, "ftitleone", "Run Titles 1", "TITLEONE");
    addEdit(rows, "ftitletwo", "2", "TITLETWO");
    Model = addBox(rows, "Model", "Model Selection", "MODEL", modelChoices(mainForm->defaultModelVersion));
    // addBox has bound Model by now, with writing on every change, so the new version is to be
    // stored before ModelChange reads it. Connecting ahead of the binding would run the rule on
    // the version before.
    connect(Model, &QComboBox::currentTextChanged, this, &RunControlPage::ModelChange);
    QFormLayout* pollutant = addGroup(rows, "Pollutant to Model");
    fpollutant = addBox(pollutant, "fpollutant", "Pollutant", "POLLUTID",
                        {"MULTI", "SO2", "NO2", "PART", "PM10", "PM25", "LEAD", "OTHER"});
    fpollutant->setCurrentIndex(-1); // shows no run's pollutant until it is bound
    // Connected after the binding's own, which stores the text first.
    connect(fpollutant, &QComboBox::activated, this, &RunControlPage::fpollutantLeft);
    // Picking an item emits activated at once, and leaving the box later emits editingFinished, so
    // fpollutantLeft can be called twice for one text. ruledPollutant keeps the text last ruled
    // on, so that the questions are not put again.
    connect(fpollutant->lineEdit(), &QLineEdit::editingFinished, this,
            &RunControlPage::fpollutantLeft);
    QWidget* pollutantGroup = pollutant->parentWidget();
    BaseLabel = new QLabel("Base Run Path", pollutantGroup);
    // Made by hand instead of with addEdit, so it is not bound to a column here and edit() does
    // not find it. Its text reaches the run through guardBaseRunPath and the handlers of the path.
    tbBaseRunPath = new QLineEdit(pollutantGroup);
    tbBaseRunPath->setObjectName("tbBaseRunPath");
    // Checked as a path when it is left: its folder, and its length in the control files.
    setFieldRuleOf(tbBaseRunPath, fieldRule("cotab.BASEFILE", {.kind = ColumnKind::Text, .size = kMaxBaseRunPathLength}));
    guardBaseRunPath();
    btBaseRunPath = new QPushButton("Select", pollutantGroup);
    connect(btBaseRunPath, &QPushButton::clicked, this, &RunControlPage::btBaseRunPathClick);
    pollutant->addRow(BaseLabel, tbBaseRunPath);
    pollutant->addRow(btBaseRunPath);
    addEdit(rows, "flabel", "Emission Units", "EMILBL");
    addEdit(rows, "ffactor", "Conversion Factor", "EMIFAC");
    addEdit(rows, "fconlabel", "Concentration Units", "CONLBL");
    // The same label as ffactor above but another column: EMIFAC goes with concentration, EMIFACD
    // with deposition. nameRepeatedFields tells the two apart.
    addEdit(rows, "ffactor2", "Conversion Factor", "EMIFACD");
    addEdit(rows, "fdeplabel", "Deposition Units", "DEPLBL");
    QFormLayout* quantities = addGroup(rows, "Quantities to Calculate");
    addCheck(quantities, "fconc", "Concentration", "MODELOCONC");
    for (const auto& [name, caption, column] :
         {std::tuple{"fdepos", "Deposition", "MODELODEPOS"},
          std::tuple{"fddep", "Dry Deposition", "MODELODDEP"},
          std::tuple{"fwetdep", "Wet Deposition", "MODELOWDEP"}}) {
        VetoCheckBox* box = addCheck(quantities, name, caption, column);
        // changing is asked before the box changes, and false keeps it as it is. The lambda holds
        // a copy of the pointer, because the variable box ends with each pass of the loop while
        // the widget lives on as a child of the page.
        box->changing = [this, box] { return fdeposChanging(box); };
    }
    // The number ties name, column and title together: period 2 gives the box favg2, bound to
    // AVERTIME2 and named "Output Averaging Period 2".
    for (int period = 1; period <= 3; ++period) {
        addBox(rows, QString("favg%1").arg(period), "Output Averaging Periods",
               QString("AVERTIME%1").arg(period), kAveragingPeriods)
            ->setAccessibleName(QString("Output Averaging Period %1").arg(period));
    }
    // An imported input file's periods after these three, and their output lines, are written
    // too: named here, and cleared here.
    lfurtheravg = new QLabel(rows->parentWidget());
    lfurtheravg->setObjectName("lfurtheravg");
    lfurtheravg->setWordWrap(true);
    bclearfurther = new QPushButton("Clear", rows->parentWidget());
    bclearfurther->setObjectName("bclearfurther");
    bclearfurther->setAccessibleName("Clear Further Averaging Periods");
    connect(bclearfurther, &QPushButton::clicked, this, &RunControlPage::bclearfurtherClick);
    auto* further = new QHBoxLayout;
    further->addWidget(lfurtheravg, 1);
    further->addWidget(bclearfurther);
    rows->addRow(further);
    // Hidden until a run is found to have further periods, so an ordinary run shows neither the
    // text nor the button.
    lfurtheravg->hide();
    bclearfurther->hide();
    naaqproc = addBox(rows, "naaqproc", "NAAQS Method", "NAAQPROC", {"", "H1H", "H2H", "INC"});
    // Starts disabled; whether the run shown opens it is left to the rules that set the page's
    // states.
    naaqproc->setEnabled(false);
    QFormLayout* receptors = addGroup(rows, "Receptor Treatment");
    addBox(receptors, "fterrain", "Terrain Treatment", "TERRHGTS", {"ELEV", "FLAT"});
    addEdit(receptors, "fflagpole", "Flagpole Receptor Height (m)", "FLAGPOLE");
}

void RunControlPage::buildRunOptions()
{
    QFormLayout* rows = addGroup(formOfSheet(RunOptions), "Model Options");
    // Each entry is the name for check(), the caption and the bound column. The names are keys
    // used elsewhere, among them in kRulingBoxes and the loops below, and follow no single
    // pattern: some equal the caption and others have an f in front.
    const std::tuple<const char*, const char*, const char*> kChecks[] = {
        {"Default", "Default", "MODELODFAULT"},       {"fnwarn", "Skip Warnings", "MODELONOWARN"},
        {"VECTORWS", "VECTORWS", "MODELOVECTORWS"},   {"fnostd", "No STD", "MODELONOSTD"},
        {"fnochkd", "No Check Dates", "MODELONOCHKD"},
        {"fwarnchkd", "Warn Check Dates", "MODELOWARNCHKD"},
        {"fdrydplt", "Dry Dplt", "MODELODRYDPLT"},    {"fnoddplt", "No Dry Dplt", "MODELONODRYDPLT"},
        {"fwetdplt", "Wet Dplt", "MODELOWETDPLT"},    {"fnowdplt", "No Wet Dplt", "MODELONOWETDPLT"},
        {"fareadepl", "Area Dplt", "MODELOAREADPLT"}, {"ffastall", "Fastall", "MODELOFASTALL"},
        {"fastarea", "Fastarea", "MODELOFASTAREA"},   {"fscim", "SCIM", "MODELOSCIM"},
        {"fscrn", "Screen", "MODELOSCREEN"},          {"PVMRM", "PVMRM", "MODELOPVMRM"},
        {"OLM", "OLM", "MODELOOLM"},                  {"ARM", "ARM", "MODELOARM"},
        {"ARM2", "ARM2", "MODELOARM2"},               {"PVMRM2", "PVMRM2", "MODELOPVMRM2"},
        {"NOURBTRAN", "NOURBTRAN", "MODELONOURBTRAN"}, {"furban", "URBAN ", "MODELOURBAN"},
    };
    for (const auto& [name, caption, column] : kChecks) {
        addCheck(rows, name, caption, column);
    }
    // Default set by the user is the user's: no longer the page's to put back.
    connect(check("Default"), &QCheckBox::clicked, this, [this] { defaultUncheckedRun.clear(); });
    // Depletion is deposition too: a MULTI run of a gas takes the deposition boxes' rule.
    for (const char* name : {"fdrydplt", "fnoddplt", "fwetdplt", "fnowdplt", "fareadepl"}) {
        VetoCheckBox* box = check(name);
        box->changing = [this, box] { return fdeposChanging(box); };
    }
    // PVMRM2 is ruled as PVMRM, so five boxes share four methods, the number of flags that
    // no2MethodChange takes. A method added here needs a place in that array too.
    const std::pair<const char*, No2Method> kNo2Methods[] = {
        {"PVMRM", No2Method::PVMRM}, {"PVMRM2", No2Method::PVMRM}, {"OLM", No2Method::OLM},
        {"ARM", No2Method::ARM},     {"ARM2", No2Method::ARM2}};
    for (const auto& [name, method] : kNo2Methods) {
        check(name)->changing = [this, method] { return no2MethodChanging(method); };
    }
    addEdit(rows, "fpopulation", "Population", "POPULATION");
    addEdit(rows, "furbroughness", "Roughness", "URBROUGHNESS");
    addEdit(rows, "furbname", "Urban Name", "URBNAME");
    addCheck(rows, "LOWWIND1", "LOWWIND1", "MODELOLOWWIND1")->changing = [this] {
        return LOWWIND1Changing();
    };
    addEdit(rows, "edsvmin", "Min SV", "SVMIN");
    addEdit(rows, "edwsmin", "Min WS", "WSMIN");
    // The second pass gives LOWWIND3, edsvmin3, edwsmin3 and edfranmax3. Both rows ask
    // LOWWIND2Changing, while LOWWIND1 has a handler of its own and no Max Meand. The edits of the
    // three options are bound to the same columns SVMIN, WSMIN and FRANMAX, so a run holds one
    // value of each: a Min SV typed under LOWWIND2 is also the value of LOWWIND1 and LOWWIND3.
    for (const char* row : {"2", "3"}) {
        addCheck(rows, QString("LOWWIND") + row, QString("LOWWIND") + row,
                 QString("MODELOLOWWIND") + row)
            ->changing = [this] { return LOWWIND2Changing(); };
        addEdit(rows, QString("edsvmin") + row, "Min SV", "SVMIN");
        addEdit(rows, QString("edwsmin") + row, "Min WS", "WSMIN");
        addEdit(rows, QString("edfranmax") + row, "Max Meand", "FRANMAX");
    }
}

void RunControlPage::buildAdvanced()
{
    QFormLayout* rows = formOfSheet(Advanced);
    // BETA set by the user is the user's: no longer the page's to take back.
    connect(addCheck(rows, "fbeta", "BETA", "MODELOBETA"), &QCheckBox::clicked, this, [this] { betaCheckedRun.clear(); });
    addCheck(rows, "falpha", "ALPHA", "MODELOALPHA");
    // toggled, because the handler has to follow a change made by code as well as by the user. The
    // three edits below are a fourth set on SVMIN, WSMIN and FRANMAX, with names of their own in
    // edits.
    connect(addCheck(rows, "flow_wind", "LOW_WIND ", "LOW_WIND"), &QCheckBox::toggled, this,
            &RunControlPage::flow_windChange);
    addEdit(rows, "edlsvmin", "Min SV", "SVMIN");
    addEdit(rows, "edlwsmin", "Min WS", "WSMIN");
    addEdit(rows, "edlfranmax", "Max Meand", "FRANMAX");
    addCheck(rows, "fpsdcredit", "PSDCREDIT ", "MODELOPSDCREDIT");
    addCheck(rows, "fmethod2", "METHOD_2 ", "METHOD_2");
    // The empty column leaves this box unbound, and it is disabled, so the user cannot tick it.
    addCheck(rows, "frline", "RLINE", "")->setEnabled(false);
    // The group's name is also its column, and an f in front makes the box's name: ORD_DWNW gives
    // fORD_DWNW, which kRulingBoxes lists, so its toggle runs alphaSetterChange and then
    // applyRunStates. The member boxes ask LOWWIND2Changing, the handler of LOWWIND2 and LOWWIND3,
    // so a change to that handler reaches all of these boxes.
    for (const auto& [group, members] :
         {std::pair{"ORD_DWNW", QStringList{"ORDUEFF", "ORDTURB", "ORDCAV"}},
          std::pair{"AWMADWNW", QStringList{"AWMAUEFF", "AWMAUTURB", "STREAMLINE"}}}) {
        connect(addCheck(rows, QString("f") + group, QString(group) + " ", group),
                &QCheckBox::toggled, this, &RunControlPage::alphaSetterChange);
        for (const QString& member : members) {
            addCheck(rows, "f" + member, member + " ", member)->changing = [this] {
                return LOWWIND2Changing();
            };
        }
    }
    QFormLayout* gas = addGroup(rows, "Gas Deposition");
    bdeposit = addButton(gas, "bdeposit", "", "... Gas Deposition Parameters", &RunControlPage::bdepositClick);
    // The velocity and the three reactivity values are alternatives, as the OR between the groups
    // says. Nothing here keeps both from being filled in; the fields are plain bound edits.
    addEdit(addGroup(gas, "Site Specific Parameters"), "fdepv", "Specified Velocity (m/s)", "DEPV");
    gas->addRow(new QLabel("OR", gas->parentWidget()));
    QFormLayout* reactivity = addGroup(gas, "Over-ride Default Reactivity");
    addEdit(reactivity, "freact", "React", "REACT");
    addEdit(reactivity, "fseas2", "F_Season2", "FSEAS2");
    addEdit(reactivity, "fseas5", "F_Season5", "FSEAS5");
}

void RunControlPage::buildChemistry()
{
    QFormLayout* rows = formOfSheet(Chemistry);
    QFormLayout* decay = addGroup(rows, "SO2 Decay");
    addEdit(decay, "fhalflife", "Half Life (s)", "HALFLIFE");
    addEdit(decay, "fdecay", "Decay Coefficient (1/s)", "DCAYCOEFF");
    QFormLayout* no2 = addGroup(rows, "NO2 Chemistry");
    QFormLayout* olm = addGroup(no2, "OLM/PVMRM");
    addEdit(olm, "no2equil", "NO2 EQUIL", "NO2EQUIL");
    addEdit(olm, "no2stack", "NO2 STACK", "NO2RATIO");
    QFormLayout* arm = addGroup(no2, "ARM");
    addEdit(arm, "ed1hr", "1 hr", "ARM_1hr");
    addEdit(arm, "edann", "Ann", "ARM_ann");
    QFormLayout* arm2 = addGroup(no2, "ARM2");
    addEdit(arm2, "edmin", "Min", "ARM2_min");
    addEdit(arm2, "edmax", "Max", "ARM2_max");
    QFormLayout* background = addGroup(rows, "Background Concentrations");
    // The make helpers are used instead of addBox and addEdit, which would each add a row of their
    // own. Both fields get background's group as parent, the same widget the shared row ends up
    // in.
    addSectorRow(background, "O3 Sectors", makeBox(background, "cbo3sectors", "O3SECTORS", kSectors),
                 makeEdit(background, "edo3sector", "O3SECTVALS"));
    addSectorRow(background, "Bkg Sectors", makeBox(background, "cbbknsectors", "BGSECTORS", kSectors),
                 makeEdit(background, "edbkgsector", "BGSECTVALS"));
    // O3SECTOR and BGSECTOR read the sectors' starting directions, in degrees.
    for (const char* sectors : {"edo3sector", "edbkgsector"}) {
        // A check returns the text of its refusal, and an empty string accepts the value. Both
        // columns are held to the one rule filed under cotab.SECTOR, so a change to that rule
        // applies to the ozone and the background sectors alike.
        binding->setCheck(edit(sectors), [](const QVariant& value) {
            return numberListRefusal(value.toString(), fieldRule("cotab.SECTOR"));
        });
    }
    QFormLayout* ozone = addGroup(background, "Ozone");
    addEdit(ozone, "o3value", "O3 Value", "O3VALUE");
    addEdit(ozone, "o3valueunits", "O3 Value Units", "O3UNITS");
    addEdit(ozone, "o3file", "O3 File Name", "O3FILNAME");
    addEdit(ozone, "o3units", "O3 Units", "O3UNITS");
    addEdit(ozone, "o3format", "O3 Format", "O3FORMAT");
    addBox(ozone, "cbozone", "O3 Values Vary by", "O3FLAG", kVariations);
    bozone = addButton(ozone, "bozone", "", "... Edit Values", &RunControlPage::bozoneClick);
    addEdit(ozone, "o3varvalueunits", "O3 Values Units", "O3UNITS");
    // Ozone can be given as a value, a file or varying values, each with its own units edit, but
    // all three are bound to O3UNITS and share one stored unit. They therefore need the same
    // check. A null is accepted without a look at kOzoneUnits, so the unit can be left out.
    for (const char* units : {"o3valueunits", "o3units", "o3varvalueunits"}) {
        binding->setCheck(edit(units), [](const QVariant& value) {
            return value.isNull() ? QString() : choiceRefusal(value.toString(), kOzoneUnits);
        });
    }
    QFormLayout* contaminant = addGroup(background, "Specified Contaminant");
    addBox(contaminant, "cbbackground", "Background Values Vary by", "BKGFLAG", kVariations);
    bbackground =
        addButton(contaminant, "bbackground", "", "... Edit Values", &RunControlPage::bbackgroundClick);
    // An empty item: no BACKUNIT line, AERMOD's own units for the pollutant.
    addBox(contaminant, "fbkgunits", "Units", "BKGUNITS", QStringList{""} + kBackgroundUnits);
    addEdit(contaminant, "bkghourly", "Hourly Background File", "HBKGFIL");
}

/*
 * Shows one AERMAP job on four tabbed sheets and carries its values between the record and the
 * widgets. The constructor builds the sheets and then connects the signals. loadFrom fills the
 * widgets from a job and storeInto writes them back; both use the pathFields table for texts that
 * are shown through shownPath and stored only when changed. The zone checks read the whole domain
 * as it stands on the page. The select buttons store the forms in the window, let the user choose,
 * fill an edit and store again.
 */
#include "aermapjobpage.h"

#include "aermapfilepicker.h"
#include "aermapwindow.h"
#include "aermapjob.h"
#include "common/fieldguard.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "met/aermetjob.h"
#include "projectdb/ruledfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>
#include <type_traits>
#include <vector>

namespace {

QComboBox* choiceBox(const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // Being editable, the box can show a job text that is not in its list, and currentText gives
    // that text back unchanged.
    box->setEditable(true);
    box->addItems(items);
    box->setCurrentIndex(-1); // an empty job shows no choice
    return box;
}

// An edit with its "Select" button on one row.
QWidget* selectRow(QLineEdit* edit, QPushButton* button)
{
    auto* row = new QWidget(edit->parentWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setParent(row);
    button->setParent(row);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

// QLineEdit::setText moves the cursor to the end and drops the undo history, so an edit that
// already holds the text is left alone.
void setTextIfDifferent(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) {
        edit->setText(text);
    }
}

// The page's edits that hold paths, with the job's texts they show (const for a const job).
template <typename Job>
auto pathFields(const AermapJobPage& page, Job& job)
{
    using Text = std::conditional_t<std::is_const_v<Job>, const QString, QString>;
    // loadFrom passes a const job and gets const texts, storeInto a writable one. A new path edit
    // belongs here, not in the plain text lists of those two methods, which do not go through
    // shownPath.
    return std::vector<std::pair<QLineEdit*, Text*>>{
        {page.edrunfile, &job.mjobid.runfile},     {page.eddatadir, &job.mfiles.datadir},
        {page.edfilelist, &job.mfiles.demfiles},   {page.ednadconfl, &job.mfiles.nadconfl},
        {page.edfilelistned, &job.mfiles.nedfiles}, {page.edrecgridlist, &job.mfiles.grids},
        {page.edrecfilelist, &job.mfiles.included}, {page.edrecout, &job.ofiles.receptor},
        {page.edsrcout, &job.ofiles.sourcloc},     {page.eddhillht, &job.ofiles.debughil},
        {page.eddrecdet, &job.ofiles.recdetail},   {page.eddrecndem, &job.ofiles.recndem},
        {page.eddrecelev, &job.ofiles.recelv},     {page.eddsrcdet, &job.ofiles.srcdetail},
        {page.eddsrcndem, &job.ofiles.srcndem},    {page.eddsrcelev, &job.ofiles.srcelv}};
}

// This and recFolder share one signature so that selectFiles can take either as a function
// pointer, though each uses only one of the arguments.
QString dataFolder(const AermapJob& job, const QString&)
{
    return job.mfiles.datadir;
}

QString recFolder(const AermapJob&, const QString& projectDir)
{
    return projectDir + "/rec";
}

} // namespace

AermapJobPage::AermapJobPage(AermapWindow& window, QWidget* owner)
    : QWidget(owner)
    , window(window)
{
    JvPageControl1 = new QTabWidget(this);
    (new QVBoxLayout(this))->addWidget(JvPageControl1);
    // The connects below need the widgets these calls create, so the building comes first. It also
    // means that setting up the datum items does not yet run cbnadaClickCheck.
    buildProcessing();
    buildDomain();
    buildInputFiles();
    buildOutputFiles();
    // editingFinished comes on Enter or loss of focus, not on each key, so a half-typed name is
    // not changed. setText does not emit it, so the handlers do not call themselves.
    connect(edrunfile, &QLineEdit::editingFinished, this, &AermapJobPage::edrunfileExit);
    connect(edrecout, &QLineEdit::editingFinished, this, &AermapJobPage::edrecoutChange);
    connect(edsrcout, &QLineEdit::editingFinished, this, &AermapJobPage::edsrcoutChange);
    connect(cbnada, &QListWidget::itemChanged, this, &AermapJobPage::cbnadaClickCheck);
    connect(bselfiles, &QPushButton::clicked, this, &AermapJobPage::bselfilesClick);
    connect(bselned, &QPushButton::clicked, this, &AermapJobPage::bselnedClick);
    connect(bselgrids, &QPushButton::clicked, this, &AermapJobPage::bselgridsClick);
    connect(bselinclude, &QPushButton::clicked, this, &AermapJobPage::bselincludeClick);
    connect(bselnad, &QPushButton::clicked, this, &AermapJobPage::bselnadClick);
    connect(bdatadir, &QPushButton::clicked, this, &AermapJobPage::bdatadirClick);
}

QLineEdit* AermapJobPage::edit()
{
    return new QLineEdit(this);
}

void AermapJobPage::buildProcessing()
{
    processing = addFormSheet(JvPageControl1, "Processing Options");
    QFormLayout* form = formOfSheet(processing);
    QWidget* rows = sheetContent(processing);
    form->addRow(headingLabel("Identifier", rows));
    // The assignment inside addRow sets the member and hands the same widget to the form; the
    // takeRule calls further down need the member set.
    form->addRow("Run File Name", edrunfile = edit());
    form->addRow("Site Name", edname = edit());
    form->addRow("Title", edtitle1 = edit());
    form->addRow("Title 2", edtitle2 = edit());
    form->addRow(headingLabel("Type of Terrain Processing", rows));
    form->addRow("TERRHGTS", cbterrhgts = choiceBox(kTerrainHeightChoices, rows));
    form->addRow("Flagpole Receptors  (m)", edflagpole = edit());
    form->addRow(headingLabel("Processing Options", rows));
    form->addRow(chkdem = new QCheckBox("Check Full DEM files?", rows));
    form->addRow(chktiffdebug = new QCheckBox("Generate TIFFDEBUG File for NED data", rows));
    form->addRow("Elevation Units", cbunits = choiceBox(kElevationUnitChoices, rows));
    takeRule(edrunfile, "aermap.RUNFILE");
    takeRule(edname, "aermap.SITENAME");
    takeRule(edtitle1, "aermap.TITLEONE");
    takeRule(edtitle2, "aermap.TITLETWO");
    takeRule(cbterrhgts, "aermap.TERRHGTS");
    takeRule(edflagpole, "aermap.FLAGPOLE");
    takeRule(cbunits, "aermap.UNITS");
}

void AermapJobPage::buildDomain()
{
    domain = addFormSheet(JvPageControl1, "Domain Specification");
    QFormLayout* form = formOfSheet(domain);
    QWidget* rows = sheetContent(domain);
    form->addRow(headingLabel(
        "Domain Definition :  specify either UTM (blue) or Lat/Lon (green - Negative for West) ", rows));
    auto* corners = new QWidget(rows);
    auto* grid = new QGridLayout(corners);
    // Makes a box of labelled edits and stores each new edit through the address of its page
    // member, so a member is usable only after its group call. The color applies to the labels in
    // the box, not to the typed text.
    const auto group = [corners](const QString& title, const QString& color,
                                 std::initializer_list<std::pair<const char*, QLineEdit**>> fields) {
        auto* box = new QGroupBox(title, corners);
        box->setStyleSheet("QLabel { color: " + color + "; }");
        auto* layout = new QFormLayout(box);
        for (const auto& [label, field] : fields) {
            *field = new QLineEdit(box);
            layout->addRow(label, *field);
        }
        return box;
    };
    // The grid draws the domain around the sketch in its middle cell: the UTM minimum at the
    // bottom left, the UTM maximum at the top right and the Lat/Lon pairs in the other two
    // corners.
    grid->addWidget(group({}, "green", {{"LON MIN", &edlonmin}, {"LAT MIN", &edlatmin}}), 0, 0);
    grid->addWidget(group({}, "blue", {{"X MAX", &edxmax}, {"Y MAX", &edymax}, {"Zone", &edzmax}}), 0, 2);
    auto* sketch = new QLabel("Sources\nBuildings\nReceptors", corners);
    sketch->setAlignment(Qt::AlignCenter);
    sketch->setFrameShape(QFrame::Box);
    grid->addWidget(sketch, 1, 1);
    grid->addWidget(group({}, "blue", {{"X MIN", &edxmin}, {"Y MIN", &edymin}, {"Zone", &edzmin}}), 2, 0);
    grid->addWidget(group({}, "green", {{"LON MAX", &edlonmax}, {"LAT MAX", &edlatmax}}), 2, 2);
    form->addRow(corners);
    form->addRow(headingLabel("Anchor Point for User Specified Coordinates", rows));
    auto* anchor = new QWidget(rows);
    auto* anchors = new QHBoxLayout(anchor);
    anchors->addWidget(group("USER", "black", {{"X", &edxuser}, {"Y", &edyuser}}));
    anchors->addWidget(group("UTM", "black", {{"X", &edxutm}, {"Y", &edyutm}, {"Zone", &edazone}}));
    for (QLineEdit* degrees : {edlonmin, edlatmin, edlonmax, edlatmax}) {
        takeRule(degrees, "aermap.DOMAINLL");
    }
    for (QLineEdit* corner : {edxmax, edymax, edxmin, edymin}) {
        takeRule(corner, "aermap.DOMAINXY");
    }
    // Inside this loop anchor is an edit and hides the panel of the same name; after the loop the
    // name means the panel again.
    for (QLineEdit* anchor : {edxuser, edyuser, edxutm, edyutm}) {
        takeRule(anchor, "aermap.ANCHORXY");
    }
    // AERMAP reads the zones together: a domain's two, and the anchor's beside them.
    for (QLineEdit* zone : {edzmax, edzmin}) {
        // The text passed in is ignored because a refusal depends on both zones, which are read
        // from the widgets. shownDomain reads the other sheets too, so this check must not run
        // before the constructor has built them all.
        takeRule(zone, "aermap.ZONE", [this](const QString&) { return domainZoneRefusal(shownDomain()); });
    }
    // For a UTM domain with both corners in zone 17, an anchor in zone 18 is accepted and one in
    // zone 19 is refused.
    takeRule(edazone, "aermap.ZONE", [this](const QString&) { return anchorZoneRefusal(shownDomain()); });
    // Names that tell apart the fields of one label, as messages give them.
    const std::pair<QLineEdit*, const char*> kNames[] = {{edzmax, "Zone (max)"}, {edzmin, "Zone (min)"},
                                                         {edxuser, "USER X"},   {edyuser, "USER Y"},
                                                         {edxutm, "UTM X"},     {edyutm, "UTM Y"},
                                                         {edazone, "UTM Zone"}};
    for (const auto& [field, name] : kNames) {
        field->setAccessibleName(name);
    }
    cbnada = new QListWidget(anchor);
    for (const QString& item : kDatumItems) {
        auto* entry = new QListWidgetItem(item, cbnada);
        // The flag lets the user tick the item, but Qt draws a check box only once a check state
        // is set, hence the explicit Unchecked.
        entry->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        entry->setCheckState(Qt::Unchecked);
    }
    auto* datum = new QGroupBox("Datum", anchor);
    (new QVBoxLayout(datum))->addWidget(cbnada);
    anchors->addWidget(datum);
    form->addRow(anchor);
}

void AermapJobPage::buildInputFiles()
{
    filespec = addFormSheet(JvPageControl1, "Input Files");
    QFormLayout* form = formOfSheet(filespec);
    QWidget* rows = sheetContent(filespec);
    // Both parameters are references to the page's pointers, so the members are set before the row
    // is returned; the constructor later connects these buttons.
    const auto selector = [this](QLineEdit*& field, QPushButton*& button) {
        field = edit();
        button = new QPushButton("Select", this);
        return selectRow(field, button);
    };
    form->addRow(headingLabel("Terrain Data", rows));
    form->addRow("Data Type", cbdatatype = choiceBox(kDataTypeChoices, rows));
    takeRule(cbdatatype, "aermap.DATATYPE");
    form->addRow("Data Directory", selector(eddatadir, bdatadir));
    form->addRow("DEM Data Files", selector(edfilelist, bselfiles));
    form->addRow("NADGRID Conversion File Location", selector(ednadconfl, bselnad));
    form->addRow("NED Data Files", selector(edfilelistned, bselned));
    form->addRow(headingLabel("Location Points", rows));
    form->addRow("Receptor Grids", selector(edrecgridlist, bselgrids));
    form->addRow("Include Files", selector(edrecfilelist, bselinclude));
    // The edits sit in a row with their buttons, away from their labels: messages name them so.
    const std::tuple<QLineEdit*, const char*, const char*> kFiles[] = {
        {eddatadir, "Data Directory", "aermap.DATADIR"},
        {edfilelist, "DEM Data Files", "aermap.DATAFILE"},
        {ednadconfl, "NADGRID Conversion File Location", "aermap.NADGRIDS"},
        {edfilelistned, "NED Data Files", "aermap.DATAFILE"},
        {edrecgridlist, "Receptor Grids", "aermap.GRIDS"},
        {edrecfilelist, "Include Files", "aermap.INCLUDED"},
    };
    // This runs after the six rows are made, because the table copies the edit pointers as they
    // are at that moment. The DEM and NED lists share one rule.
    for (const auto& [field, name, key] : kFiles) {
        field->setAccessibleName(name);
        takeRule(field, key);
    }
    form->addRow(chkboundarypts = new QCheckBox("Process boundary points?", rows));
    form->addRow(chkbuildings = new QCheckBox("Process building corner points?", rows));
    form->addRow(chksources = new QCheckBox("Process source locations?", rows));
}

void AermapJobPage::buildOutputFiles()
{
    outfiles = addFormSheet(JvPageControl1, "Output Files");
    QFormLayout* form = formOfSheet(outfiles);
    QWidget* rows = sheetContent(outfiles);
    form->addRow(headingLabel("Extracted Terrain Data", rows));
    // Of the edits on this sheet only this one and the next are connected to a handler that
    // standardizes the name; the seven debug edits have none.
    form->addRow("Receptor Output File", edrecout = edit());
    form->addRow("Source Location Output", edsrcout = edit());
    form->addRow(headingLabel("Debug Data", rows));
    form->addRow("Source Detail", eddsrcdet = edit());
    form->addRow("Source NDem", eddsrcndem = edit());
    form->addRow("Source Elev", eddsrcelev = edit());
    form->addRow("Receptor Detail", eddrecdet = edit());
    form->addRow("Receptor NDem", eddrecndem = edit());
    form->addRow("Receptor Elev", eddrecelev = edit());
    form->addRow("Hill Height", eddhillht = edit());
    takeRule(edrecout, "aermap.RECEPTOR");
    takeRule(edsrcout, "aermap.SOURCLOC");
    for (QLineEdit* debug : {eddsrcdet, eddsrcndem, eddsrcelev, eddrecdet, eddrecndem, eddrecelev, eddhillht}) {
        takeRule(debug, "aermap.DEBUGFILE");
    }
}

AermapDomain AermapJobPage::shownDomain() const
{
    // A blank job takes the widgets' state, so a check sees the zones as typed now while the
    // window's job stays untouched.
    AermapJob shown;
    storeInto(shown);
    return shown.domain;
}

void AermapJobPage::loadFrom(const AermapJob& job)
{
    // These fields are shown exactly as stored. One added here also needs its entry in storeInto,
    // or what the user types in it never reaches the job.
    const std::pair<QLineEdit*, QString> texts[] = {
        {edname, job.mjobid.SiteName},   {edtitle1, job.mjobid.Title1},   {edtitle2, job.mjobid.Title2},
        {edflagpole, job.mappc.flagpole}, {edlonmin, job.domain.lonmin}, {edlatmin, job.domain.latmin},
        {edlonmax, job.domain.lonmax},   {edlatmax, job.domain.latmax},   {edxmin, job.domain.xmin},
        {edymin, job.domain.ymin},       {edzmin, job.domain.minzone},    {edxmax, job.domain.xmax},
        {edymax, job.domain.ymax},       {edzmax, job.domain.maxzone},    {edxuser, job.domain.xuser},
        {edyuser, job.domain.yuser},     {edxutm, job.domain.xutm},       {edyutm, job.domain.yutm},
        {edazone, job.domain.azone},
    };
    for (const auto& [field, text] : texts) {
        field->setText(text);
    }
    for (const auto& [field, path] : pathFields(*this, job)) {
        field->setText(shownPath(*path));
    }
    cbterrhgts->setCurrentText(job.mappc.terrhgts);
    cbunits->setCurrentText(job.mappc.units);
    cbdatatype->setCurrentText(job.mfiles.datatp);
    chkdem->setChecked(job.mappc.fulldem);
    chktiffdebug->setChecked(job.mappc.tiffdebug);
    chkboundarypts->setChecked(job.mfiles.boundary);
    chkbuildings->setChecked(job.mfiles.buildings);
    chksources->setChecked(job.mfiles.sources);
    // A datum outside the list (from a file) shows no item checked.
    const QSignalBlocker blocker(cbnada);
    // With signals blocked, cbnadaClickCheck does not run between the items. A datum of 2 checks
    // the third item and clears the rest, while 9 or -1 clears them all.
    for (int i = 0; i < cbnada->count(); ++i) {
        cbnada->item(i)->setCheckState(i == job.domain.nada ? Qt::Checked : Qt::Unchecked);
    }
    // Loading with setText does not trigger the handlers, so they are called here to standardize
    // the output names. An edit may then differ from the job, and the next storeInto writes the
    // new form into it.
    edrecoutChange();
    edsrcoutChange();
}

void AermapJobPage::storeInto(AermapJob& job) const
{
    const std::pair<QString*, QLineEdit*> texts[] = {
        {&job.mjobid.SiteName, edname},   {&job.mjobid.Title1, edtitle1},   {&job.mjobid.Title2, edtitle2},
        {&job.mappc.flagpole, edflagpole}, {&job.domain.lonmin, edlonmin}, {&job.domain.latmin, edlatmin},
        {&job.domain.lonmax, edlonmax},   {&job.domain.latmax, edlatmax},   {&job.domain.xmin, edxmin},
        {&job.domain.ymin, edymin},       {&job.domain.minzone, edzmin},    {&job.domain.xmax, edxmax},
        {&job.domain.ymax, edymax},       {&job.domain.maxzone, edzmax},    {&job.domain.xuser, edxuser},
        {&job.domain.yuser, edyuser},     {&job.domain.xutm, edxutm},       {&job.domain.yutm, edyutm},
        {&job.domain.azone, edazone},
    };
    for (const auto& [field, edit] : texts) {
        *field = edit->text();
    }
    // A path shown with '/' keeps the job's text until another path is typed.
    for (const auto& [edit, path] : pathFields(*this, job)) {
        // If the job holds mrecs\a.inp, the edit shows mrecs/a.inp; the two compare equal through
        // shownPath and the backslash stays. A typed mrecs/b.inp differs and replaces the text.
        if (edit->text() != shownPath(*path)) {
            *path = edit->text();
        }
    }
    job.mappc.terrhgts = cbterrhgts->currentText();
    job.mappc.units = cbunits->currentText();
    job.mfiles.datatp = cbdatatype->currentText();
    job.mappc.fulldem = chkdem->isChecked();
    job.mappc.tiffdebug = chktiffdebug->isChecked();
    job.mfiles.boundary = chkboundarypts->isChecked();
    job.mfiles.buildings = chkbuildings->isChecked();
    job.mfiles.sources = chksources->isChecked();
    // The row of an item is its datum index. With none checked the job's number is left alone, so
    // a datum of 9 from a file survives being loaded and stored.
    for (int i = 0; i < cbnada->count(); ++i) {
        if (cbnada->item(i)->checkState() == Qt::Checked) {
            job.domain.nada = i;
        }
    }
}

// ---- Standard names and the datum list -----------------------------------------------------

void AermapJobPage::edrunfileExit()
{
    // shownPath brings the completed name into the form that storeInto compares with, so an
    // unchanged run file is not taken for a new one.
    setTextIfDifferent(edrunfile, shownPath(typedRunFile(edrunfile->text(), "mrecs", ".inp")));
}

void AermapJobPage::edrecoutChange()
{
    setTextIfDifferent(edrecout, shownPath(typedRunFile(edrecout->text(), "mrecs", ".out")));
}

void AermapJobPage::edsrcoutChange()
{
    setTextIfDifferent(edsrcout, shownPath(typedRunFile(edsrcout->text(), "mrecs", ".out")));
}

void AermapJobPage::cbnadaClickCheck(QListWidgetItem* item)
{
    // itemChanged comes for clearing an item as well as for checking it. Clearing needs no action
    // here, so the list may end up with no datum chosen.
    if (item->checkState() != Qt::Checked) {
        return;
    }
    // Clearing the other items would emit itemChanged and enter this method again for each one;
    // the blocker holds that back until the method ends. One checked item remains, and storeInto
    // takes its row.
    const QSignalBlocker blocker(cbnada);
    for (int i = 0; i < cbnada->count(); ++i) {
        if (cbnada->item(i) != item) {
            cbnada->item(i)->setCheckState(Qt::Unchecked);
        }
    }
}

// ---- File selectors and folder choosers -----------------------------------------------------

void AermapJobPage::selectFiles(const QString& kind, QString (*folderOf)(const AermapJob&, const QString&),
                                QLineEdit* target)
{
    // Stored first because folderOf reads window.job: a data directory just typed has to be in the
    // job before dataFolder looks for it there.
    window.StoreJobForms();
    window.selectDir = folderOf(window.job, window.projectDir());
    AermapFilePicker dialog(this, kind, window.selectDir, window.currentRun());
    showModal(dialog);
    // Closed without "Done", the dialog leaves the list as it was.
    if (const std::optional<QStringList> chosen = dialog.selectedFiles()) {
        // An empty list is still a choice and replaces the old text. commaText quotes names that
        // hold blanks or commas, so the list can be split again.
        target->setText(commaText(*chosen));
    }
    // Setting the edit does not by itself change window.job, so the forms are stored again; this
    // also happens when nothing was chosen.
    window.StoreJobForms();
}

void AermapJobPage::bselfilesClick()
{
    selectFiles("dem", dataFolder, edfilelist);
}

void AermapJobPage::bselnedClick()
{
    selectFiles("ned", dataFolder, edfilelistned);
}

void AermapJobPage::bselgridsClick()
{
    // Grids and include files are picked from the project's rec folder, unlike the DEM and NED
    // files, which come from the job's data directory.
    selectFiles("reg", recFolder, edrecgridlist);
}

void AermapJobPage::bselincludeClick()
{
    selectFiles("inc", recFolder, edrecfilelist);
}

void AermapJobPage::chooseFolder(QLineEdit* target)
{
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Directory;
    request.caption = "Select Directory Containing NAD Conversion Files";
    request.directory = window.projectDir();
    // A cancelled request gives no value and an empty answer names no folder; both leave the edit
    // as it was.
    if (const std::optional<QString> folder = prompter().chooseFile(request); folder && !folder->isEmpty()) {
        target->setText(*folder);
    }
    window.StoreJobForms();
}

void AermapJobPage::bselnadClick()
{
    chooseFolder(ednadconfl);
}

void AermapJobPage::bdatadirClick()
{
    chooseFolder(eddatadir);
}

#include "receptorpage.h"

#include "appstate/pagehost.h"
#include "appstate/runlock.h"
#include "appstate/workingstate.h"
#include "buildings/blankreceptors.h"
#include "buildings/buildingpage_core.h"
#include "buildings/receptorfile.h"
#include "buildings/receptorgrids.h"
#include "buildings/receptorpage_core.h"
#include "buildings/receptorpointeditor.h"
#include "buildings/regulatorygrid.h"
#include "common/columnedit.h"
#include "common/modal.h"
#include "common/pagewidgets.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "projectdb/textfileviewer.h"
#include "projectdb/runbase.h"
#include "projectdb/columnrule.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/pendingedits.h"
#include "projectdb/tablecursor.h"
#include "runs/runstatus.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel("<b>" + text + "</b>", parent);
    return label;
}

} // namespace

ReceptorPage::ReceptorPage(QWidget* owner)
    : QWidget(owner)
    , fields(new FieldBinding(pageHost()->runbase().runCursor(), this))
{
    setWindowTitle("Receptors");
    fields->setPlace(this, "Receptors");
    JvPageControl1 = new QTabWidget(this);
    discrete = new QWidget(JvPageControl1);
    JvPageControl1->addTab(discrete, "Discrete Grids");
    regular = new QWidget(JvPageControl1);
    JvPageControl1->addTab(regular, "Regular Grids");
    buildDiscreteTab();
    buildRegularTab();
    fillScrolled(this, JvPageControl1);
    connect(&runbase().runCursor(), &TableCursor::currentChanged, this, &ReceptorPage::showSources);
}

RunBase& ReceptorPage::runbase() const
{
    return pageHost()->runbase();
}

ColumnEdit* ReceptorPage::edit(QWidget* sheet, const QString& column, std::optional<ColumnKind> kind)
{
    auto* control = new ColumnEdit(column, sheet);
    fields->bind(control, column, kind);
    return control;
}

QToolButton* ReceptorPage::menuButton(
    QWidget* sheet, const QString& text,
    std::initializer_list<std::pair<const char*, void (ReceptorPage::*)()>> items)
{
    QToolButton* button = ::menuButton(text, sheet);
    // Pressing it leaves the field being typed in, which hands its text to the run's row.
    button->setFocusPolicy(Qt::StrongFocus);
    for (const auto& [caption, handler] : items) {
        // Every command but looking at a file changes the run's receptors, which a locked
        // run keeps.
        const bool isLooking = QString(caption) == "Open File" || QString(caption) == "View File";
        button->menu()->addAction(caption, this, [this, handler = handler, isLooking] {
            if (isLooking || !refusedByRunLock()) {
                (this->*handler)();
            }
        });
    }
    return button;
}

void ReceptorPage::buildDiscreteTab()
{
    fboundfil = edit(discrete, "BOUNDFIL");
    frange = edit(discrete, "RANGE");
    fterfil = edit(discrete, "RGRIDFIL");
    finclude = edit(discrete, "INCLUDE");
    fdcfile = edit(discrete, "GDCFILNAM");
    fdpfile = edit(discrete, "GDPFILNAM");
    fpsrcid = new QComboBox(discrete);
    fpsrcid->setEditable(true);
    fields->bind(fpsrcid, "GDPSOURCE", FieldBinding::Write::OnChange);
    connect(fpsrcid, &QComboBox::currentTextChanged, this, &ReceptorPage::fpsrcidChange);
    bboundary = menuButton(discrete, "Boundary",
                           {{"Create/Edit Boundary", &ReceptorPage::CreateBoundary1Click},
                            {"Select Existing File", &ReceptorPage::SelectExistingFile1Click},
                            {"Open File", &ReceptorPage::OpenBndFileClick}});
    bregulatory = menuButton(discrete, "Regulatory",
                             {{"Create Grid", &ReceptorPage::CreateRegGrid1Click},
                              {"Open File", &ReceptorPage::OpenRegFileClick}});
    binclude = menuButton(discrete, "Include",
                          {{"Select File", &ReceptorPage::SelIncludeClick},
                           {"Open File", &ReceptorPage::OpenIncludeClick}});
    bdcart = menuButton(discrete, "Discrete Cart",
                        {{"Create/Edit Receptors", &ReceptorPage::CreateDCart1Click},
                         {"Open File", &ReceptorPage::OpenDCartClick},
                         {"Blank Receptors", &ReceptorPage::BlankReceptors3Click}});
    bdpolar = menuButton(discrete, "Discrete Pol",
                         {{"Create/Edit Receptors", &ReceptorPage::CreateDPol1Click},
                          {"Open File", &ReceptorPage::OpenDPolClick},
                          {"Blank Receptors", &ReceptorPage::BlankReceptors4Click}});

    auto* layout = new QGridLayout(discrete);
    int row = 0;
    const auto add = [&](const QString& title, const QString& label, QWidget* field, QWidget* button) {
        if (!title.isEmpty()) {
            layout->addWidget(heading(title, discrete), row++, 0, 1, 3);
        }
        layout->addWidget(new QLabel(label, discrete), row, 0);
        layout->addWidget(field, row, 1);
        if (button != nullptr) {
            layout->addWidget(button, row, 2);
        }
        ++row;
    };
    add("Regulatory Grid", "Boundary File Name", fboundfil, bboundary);
    add({}, "Range (distance to cover)", frange, new QLabel("metres", discrete));
    add({}, "Regulatory File Name", fterfil, bregulatory);
    add("Include External File", "External File Name", finclude, binclude);
    add("Discrete Cartesian Grid", "Grid File Name", fdcfile, bdcart);
    add("Discrete Polar Grid", "Grid File Name", fdpfile, bdpolar);
    add({}, "Source ID", fpsrcid, nullptr);
    layout->setRowStretch(row, 1);
    layout->setColumnStretch(1, 1);
}

void ReceptorPage::buildRegularTab()
{
    ecgfile = edit(regular, "GCNAME");
    feast = edit(regular, "GCXINIT");
    fxinterval = edit(regular, "GCXDELTA");
    // Grid point counts: AERMOD makes a whole number of points of whatever it is given.
    fxnumber = edit(regular, "GCXNUM", ColumnKind::Integer);
    gcxpnts = edit(regular, "GCXPNTS");
    fnorth = edit(regular, "GCYINIT");
    fyinterval = edit(regular, "GCYDELTA");
    fynumber = edit(regular, "GCYNUM", ColumnKind::Integer);
    gcypnts = edit(regular, "GCYPNTS");
    epgfile = edit(regular, "GPNAME");
    fpstart = edit(regular, "GPRSTART");
    fprdelta = edit(regular, "GPRDELTA");
    fpnum = edit(regular, "GPNUM", ColumnKind::Integer);
    gpradials = edit(regular, "GPRADIALS");
    fpastart = edit(regular, "GPASTART");
    fpadelta = edit(regular, "GPADELTA");
    fpanum = edit(regular, "GPANUM", ColumnKind::Integer);
    gpangles = edit(regular, "GPANGLES");
    // XPNTS, YPNTS, DIST and DDIR read numbers.
    for (ColumnEdit* points : {gcxpnts, gcypnts, gpradials, gpangles}) {
        fields->setCheck(points, [](const QVariant& value) { return numberListRefusal(value.toString()); });
    }
    fpxinit = edit(regular, "GPXINIT");
    fpyinit = edit(regular, "GPYINIT");
    // The grid's fields by their row and column, as messages name them.
    const std::pair<ColumnEdit*, const char*> kNames[] = {
        {ecgfile, "Cartesian Grid Name"},         {feast, "X direction Start"},
        {fxinterval, "X direction Size"},         {fxnumber, "X direction Intervals"},
        {gcxpnts, "X direction Discrete Points"}, {fnorth, "Y direction Start"},
        {fyinterval, "Y direction Size"},         {fynumber, "Y direction Intervals"},
        {gcypnts, "Y direction Discrete Points"}, {epgfile, "Polar Grid Name"},
        {fpstart, "Radial Start"},                {fprdelta, "Radial Size"},
        {fpnum, "Radial Intervals"},              {gpradials, "Radial Discrete Points"},
        {fpastart, "Angular Start"},              {fpadelta, "Angular Size"},
        {fpanum, "Angular Intervals"},            {gpangles, "Angular Discrete Points"},
        {fpxinit, "Origin X"},                    {fpyinit, "Origin Y"}};
    for (const auto& [field, name] : kNames) {
        field->setAccessibleName(name);
    }
    cbsrcid = new QComboBox(regular);
    cbsrcid->setEditable(true);
    fields->bind(cbsrcid, "POLSRCID");
    JvArrowButton1 = menuButton(regular, "Cartesian",
                                {{"Unlock Edit", &ReceptorPage::EditCartClick},
                                 {"Create Cartesian File", &ReceptorPage::CreateCartGridClick},
                                 {"View File", &ReceptorPage::ViewFile1Click},
                                 {"Blank Receptors", &ReceptorPage::BlankReceptors1Click}});
    JvArrowButton2 = menuButton(regular, "Polar",
                                {{"Unlock Edit", &ReceptorPage::EditPolClick},
                                 {"Create Polar File", &ReceptorPage::CreatePolGridClick},
                                 {"View File", &ReceptorPage::ViewFile2Click},
                                 {"Blank Receptors", &ReceptorPage::BlankReceptors2Click}});
    // Until "Unlock Edit", only the grid names can be typed.
    for (QWidget* control : regular->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        control->setEnabled(control == ecgfile || control == epgfile || control == JvArrowButton1
                            || control == JvArrowButton2);
    }

    auto* layout = new QGridLayout(regular);
    const QStringList titles = {"", "Start", "Size", "Intervals", "OR", "Discrete Points"};
    for (int column = 1; column < titles.size(); ++column) {
        layout->addWidget(new QLabel(titles[column], regular), 0, column);
    }
    const auto nameRow = [&](int row, const QString& title, QWidget* name, QWidget* button) {
        layout->addWidget(heading(title, regular), row, 0);
        layout->addWidget(new QLabel("Grid Name", regular), row, 1);
        layout->addWidget(name, row, 2);
        layout->addWidget(button, row, 3);
    };
    const auto valueRow = [&](int row, const QString& title, std::initializer_list<QWidget*> row4) {
        layout->addWidget(new QLabel(title, regular), row, 0);
        int column = 1;
        for (QWidget* control : row4) {
            if (column == 4) {
                ++column; // the "OR" column
            }
            layout->addWidget(control, row, column++);
        }
    };
    nameRow(1, "Cartesian Grid", ecgfile, JvArrowButton1);
    valueRow(2, "X direction (m)", {feast, fxinterval, fxnumber, gcxpnts});
    valueRow(3, "Y direction (m)", {fnorth, fyinterval, fynumber, gcypnts});
    nameRow(4, "Polar Grid", epgfile, JvArrowButton2);
    valueRow(5, "Radial (m)", {fpstart, fprdelta, fpnum, gpradials});
    valueRow(6, "Angular (deg)", {fpastart, fpadelta, fpanum, gpangles});
    layout->addWidget(new QLabel("Origin (m)", regular), 7, 0);
    layout->addWidget(fpxinit, 7, 1);
    layout->addWidget(fpyinit, 7, 2);
    layout->addWidget(new QLabel("OR SRCID", regular), 7, 4);
    layout->addWidget(cbsrcid, 7, 5);
    layout->setRowStretch(8, 1);
}

// The run's source ids for the two source boxes.
void ReceptorPage::showSources()
{
    QStringList ids;
    if (runbase().isOpen()) {
        QSqlQuery query(runbase().database());
        query.prepare("SELECT SRCID FROM source WHERE RUNID = ? ORDER BY SRCID");
        query.addBindValue(runId());
        if (query.exec()) {
            while (query.next()) {
                ids << query.value(0).toString();
            }
        }
    }
    for (QComboBox* box : {fpsrcid, cbsrcid}) {
        const QSignalBlocker quiet(box);
        const QString shown = box->currentText();
        box->clear();
        box->addItems(ids);
        box->setCurrentText(shown);
    }
}

QString ReceptorPage::projectDir() const
{
    return pageHost()->state().projectDir;
}

QString ReceptorPage::runId() const
{
    return pageHost()->state().currentRunId;
}

QString ReceptorPage::runText(const QString& column) const
{
    return fields->value(column).toString();
}

bool ReceptorPage::postRun()
{
    return postPendingEdits({&runbase().Cotab()});
}

void ReceptorPage::message(const QString& text)
{
    if (!text.isEmpty()) {
        prompter().message(text);
    }
}

bool ReceptorPage::openEditor(const QString& caption, const QString& path, const QString& kind)
{
    return showPointEditor(this, runbase(), projectDir(), pageHost()->state().currentPlantId,
                           caption, path, kind);
}

// ---- Boundary, discrete grids, include file -------------------------------------------------

// The run names the file only once the editor has saved it: closed without a save, the editor
// leaves the run as it was, never naming a file that is not there.
bool ReceptorPage::createOrEdit(ReceptorKind kind, const QString& column, QLineEdit* shown,
                                const QString& caption, const QString& editorKind)
{
    const QString name = receptorFileName(kind, runId());
    if (!openEditor(caption, name, editorKind)) {
        return false;
    }
    message(nameRunFile(runbase(), column, name, shown->text()).message);
    return true;
}

void ReceptorPage::CreateBoundary1Click()
{
    createOrEdit(ReceptorKind::Boundary, "BOUNDFIL", fboundfil, "Boundary", "bnd");
}

void ReceptorPage::CreateDCart1Click()
{
    createOrEdit(ReceptorKind::DiscreteCartesian, "GDCFILNAM", fdcfile, "Discrete Cartesian", "dca");
}

void ReceptorPage::CreateDPol1Click()
{
    if (createOrEdit(ReceptorKind::DiscretePolar, "GDPFILNAM", fdpfile, "Discrete Polar", "dpl")) {
        CreateDPol2Click();
    }
}

void ReceptorPage::CreateDPol2Click()
{
    const GridContext context{projectDir(), runbase().database(), runId()};
    const GridOutcome converted = CreateDPolConversion(context, runbase().currentRun());
    message(converted.message);
}

void ReceptorPage::openDiscrete(ReceptorKind kind, const QString& column, const QString& caption,
                                const QString& editorKind)
{
    const QString name = receptorFileName(kind, runId());
    // A locked run's file is shown where it is, in an editor that saves nothing.
    if (isRunLocked()) {
        const QString stored = runText(column);
        openEditor(caption, stored.isEmpty() ? name : stored, editorKind);
        return;
    }
    const PageOutcome brought = copyToStandardName(projectDir(), runText(column), name);
    if (!brought.done) {
        message(brought.message);
        return;
    }
    if (openEditor(caption, name, editorKind)) {
        QString error;
        postRunValue(runbase(), column, name, error);
        message(error);
    }
}

void ReceptorPage::OpenDCartClick()
{
    openDiscrete(ReceptorKind::DiscreteCartesian, "GDCFILNAM", "Discrete Cartesian", "dca");
}

void ReceptorPage::OpenDPolClick()
{
    openDiscrete(ReceptorKind::DiscretePolar, "GDPFILNAM", "Discrete Polar", "dpl");
}

void ReceptorPage::OpenBndFileClick()
{
    const QString name = receptorFileName(ReceptorKind::Boundary, runId());
    if (!QFileInfo(nativePath(projectDir(), name)).isFile()) {
        message(shownPath(name) + " does not exist!");
        return;
    }
    openEditor("Boundary", name, "bnd");
}

QString ReceptorPage::chooseInRec(const QString& caption, const QString& filter) const
{
    Prompter::FileRequest request;
    request.caption = caption;
    request.directory = projectDir() + "/rec";
    request.filter = filter;
    return prompter().chooseFile(request).value_or(QString());
}

void ReceptorPage::SelectExistingFile1Click()
{
    const QString picked = chooseInRec("Select Existing File", "Boundary Files (*.bnd)");
    if (!picked.isEmpty()) {
        message(selectBoundaryFile(runbase(), projectDir(), runId(), picked).message);
    }
}

void ReceptorPage::SelIncludeClick()
{
    const QString picked = chooseInRec("Select File", "Include Files (*.inc)");
    if (!picked.isEmpty()) {
        message(selectIncludeFile(runbase(), projectDir(), picked).message);
    }
}

void ReceptorPage::OpenIncludeClick()
{
    const QString include = runText("INCLUDE");
    const QString problem = includeFileProblem(projectDir(), include, finclude->text());
    if (!problem.isEmpty()) {
        message(problem);
        return;
    }
    TextFileViewer viewer(nativePath(projectDir(), include), "INC Grid", this);
    showModal(viewer);
}

void ReceptorPage::fpsrcidChange()
{
    postRun();
}

// ---- Regulatory grid ------------------------------------------------------------------------

void ReceptorPage::CreateRegGrid1Click()
{
    const QString name = receptorFileName(ReceptorKind::Regulatory, runId());
    nameRunFile(runbase(), "RGRIDFIL", name, fterfil->text());
    const RegulatoryGridRequest request{projectDir(), runbase().database(), runId(), runText("BOUNDFIL"),
                                 frange->text()};
    const GridOutcome grid = CreateRegGrid(request, [] {
        const std::optional<RunStatus> status =
            pageHost() ? pageHost()->refreshRunStatus() : std::nullopt;
        return status && status->statusTexts.value(1) == "Complete";
    });
    message(grid.message);
}

void ReceptorPage::OpenRegFileClick()
{
    const QString name = receptorFileName(ReceptorKind::Regulatory, runId());
    if (!QFileInfo(nativePath(projectDir(), name)).isFile()) {
        message(shownPath(name) + " does not exist!");
        return;
    }
    if (openEditor("Regulatory Grid", name, "reg")) {
        message(nameRunFile(runbase(), "RGRIDFIL", name, fterfil->text()).message);
    }
}

// ---- Regular grids --------------------------------------------------------------------------

void ReceptorPage::unlock(const QString& column, QLineEdit* name, std::initializer_list<QWidget*> controls)
{
    const PageOutcome unlocked = unlockGrid(runbase(), column, name->text());
    if (!unlocked.done) {
        message(unlocked.message);
        return;
    }
    for (QWidget* control : controls) {
        control->setEnabled(true);
    }
}

void ReceptorPage::EditCartClick()
{
    unlock("GCNAME", ecgfile, {ecgfile, feast, fxinterval, fxnumber, fnorth, fyinterval, fynumber,
                               gcxpnts, gcypnts});
}

void ReceptorPage::EditPolClick()
{
    unlock("GPNAME", epgfile, {epgfile, fpstart, fprdelta, fpnum, fpastart, fpadelta, fpanum,
                               fpxinit, fpyinit, cbsrcid, gpradials, gpangles});
}

void ReceptorPage::CreateCartGridClick()
{
    if (!postRun()) {
        return;
    }
    const GridContext context{projectDir(), runbase().database(), runId()};
    const QString name = ecgfile->text();
    const GridOutcome grid = CreateCartGrid(context, runbase().currentRun(), name);
    if (grid.written) {
        QString error;
        if (!postRunValue(runbase(), "GCNAME", name, error)) {
            message(error);
        }
    }
    message(grid.message);
    if (grid.written) {
        openEditor("Regular Cartesian", grid.file, "rca");
    }
}

void ReceptorPage::CreatePolGridClick()
{
    if (!postRun()) {
        return;
    }
    const GridContext context{projectDir(), runbase().database(), runId()};
    const GridOutcome grid = CreatePolGrid(context, runbase().currentRun(), epgfile->text());
    message(grid.message);
    if (grid.written) {
        openEditor("Regular Polar", grid.file, "rpl");
    }
}

void ReceptorPage::viewGrid(QLineEdit* name, const QString& extension, const QString& caption,
                            const QString& editorKind, const QString& noName)
{
    if (name->text().isEmpty()) {
        message(noName);
        return;
    }
    if (const QString problem = gridNameProblem(name->text()); !problem.isEmpty()) {
        message(problem);
        return;
    }
    openEditor(caption, "rec\\" + name->text() + extension, editorKind);
}

void ReceptorPage::ViewFile1Click()
{
    viewGrid(ecgfile, ".rca", "Regular Cartesian", "rca", "No file selected");
}

void ReceptorPage::ViewFile2Click()
{
    viewGrid(epgfile, ".rpl", "Regular Polar", "rpl", "No file is specified");
}

// ---- Blanking -------------------------------------------------------------------------------

void ReceptorPage::blank(BlankTarget target)
{
    const QSqlRecord run = runbase().currentRun();
    if (target == BlankTarget::RegularPolar || target == BlankTarget::RegularCartesian) {
        message(regularGridBlankingText(target));
        return;
    }
    if (target == BlankTarget::DiscretePolar) {
        message(BlankDiscretePolar({projectDir(), runbase().database(), runId()}, run).message);
        return;
    }
    message(BlankReceptors(projectDir(), run.value("BOUNDFIL").toString(), blankTargetFile(target, run)).message);
}

void ReceptorPage::BlankReceptors1Click()
{
    blank(BlankTarget::RegularCartesian);
}

void ReceptorPage::BlankReceptors2Click()
{
    blank(BlankTarget::RegularPolar);
}

void ReceptorPage::BlankReceptors3Click()
{
    blank(BlankTarget::DiscreteCartesian);
}

void ReceptorPage::BlankReceptors4Click()
{
    blank(BlankTarget::DiscretePolar);
}

// The source page: building the two pages, the type grid and the list, the detail layout
// and the derived rate. The commands are in sourcepage_commands.cpp.

#include "sourcepage.h"

#include "sourcepage_core.h"
#include "polygonvertexdialog_core.h"

#include "aermodinput/aermodlines.h"
#include "aermodinput/inputrefusals.h"
#include "appstate/pagehost.h"
#include "appstate/workingstate.h"
#include "common/fieldguard.h"
#include "common/numbertext.h"
#include "common/rownavigator.h"
#include "common/pagewidgets.h"
#include "common/prompter.h"
#include "projectdb/runbase.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/gridcursor.h"
#include "projectdb/pendingedits.h"
#include "projectdb/tablecursor.h"
#include "projectdb/numbercelldelegate.h"
#include "common/typedentry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Button = RowNavigator::Button;

const auto kNavigatorButtons = {Button::First, Button::Prior, Button::Next, Button::Last,
                                Button::Refresh};

// A refresh reads the list again, which would drop an edit not yet posted.
std::function<bool(Button)> postingBeforeRefresh(const std::function<bool()>& post)
{
    // Any button but Refresh gets true at once without post() being called, so moving through the
    // rows does not post here. For Refresh the answer is post()'s own: false when the edit could
    // not be posted.
    return [post](Button button) { return button != Button::Refresh || post(); };
}

// The choices for QFLAG. The empty first entry is what lets a user take the flag away again.
const QStringList kVariationItems = {"",       "SEASON", "MONTH",  "HROFDY",  "WSPEED",
                                     "SEASHR", "HRDOW",  "HRDOW7", "SHRDOW",  "SHRDOW7",
                                     "MHRDOW", "MHRDOW7"};
// Must stay nothing but spaces: SelectFirstSourceType trims the cell text and takes an empty
// result as "no sources". It also pads a real count, so 12 is shown as "    12".
const QString kBlankCount = "    "; // the count cell of a type the run has no source of

// The parameter edits of the physical box, with the labels they have when first shown.
const QStringList kParameterColumns = {"STDIA",  "STTEMP", "STVEL",  "SYINIT",   "SZINIT",
                                       "XLEN",   "YLEN",   "ROTATION", "PITVOL", "RADIUS",
                                       "NVERTS", "BLAVGLWID", "BLAVGFPRM"};

QLabel* label(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

// The cursor and the two bindings come before the pages, since the build methods bind their edits
// through them. The signals of the tabs and of the focus are connected last, when the widgets
// their handlers use exist.
SourcePage::SourcePage(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Sources");
    RunBase& base = runbase();
    stackCursor = new TableCursor(base.Stack(), "RUNSRCID", this);
    stackCursor->leaving = [this] { return postSource(); };
    stackFields = new FieldBinding(*stackCursor, this);
    runFields = new FieldBinding(base.runCursor(), this);
    // The text is put together when it is asked for, so it follows the current row: run R1 with
    // source STK1 gives "run R1, source STK1", and with no current source just "run R1".
    setFieldPlace(this, "Sources", [this] {
        const QString run = "run " + runFields->value("RUNID").toString().trimmed();
        const QString source = currentSourceId().trimmed();
        return source.isEmpty() ? run : run + ", source " + source;
    });

    JvPageControl1 = new QTabWidget(this);
    buildListPage();
    buildDetailPage();
    // Chosen before currentChanged is connected below. Adding the first tab already emits that
    // signal, and JvPageControl1Change would then reopen the list and count the types while the
    // page is still being built.
    JvPageControl1->setCurrentWidget(srclist);
    fillScrolled(this, JvPageControl1);

    connect(JvPageControl1, &QTabWidget::currentChanged, this,
            [this] { JvPageControl1Change(JvPageControl1); });
    connect(&base.Stack(), &QAbstractItemModel::modelReset, this, &SourcePage::showListColumns);
    connect(qApp, &QApplication::focusChanged, this, &SourcePage::leaveDetailIfFocusGone);
}

RunBase& SourcePage::runbase() const
{
    return pageHost()->runbase();
}

QString SourcePage::currentRunId() const
{
    return pageHost()->state().currentRunId;
}

// The id as the row holds it, padding included; the users of it here trim it before showing it or
// looking it up.
QString SourcePage::currentSourceId() const
{
    return stackCursor->value("SRCID").toString();
}

// Trimmed because it is compared with whole type names, such as "AREAPOLY" in deriveAreaRate, and
// looked up in kSourceTypes. Padding left on the value would make both miss.
QString SourcePage::currentSourceType() const
{
    return stackCursor->value("SRCTP").toString().trimmed();
}

// QTableWidget gives -1 as its current row when there is none, which becomes 0 here. Row n stands
// for kSourceTypes[n - 1], the same 1-based count that SourcesSelectCell takes.
int SourcePage::typeRow() const
{
    return Sources->currentRow() + 1;
}

void SourcePage::buildListPage()
{
    srclist = new QWidget(JvPageControl1);
    JvPageControl1->addTab(srclist, "Sources in Run");
    Stackgrd = new QTableView(srclist);
    // The view shows the run base's shared model itself, so a reopening by another page changes
    // this list too. It takes no edits in its cells; values are changed through the bound fields
    // of the detail page.
    Stackgrd->setModel(&runbase().Stack());
    showNumbers(Stackgrd);
    Stackgrd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Stackgrd->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Stackgrd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Stackgrd->verticalHeader()->setDefaultSectionSize(22);
    new GridCursor(Stackgrd, *stackCursor);
    navStack = new RowNavigator(Stackgrd, kNavigatorButtons, srclist);
    navStack->beforeAction = postingBeforeRefresh([this] { return postSource(); });

    // One row per entry of kSourceTypes in the same order. The other methods use one index for
    // both, so the rows must not be sorted or moved.
    Sources = new QTableWidget(int(kSourceTypes.size()), 2, srclist);
    Sources->setHorizontalHeaderLabels({"Type", "Count"});
    Sources->verticalHeader()->hide();
    Sources->setColumnWidth(0, 100);
    Sources->setColumnWidth(1, 60);
    Sources->setSelectionBehavior(QAbstractItemView::SelectRows);
    Sources->setSelectionMode(QAbstractItemView::SingleSelection);
    Sources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < kSourceTypes.size(); ++row) {
        Sources->setItem(row, 0, new QTableWidgetItem(kSourceTypes[row]));
        // The item has to exist from the start: RefreshTypeCounts, ClearTypeCounts and
        // SelectFirstSourceType use item(row, 1) without a null check.
        Sources->setItem(row, 1, new QTableWidgetItem("    0"));
    }
    Sources->setFixedSize(170, 22 * 11 + 4);
    auto* typeCursor = new GridCursor(Sources);
    // Reacts to a row the user moves to, by key for example. When the page sets the row itself it
    // holds isSelectingType up, and the code that set it reopens the list afterwards, so the list
    // is not read twice.
    connect(typeCursor, &GridCursor::currentChanged, this, [this, typeCursor] {
        if (!isSelectingType && typeCursor->row() >= 0) {
            SourcesSelectCell(typeCursor->row() + 1);
        }
    });
    // A click shows the type's sources even on the row already current: another page may
    // have reopened the shared list meanwhile.
    connect(Sources, &QTableWidget::cellClicked, this, [this](int row) { SourcesSelectCell(row + 1); });

    bnewdelete = menuButton("New / Delete", srclist);
    madd = bnewdelete->menu()->addAction("Add new Source", this, &SourcePage::maddClick);
    mdelete = bnewdelete->menu()->addAction("Delete selected Source", this, &SourcePage::mdeleteClick);
    ClearallSources1 = bnewdelete->menu()->addAction("Clear all Sources", this,
                                                     &SourcePage::ClearallSources1Click);
    btype = menuButton("Change Source Type", srclist);
    for (const QString& type : kSourceTypes) {
        typeItems[type] = btype->menu()->addAction(type, this, [this, type] { changetypeClick(type); });
        typeItems[type]->setObjectName(type + "1");
    }
    bimport = menuButton("Import / Export", srclist);
    impfromrun = bimport->menu()->addAction("Import from Other Run", this, &SourcePage::impfromrunClick);
    impfromplant = bimport->menu()->addAction("Import from Plant Base", this,
                                              &SourcePage::impfromplantClick);
    ExporttoPlantBase1 = bimport->menu()->addAction("Export to Plant Base", this,
                                                    &SourcePage::ExporttoPlantBase1Click);

    auto* side = new QVBoxLayout;
    side->addWidget(label("Select Source Type", srclist));
    side->addWidget(Sources);
    for (QToolButton* button : {bnewdelete, btype, bimport}) {
        side->addWidget(button);
    }
    side->addStretch();
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(navStack);
    listColumn->addWidget(Stackgrd);
    // The source types first: a narrow window cuts the list, not the types.
    auto* layout = new QHBoxLayout(srclist);
    layout->addLayout(side);
    layout->addLayout(listColumn, 1);
}

// Makes an edit tied to a column of the current source and named after it. The name need not be
// unique on the page: XLEN and YLEN each get an edit in the location box and another in the
// parameter box.
QLineEdit* SourcePage::boundEdit(const QString& column, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(column);
    edit->setMaximumWidth(140);
    stackFields->bind(edit, column);
    return edit;
}

// The type is read inside the check, not when the edit is built, because one edit serves sources
// of different types as the current row changes. An empty text means accepted, and a null value
// passes for every type, so a field can be emptied.
void SourcePage::checkByType(QLineEdit* edit, const QString& column)
{
    stackFields->setCheck(edit, [this, column](const QVariant& value) {
        return value.isNull() ? QString()
                              : sourceValueRefusal(stackFields->value("SRCTP").toString(), column, value);
    });
}

void SourcePage::buildDetailPage()
{
    srcdetail = new QWidget(JvPageControl1);
    JvPageControl1->addTab(srcdetail, "Source Detail");
    // Drives the same Stackgrd as navStack, so both navigators step through one list and share its
    // current row.
    navdet = new RowNavigator(Stackgrd, kNavigatorButtons, srcdetail);
    navdet->beforeAction = postingBeforeRefresh([this] { return postSource(); });
    // After posting, the id edit is switched off and on again: Qt takes the focus away from a
    // widget that is disabled, and enabling it at once leaves it usable. srcid is created further
    // down, which is fine because the lambda reads the member when a button is clicked.
    connect(navdet, &RowNavigator::clicked, this, [this] {
        postSource();
        srcid->setEnabled(false);
        srcid->setEnabled(true);
    });
    srctype = new QLineEdit(srcdetail);
    srcid = new QLineEdit(srcdetail);
    // Shown but not typed into. A source's type is changed through the "Change Source Type" menu
    // on the list page.
    for (QLineEdit* edit : {srctype, srcid}) {
        edit->setReadOnly(true);
        edit->setMaximumWidth(120);
    }
    stackFields->bind(srctype, "SRCTP");
    stackFields->bind(srcid, "SRCID");
    auto* top = new QHBoxLayout;
    top->addWidget(navdet);
    top->addWidget(label("Type", srcdetail));
    top->addWidget(srctype);
    top->addWidget(label("Source", srcdetail));
    top->addWidget(srcid);
    top->addStretch();

    auto* boxes = new QGridLayout;
    boxes->addWidget(buildTreatmentBox(srcdetail), 0, 0);
    boxes->addWidget(buildLocationBox(srcdetail), 0, 1);
    boxes->addWidget(buildParameterBox(srcdetail), 1, 0);
    boxes->addWidget(buildEmissionBox(srcdetail), 1, 1);
    auto* layout = new QVBoxLayout(srcdetail);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addStretch();
}

QWidget* SourcePage::buildTreatmentBox(QWidget* parent)
{
    auto* box = new QGroupBox("Source Treatment", parent);
    furban = new QCheckBox("Urban", box);
    stackFields->bind(furban, "URBAN");
    fsrcgrp = boundEdit("SRCGRP", box);
    folmgrp = boundEdit("OLMGRP", box);
    fpsdgrp = new QComboBox(box);
    fpsdgrp->addItems({"", "INCRCONS", "NONRBASE", "RETRBASE"});
    stackFields->bind(fpsdgrp, "PSDGRP");
    fno2ratio = boundEdit("NO2RATIO", box);
    btRemovalParameters = new QPushButton("Specify Removal Parameters", box);
    connect(btRemovalParameters, &QPushButton::clicked, this, &SourcePage::btRemovalParametersClick);
    auto* layout = new QGridLayout(box);
    layout->addWidget(furban, 0, 0);
    layout->addWidget(label("Groups for Output Generation", box), 1, 0, 1, 2);
    layout->addWidget(label("Source", box), 2, 0);
    layout->addWidget(fsrcgrp, 2, 1);
    layout->addWidget(label("OLM", box), 3, 0);
    layout->addWidget(folmgrp, 3, 1);
    layout->addWidget(label("PSD", box), 4, 0);
    layout->addWidget(fpsdgrp, 4, 1);
    layout->addWidget(label("NO2 Ratio", box), 5, 0);
    layout->addWidget(fno2ratio, 5, 1);
    layout->addWidget(label("Particulate Removal", box), 6, 0);
    layout->addWidget(btRemovalParameters, 6, 1);
    return box;
}

QWidget* SourcePage::buildLocationBox(QWidget* parent)
{
    auto* box = new QGroupBox("Source Location", parent);
    auto* layout = new QGridLayout(box);
    auto* note = label("Source location in the coordinate system used for boundary and receptors", box);
    note->setWordWrap(true);
    layout->addWidget(note, 0, 0, 1, 2);
    fxs = boundEdit("XS", box);
    fys = boundEdit("YS", box);
    fzs = boundEdit("ZS", box);
    // The end point has no columns of its own: XE and YE are kept in XLEN and YLEN, which hold
    // side lengths for other types. The parameter box has edits on the same two columns, and
    // LayoutSourceDetail decides by type which of them are seen.
    fxe = boundEdit("XLEN", box);
    fye = boundEdit("YLEN", box);
    lxe = label("XE (m)", box);
    lye = label("YE (m)", box);
    const std::pair<QString, QLineEdit*> rows[] = {
        {"XS (m)", fxs}, {"YS (m)", fys}, {"ZS (m ASL)", fzs}};
    int row = 1;
    for (const auto& [text, edit] : rows) {
        layout->addWidget(label(text, box), row, 0);
        layout->addWidget(edit, row++, 1);
    }
    layout->addWidget(lxe, row, 0);
    layout->addWidget(fxe, row++, 1);
    layout->addWidget(lye, row, 0);
    layout->addWidget(fye, row, 1);
    // These four coordinates feed the derived rate as line geometry. ZS is left out because
    // deriveAreaRate does not read it.
    for (QLineEdit* edit : {fxs, fys, fxe, fye}) {
        connect(edit, &QLineEdit::editingFinished, this, &SourcePage::fvelExit);
    }
    checkByType(fxe, "XLEN");
    checkByType(fye, "YLEN");
    return box;
}

// Makes an edit and a label for each parameter column once but does not place them in the grid.
// LayoutSourceDetail does that whenever the detail page is opened or another type is chosen, and
// sets the label texts the type needs.
QWidget* SourcePage::buildParameterBox(QWidget* parent)
{
    auto* box = new QGroupBox("Physical Parameters", parent);
    parameterGrid = new QGridLayout(box);
    fht = boundEdit("HT", box);
    parameterGrid->addWidget(label("Height (m)", box), 0, 0);
    parameterGrid->addWidget(fht, 0, 1);
    for (const QString& column : kParameterColumns) {
        parameterEdits[column] = boundEdit(column, box);
        parameterLabels[column] = label(column, box);
    }
    // The vertex count has a check of its own, which does not depend on the source type as the
    // four below do.
    stackFields->setCheck(parameterEdits["NVERTS"], vertexCountProblem);
    for (const char* column : {"XLEN", "YLEN", "STVEL", "STTEMP"}) {
        checkByType(parameterEdits[column], column);
    }
    // XLEN and YLEN typed here count as sizes and go to femrateExit, while the location box sends
    // the same columns to fvelExit as coordinates. The trigger passed on to the calculation
    // depends on which edit was left.
    for (const char* column : {"XLEN", "YLEN", "RADIUS"}) {
        connect(parameterEdits[column], &QLineEdit::editingFinished, this, &SourcePage::femrateExit);
    }
    // The two columns deriveAreaRate may read as the width of a line: BLAVGLWID for a BUOYLINE,
    // STVEL for other types.
    for (const char* column : {"STVEL", "BLAVGLWID"}) {
        connect(parameterEdits[column], &QLineEdit::editingFinished, this, &SourcePage::fvelExit);
    }
    bbverts = new QPushButton("Vertices", box);
    connect(bbverts, &QPushButton::clicked, this, &SourcePage::bbvertsClick);

    buildingGroup = new QGroupBox("Building Dimensions Avg (m)", box);
    auto* building = new QGridLayout(buildingGroup);
    const std::pair<const char*, const char*> dimensions[] = {
        {"BLAVGBHGT", "Height"}, {"BLAVGBLEN", "Length"}, {"BLAVGBWID", "Width"},
        {"BLAVGBSEP", "Separation"}};
    int row = 0;
    for (const auto& [column, text] : dimensions) {
        buildingEdits[column] = boundEdit(column, buildingGroup);
        building->addWidget(label(text, buildingGroup), row, 0);
        building->addWidget(buildingEdits[column], row++, 1);
        connect(buildingEdits[column], &QLineEdit::editingFinished, this, &SourcePage::fvelExit);
    }
    // This row is fixed, while LayoutSourceDetail fills the rows from 1 downwards. A type that
    // shows this group therefore has room for four parameter lines; a fifth would land on the
    // group.
    parameterGrid->addWidget(buildingGroup, 5, 0, 1, 3);
    return box;
}

QWidget* SourcePage::buildEmissionBox(QWidget* parent)
{
    auto* box = new QGroupBox("Source Emissions", parent);
    femrate = boundEdit("MEMISS", box);
    connect(femrate, &QLineEdit::editingFinished, this, &SourcePage::femrateExit);
    faemiss = boundEdit("AEMISS", box);
    // Tab passes over this edit, as its value is normally derived: deriveAreaRate overwrites it
    // after a change of rate or geometry. A click still allows typing a rate by hand.
    faemiss->setFocusPolicy(Qt::ClickFocus);
    laemiss = label("Emission Rate (g/s/m2)", box);
    // The combo's activated signal, used below, comes from a choice by the user and not from a
    // change made in code. Showing another source's flag thus does not run ftimevarChange.
    ftimevar = new QComboBox(box);
    ftimevar->addItems(kVariationItems);
    stackFields->bind(ftimevar, "QFLAG");
    // Bound first, so the flag is in the row when the factors are looked at.
    connect(ftimevar, &QComboBox::activated, this, &SourcePage::ftimevarChange);
    bbtimevar = new QPushButton("...", box);
    connect(bbtimevar, &QPushButton::clicked, this, &SourcePage::bbtimevarClick);
    // Whether the source shown takes its rates from the run's one hourly file (the edit below).
    fhourly = new QCheckBox("Hourly Emission File", box);
    // Uses clicked, not toggled: a tick set by code while another source is shown must not be
    // taken for the user's choice.
    connect(fhourly, &QCheckBox::clicked, this, &SourcePage::fhourlyClick);
    for (TableCursor* cursor : {stackCursor, &runbase().runCursor()}) {
        connect(cursor, &TableCursor::fieldsChanged, this, &SourcePage::showHourly);
    }
    fhourfile = new QLineEdit(box);
    // Bound to the run's row, not the source's, so a change here applies to the run as a whole. It
    // is not among the edits postSource hands over, which are those of the source table alone.
    runFields->bind(fhourfile, "HOUREMISFL");
    bbhourfile = new QPushButton("...", box);
    connect(bbhourfile, &QPushButton::clicked, this, &SourcePage::bbhourfileClick);
    auto* layout = new QGridLayout(box);
    layout->addWidget(label("Emission Rate (g/s)", box), 0, 0);
    layout->addWidget(femrate, 0, 1);
    layout->addWidget(laemiss, 1, 0);
    layout->addWidget(faemiss, 1, 1);
    layout->addWidget(label("Time Variation", box), 2, 0);
    layout->addWidget(ftimevar, 2, 1);
    layout->addWidget(bbtimevar, 2, 2);
    layout->addWidget(fhourly, 3, 0, 1, 2);
    layout->addWidget(fhourfile, 4, 0, 1, 2);
    layout->addWidget(bbhourfile, 4, 2);
    return box;
}

// The list shows SRCID, XS, YS and MEMISS of its sources; the model is shared with other
// pages, so its columns are chosen again whenever it is opened.
void SourcePage::showListColumns()
{
    QSqlTableModel& stack = runbase().Stack();
    static const QStringList kShown = {"SRCID", "XS", "YS", "MEMISS"};
    // Goes by column name, not position, so a changed column order does no harm. Upper and lower
    // case are treated alike because the names come from the database.
    for (int column = 0; column < stack.columnCount(); ++column) {
        Stackgrd->setColumnHidden(column, !kShown.contains(stack.record().fieldName(column),
                                                           Qt::CaseInsensitive));
    }
}

// What was typed into the current source is posted first: a reopened list reads its rows again.
void SourcePage::reopenList()
{
    postSource();
    // The filter must be set in the page host's state before this method is called. A failed
    // opening is reported only when a run is chosen; without a run id there is nothing to list and
    // no message is due.
    if (!runbase().OpenRunSources(currentRunId(), pageHost()->state().sourceFilter)
        && !currentRunId().isEmpty()) {
        showError(runbase().lastError());
    }
}

// The common way to post the current source's edits: used when the cursor leaves a row, before a
// refresh or reopening, when the focus leaves the detail page and after a rate is derived.
bool SourcePage::postSource()
{
    return postPendingEdits({&runbase().Stack()});
}

void SourcePage::showError(const QString& text)
{
    prompter().message(text, Prompter::Icon::Error);
}

SourcePage::~SourcePage()
{
    // Its children go after this: a focus moved as they go is no leaving of the detail.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Posts when the focus goes from the detail page to another widget of the same window, such as the
// tab bar. It does not post between two detail edits, when a dialog takes the focus, or when the
// application loses it (now is null then). An edit still showing a refused text is left alone.
void SourcePage::leaveDetailIfFocusGone(QWidget* old, QWidget* now)
{
    if (old && srcdetail->isAncestorOf(old) && (!now || !srcdetail->isAncestorOf(now))
        && now && window() == now->window() && !isShowingRefusedText(old)) {
        postSource();
    }
}

void SourcePage::RefreshTypeCounts()
{
    if (!pageHost()->state().connected) {
        return;
    }
    // All cells are blanked before the query, so types missing from its result stay blank and a
    // failed query leaves no counts of an earlier run behind.
    for (int row = 0; row < kSourceTypes.size(); ++row) {
        Sources->item(row, 1)->setText(kBlankCount);
    }
    QString error;
    const auto counts = countSourcesByType(runbase().database(), currentRunId(), error);
    if (!counts) {
        showError(error);
        return;
    }
    for (auto count = counts->begin(); count != counts->end(); ++count) {
        // A type in the database that the grid does not know gives -1 and is passed over.
        const int row = kSourceTypes.indexOf(count.key());
        if (row >= 0) {
            Sources->item(row, 1)->setText(kBlankCount + QString::number(count.value()));
        }
    }
}

// Writes "0", not the blank text. SelectFirstSourceType takes any text as a type with sources, so
// RefreshTypeCounts has to fill the cells before that method can choose properly.
void SourcePage::ClearTypeCounts()
{
    Stackgrd->clearSelection();
    for (int row = 0; row < kSourceTypes.size(); ++row) {
        Sources->item(row, 1)->setText("0");
    }
}

// Takes the first row whose count cell is not blank, so it depends on RefreshTypeCounts having run
// for the current run. With blank cells for POINT and "    3" for the next type, that next type is
// chosen. If every cell is blank, filter and list stay as they were.
void SourcePage::SelectFirstSourceType()
{
    for (int row = 0; row < kSourceTypes.size(); ++row) {
        if (!Sources->item(row, 1)->text().trimmed().isEmpty()) {
            pageHost()->state().sourceFilter = typeFilter(kSourceTypes[row]);
            // setCurrentCell emits its signals before it returns, so the flag needs to be up just
            // for this call. The list is then opened once, by SourcesSelectCell below.
            isSelectingType = true;
            Sources->setCurrentCell(row, 0);
            isSelectingType = false;
            SourcesSelectCell(row + 1);
            return;
        }
    }
}

void SourcePage::SourcesSelectCell(int row)
{
    if (row < 1 || row > kSourceTypes.size()) {
        return;
    }
    // Set before reopenList, which reads it. reopenList posts the edits of the source shown so far
    // before it opens the list of the new type.
    pageHost()->state().sourceFilter = typeFilter(kSourceTypes[row - 1]);
    // The grid is locked while the list is reopened, since posting or opening may stop to show a
    // message and no second choice should come in meanwhile.
    Sources->setEnabled(false);
    reopenList();
    Sources->setEnabled(true);
    if (JvPageControl1->currentWidget() == srcdetail) {
        LayoutSourceDetail();
    }
}

// Opening the detail page just lays it out. Going back to the list sets the type grid to the type
// of the source last shown, reads list and counts again and returns to that source, so that
// changes made on the detail page are seen.
void SourcePage::JvPageControl1Change(QObject* /*sender*/)
{
    if (JvPageControl1->currentWidget() == srcdetail) {
        LayoutSourceDetail();
        return;
    }
    // Key and type are read before reopenList, because reopening reads the rows anew and the
    // cursor may then stand on another source. The key is null when there is no current source,
    // and then nothing is looked for.
    const QVariant key = stackCursor->value("RUNSRCID");
    const int typeIndex = kSourceTypes.indexOf(currentSourceType());
    // An unknown type, or no source at all, gives -1; the filter and the type row chosen before
    // are kept.
    if (typeIndex >= 0) {
        pageHost()->state().sourceFilter = typeFilter(kSourceTypes[typeIndex]);
        isSelectingType = true;
        Sources->setCurrentCell(typeIndex, 0);
        isSelectingType = false;
    }
    reopenList();
    RefreshTypeCounts();
    if (!key.isNull()) {
        stackCursor->locate(key);
    }
    navStack->setVisible(true);
}

// Arranges the detail page for the type chosen in the type grid, not for the type stored in the
// current source, so callers must have set the grid row first. With no row chosen it asks for the
// layout of an empty type name.
void SourcePage::LayoutSourceDetail()
{
    const int row = typeRow();
    const QString type = row > 0 ? kSourceTypes[row - 1] : QString();
    const DetailLayout layout = detailLayoutOf(type);
    // Every parameter widget is taken out and hidden first. The same widgets are placed again for
    // each type, and those the new type does not use would otherwise stay from the previous
    // layout.
    for (const QString& column : kParameterColumns) {
        parameterGrid->removeWidget(parameterEdits[column]);
        parameterGrid->removeWidget(parameterLabels[column]);
        parameterEdits[column]->hide();
        parameterLabels[column]->hide();
    }
    parameterGrid->removeWidget(bbverts);
    for (int line = 0; line < layout.lines.size(); ++line) {
        const DetailLine& shown = layout.lines[line];
        parameterLabels[shown.column]->setText(shown.label);
        parameterGrid->addWidget(parameterLabels[shown.column], line + 1, 0);
        parameterGrid->addWidget(parameterEdits[shown.column], line + 1, 1);
        parameterLabels[shown.column]->show();
        parameterEdits[shown.column]->show();
    }
    if (layout.showsVertexButton) {
        // Row 2 puts the button beside the second parameter line.
        parameterGrid->addWidget(bbverts, 2, 2);
    }
    bbverts->setVisible(layout.showsVertexButton);
    for (QWidget* widget : std::initializer_list<QWidget*>{lxe, lye, fxe, fye}) {
        widget->setVisible(layout.showsEndPoint);
    }
    buildingGroup->setVisible(layout.showsBuildingGroup);
    laemiss->setVisible(layout.showsAreaRate);
    faemiss->setVisible(layout.showsAreaRate);
}

// For the edits of the rate itself and of the sizes XLEN, YLEN and RADIUS in the parameter box.
void SourcePage::femrateExit()
{
    deriveAreaRate(RateTrigger::RateOrSize);
}

// For the coordinates in the location box, the width columns STVEL and BLAVGLWID, and the building
// dimensions.
void SourcePage::fvelExit()
{
    deriveAreaRate(RateTrigger::LineGeometry);
}

// Collects what the rate depends on, lets the free function of the same name do the calculation,
// and stores the result in AEMISS. The trigger tells that function which kind of edit was left.
void SourcePage::deriveAreaRate(RateTrigger trigger)
{
    if (!stackCursor->hasRow()) {
        return;
    }
    // From what the source holds: a text its field refused (and named) is not the source's.
    const auto stored = [this](const char* column) {
        // A null becomes an empty text, not "0", so the calculation can tell a missing value from
        // a zero. Other numbers are passed on without rounding.
        const QVariant value = stackFields->value(column);
        return value.isNull() ? QString() : FloatToStrExact(value.toDouble());
    };
    RateInputs in;
    in.type = currentSourceType();
    in.rate = stored("MEMISS");
    in.xLength = stored("XLEN");
    in.yLength = stored("YLEN");
    in.radius = stored("RADIUS");
    in.vertexCount = stored("NVERTS");
    in.width = stored(in.type == "BUOYLINE" ? "BLAVGLWID" : "STVEL");
    in.xs = stored("XS");
    in.ys = stored("YS");
    // XLEN and YLEN are passed twice, as lengths above and as the end point here, because their
    // meaning depends on the type.
    in.xe = stored("XLEN");
    in.ye = stored("YLEN");
    // Stays empty for types other than AREAPOLY, the one type whose vertex rows are read from the
    // database.
    std::optional<std::vector<Vertex>> vertices;
    if (in.type == "AREAPOLY") {
        QString error;
        const int key = runbase().GetRunSrcId(currentRunId(), currentSourceId().trimmed());
        vertices = readVertices(runbase().database(), key, error);
    }
    // The leading :: is needed: inside the class the plain name finds the member function, which
    // hides the free one.
    const DerivedRate derived = ::deriveAreaRate(trigger, in, vertices);
    if (!derived.error.isEmpty()) {
        showError(derived.error);
    } else if (derived.value) {
        // Written to the field and posted at once, together with the edit that set off the
        // calculation. When the result has neither an error nor a value, AEMISS keeps what it
        // held.
        stackFields->write("AEMISS", roundedAreaRate(*derived.value));
        postSource();
    }
}

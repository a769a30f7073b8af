#include "modeloutputpage.h"

#include "aermodinput/aermodlines.h"
#include "common/columnedit.h"
#include "common/pagewidgets.h"
#include "mainwindow.h"
#include "projectdb/runbase.h"
#include "projectdb/fieldbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One labelled control of a page: its name (%1 is the period number), its column, for a
// drop-down list its items, and what it holds where its column is declared otherwise.
struct Field
{
    const char* label;
    const char* name;
    const char* column;
    QStringList items = {};
    std::optional<ColumnKind> kind = {};
    const char* heading = nullptr; // over the field's group, from this field on
    const char* title = nullptr;   // its name in messages where its label does not tell it apart
    QString (*check)(const QString&) = nullptr; // what its keyword reads, beyond its column
    int characters = 0; // what it takes where its column is declared too short
};

// A rank is a word up to SEVENTH, or a range of two ("FIRST-TENTH"); the columns are
// declared for three characters ("1ST").
constexpr int kRankCharacters = 16;

QString rankRange(const QString& text)
{
    return rankRefusal(text, true);
}

QString rank(const QString& text)
{
    return rankRefusal(text, false);
}

// The controls of each averaging-period page; the names of page 1 differ in places.
const Field kPeriodFields[] = {
    {.label = "Rank of Receptor Maxima", .name = "dbc%11", .column = "RECT%11",
     .heading = "Receptor Table Parameters", .title = "Rank of Receptor Maxima 1", .check = rankRange,
     .characters = kRankCharacters},
    {.label = "", .name = "dbc%12", .column = "RECT%12", .title = "Rank of Receptor Maxima 2", .check = rankRange,
     .characters = kRankCharacters},
    {.label = "", .name = "dbc%13", .column = "RECT%13", .title = "Rank of Receptor Maxima 3", .check = rankRange,
     .characters = kRankCharacters},
    {"Number of Maximum Values to Tabulate", "fmaxvals%1", "MAXT%1", {}, ColumnKind::Integer},
    {"Maximum File", "fmaxfile%1", "MAXFL%1NAM", {}, {}, "Requested Output Files"},
    {"Threshold", "fthr%1", "MAXFL%1THR"},
    {"Plot File", "fplotfil%1", "PLTFL%1NAM"},
    {.label = "High Value", .name = "dcphv%1", .column = "PLTFL%1HVL", .check = rank, .characters = kRankCharacters},
    {"Postprocessor File", "fpostfil%1", "PSTFL%1NAM"},
    {"Format", "dcpstform%1", "PSTFL%1FST", {"UNFORM", "PLOT"}},
    {"Toxx File", "ftoxxfil%1", "TOXXFL%1NAM"},
    {"Cutoff (g/m3)", "fcut%1", "TOXXFL%1CUT"},
    {"Rank File", "frankfil%1", "RANKFL%1NAM"},
    {"Number of Values", "fnumrank%1", "RANKFL%1CUT", {}, ColumnKind::Integer},
};

const Field kFirstPeriodFields[] = {
    {"Numeric Format", "dcnumfmt", "FILEFORM", {"FIX", "EXP"}},
    {"Maximum Daily", "fdmxfl1", "DMXFL1"},
    {"Daily Source Group", "mxdailygroup", "MAXDGRP"},
    {"Max by Season/HR", "fmshrfl1", "MSHRFL1"},
    {"HR Source Group", "mxbyhrgroup", "MAXDHRGRP"},
};

const QStringList kDebugOptions = {"MODEL", "PRIME", "METEOR", "DEPOS", "AREA",
                                   "PVMRM", "OLM",   "ARM",    "ARM2",  ""};

const Field kAuxiliaryFields[] = {
    {"Event File", "feventil", "EVENTFIL", {}, {}, "Specialized Files"},
    {"Event Option", "dcevoption", "EVENTOPT", {"SOCONT", "DETAIL"}},
    // The file the input's MULTYEAR line names; MULTYRFIL, kept in the schema, is read by nothing.
    {"Multi Year File", "fmultfil", "MULTYEAR"},
    {"Summary File", "fsummary", "SUMMFIL"},
    {"Innitialization File", "finitfil", "INITFILE", {}, {}, "Restart Files"},
    {"Save File", "fsavfil", "SAVEFILE"},
    {"Day Increment", "fsavinc", "DAYINC", {}, ColumnKind::Integer},
    {"Save File 2", "fsavfil2", "SAVEFILE2"},
    {"Debug File", "fdbgfl1", "DBGFL1", {}, {}, "Debug Files"},
    {.label = "Debug Option", .name = "dbdbgopt1", .column = "DBGOPT1", .items = kDebugOptions,
     .title = "Debug Option 1"},
    {"Debug File 2", "fdbgfl2", "DBGFL2"},
    {.label = "Debug Option", .name = "dbdbgopt2", .column = "DBGOPT2", .items = kDebugOptions,
     .title = "Debug Option 2"},
    {"Debug File 3", "fdbgfl3", "DBGFL3"},
    {.label = "Debug Option", .name = "dbdbgopt3", .column = "DBGOPT3", .items = kDebugOptions,
     .title = "Debug Option 3"},
    {"Error File", "ferrorfil", "ERRORFIL"},
};

// Adds the field's control to the sheet's form, bound to its column.
QWidget* addField(QWidget* sheet, FieldBinding& binding, const Field& field, int period)
{
    // Not arg(): "RECT%11" holds the placeholder %11, not %1 followed by 1.
    const auto numbered = [period](const char* text) {
        return QString(text).replace("%1", QString::number(period));
    };
    const QString name = numbered(field.name);
    const QString column = numbered(field.column);
    QWidget* control = nullptr;
    if (field.items.isEmpty()) {
        auto* edit = new ColumnEdit(column, sheet);
        binding.bind(edit, column, field.kind);
        control = edit;
    } else {
        auto* box = new QComboBox(sheet);
        box->setEditable(true);
        box->addItems(field.items);
        binding.bind(box, column);
        binding.takeOnlyItems(box);
        control = box;
    }
    control->setObjectName(name);
    if (field.title) {
        control->setAccessibleName(field.title);
    }
    if (const auto check = field.check) {
        binding.setCheck(control, [check](const QVariant& value) {
            return value.isNull() ? QString() : check(value.toString());
        });
    }
    if (field.characters > 0) {
        binding.setTextSize(control, field.characters);
    }
    if (field.heading) {
        formOfSheet(sheet)->addRow(headingLabel(field.heading, sheetContent(sheet)));
    }
    formOfSheet(sheet)->addRow(field.label, control);
    return control;
}

QCheckBox* addCheck(QWidget* sheet, FieldBinding& binding, const QString& caption,
                    const QString& name, const QString& column)
{
    auto* box = new QCheckBox(caption, sheet);
    box->setObjectName(name);
    binding.bind(box, column);
    formOfSheet(sheet)->addRow(box);
    return box;
}

} // namespace

ModelOutputPage::ModelOutputPage(QWidget* owner)
    : QWidget(owner)
    , binding(new FieldBinding(mainForm->Runbase->runCursor(), this))
{
    setWindowTitle("Model Output");
    binding->setPlace(this, "Output Specs");
    JvPageControl1 = new QTabWidget(this);
    ap1 = addFormSheet(JvPageControl1, "Averaging Period 1");
    ap2 = addFormSheet(JvPageControl1, "Averaging Period 2");
    ap3 = addFormSheet(JvPageControl1, "Averaging Period 3");
    aux = addFormSheet(JvPageControl1, "Auxiliary Files");
    buildPeriodPage(ap1, 1);
    buildPeriodPage(ap2, 2);
    buildPeriodPage(ap3, 3);
    buildAuxiliaryPage();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

void ModelOutputPage::buildPeriodPage(QWidget* sheet, int period)
{
    auto* selected = new ColumnEdit(QString("AVERTIME%1").arg(period), sheet);
    selected->setObjectName(QString("favgper%1").arg(period));
    // The period is chosen on the run control page.
    selected->setReadOnly(true);
    binding->bind(selected, selected->column());
    formOfSheet(sheet)->addRow("Selected Period", selected);
    for (const Field& field : kPeriodFields) {
        addField(sheet, *binding, field, period);
    }
    if (period != 1) {
        return;
    }
    sheet->findChild<QWidget*>("fmaxvals1")->setObjectName("fmaximvals1");
    for (const Field& field : kFirstPeriodFields) {
        addField(sheet, *binding, field, period);
    }
    addCheck(sheet, *binding, "No Headers on Output Files", "fnoheader", "NOHEADER");
    addCheck(sheet, *binding, "Output Day Table", "chkdayt1", "DAYT1");
}

void ModelOutputPage::buildAuxiliaryPage()
{
    for (const Field& field : kAuxiliaryFields) {
        addField(aux, *binding, field, 0);
    }
}

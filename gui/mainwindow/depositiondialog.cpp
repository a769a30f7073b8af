#include "depositiondialog.h"

#include "common/keyboardnavigation.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "projectdb/runbase.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Offers the categories of a column as a pick list; columns from firstOptional on also
// offer an empty entry. The list opens on the cell's category, or on none, and the cell takes
// only a category picked: a key that picks none (a "9", an "x") leaves it as it was.
class CategoryDelegate : public QStyledItemDelegate
{
public:
    CategoryDelegate(int categories, int firstOptional, QObject* parent)
        : QStyledItemDelegate(parent), categories(categories), firstOptional(firstOptional)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* box = new QComboBox(parent);
        for (int category = 1; category <= categories; ++category) {
            box->addItem(QString::number(category));
        }
        if (index.column() - firstColumn >= firstOptional) {
            box->addItem("");
        }
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        const QVariant stored = index.data(Qt::EditRole);
        box->setCurrentIndex(stored.isNull() ? -1 : box->findText(stored.toString().trimmed()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* box = static_cast<QComboBox*>(editor);
        if (box->currentIndex() < 0) {
            return;
        }
        const QString picked = box->currentText();
        const QVariant value = picked.isEmpty() ? QVariant() : QVariant(picked.toInt());
        if (value != index.data(Qt::EditRole)) {
            model->setData(index, value);
        }
    }

    int firstColumn = 0; // model column of the grid's first category column

private:
    int categories;
    int firstOptional;
};

// The categories AERMOD reads for a column (GDSEASON 1 to 5, GDLANUSE 1 to 9).
int categoryCount(const QString& column)
{
    return int(fieldRule(columnKey("depos", column)).maximum.value_or(1));
}

QStringList numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n) {
        names << prefix + QString::number(n);
    }
    return names;
}

QPlainTextEdit* legend(const QStringList& lines, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(lines.join('\n'), parent);
    memo->setEnabled(false);
    return memo;
}

} // namespace

DepositionDialog::DepositionDialog(RunBase& runbase, const QString& runId, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , runId(runId)
{
    setWindowTitle("Deposition Parameters");
    // What is typed is stored as it is typed: Escape keeps a value still being typed too.
    leaveOnEscapeInCells(*this);
    FormActivate(); // the grids take their columns from the opened view
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Removal Parameters", this));
    DBremoval = addGrid({"DA", "DW", "RCL", "HENRY"}, {"DA", "DW", "RCL", "HENRY"});
    layout->addWidget(DBremoval);

    layout->addWidget(new QLabel("Monthly Vegetation Category", this));
    DBGrid1 = addGrid(numbered("GDS", 12), {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                            "Aug", "Sep", "Oct", "Nov", "Dec"});
    auto* months = new CategoryDelegate(categoryCount("GDS1"), 2, DBGrid1);
    months->firstColumn = runbase.depos().fieldIndex("GDS1");
    DBGrid1->setItemDelegate(months);
    layout->addWidget(DBGrid1);
    layout->addWidget(legend({"1: Midsummer with lush vegetation",
                              "2: Autumn with unharvested cropland",
                              "3: Late autumn after frost and harvest, or winter with no snow",
                              "4: Winter with snow on ground",
                              "5: Transitional spring with partial green coverage or short annuals"},
                             this));

    layout->addWidget(new QLabel("Directional Land Use Category", this));
    DBGrid2 = addGrid(numbered("GDL", 36), numbered("", 36));
    auto* directions = new CategoryDelegate(categoryCount("GDL1"), 1, DBGrid2);
    directions->firstColumn = runbase.depos().fieldIndex("GDL1");
    DBGrid2->setItemDelegate(directions);
    layout->addWidget(DBGrid2);
    layout->addWidget(legend({"1 Urban land, no vegetation  ", "2 Agricultural land",
                              "3 Rangeland", "4 Forest", "5 Suburban areas, grassy",
                              "6 Suburban areas, forested", "7 Bodies of water",
                              "8 Barren land, mostly desert", "9 Non-forested wetlands"},
                             this));
}

QTableView* DepositionDialog::addGrid(const QStringList& columns, const QStringList& titles)
{
    auto* grid = new QTableView(this);
    grid->setModel(&runbase.depos());
    checkCells(grid);
    grid->verticalHeader()->hide();
    grids.push_back({grid, columns, titles});
    showColumns(grids.back());
    return grid;
}

// Opening the view resets every grid's columns, so each grid is given its own group again.
void DepositionDialog::showColumns(const GridColumns& group)
{
    QSqlTableModel& depos = runbase.depos();
    for (int column = 0; column < depos.columnCount(); ++column) {
        const int shown = group.columns.indexOf(depos.record().fieldName(column));
        group.grid->setColumnHidden(column, shown < 0);
        if (shown >= 0) {
            depos.setHeaderData(column, Qt::Horizontal, group.titles[shown]);
        }
    }
}

void DepositionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void DepositionDialog::FormActivate()
{
    runbase.OpenDepos(runId);
    for (const GridColumns& group : grids) {
        showColumns(group);
    }
}

// A value still being typed is kept, or refused with the dialog kept open; a post that fails
// keeps the dialog open with the edits, and says why.
void DepositionDialog::done(int result)
{
    if (!commitTypedTexts(this)) {
        return;
    }
    if (!FormClose()) {
        prompter().message(RunBase::driverText(runbase.depos().lastError()),
                           Prompter::Icon::Error);
        return;
    }
    QDialog::done(result);
}

bool DepositionDialog::FormClose()
{
    // A cell still in edit keeps its value: the open editor is committed first.
    if (QWidget* editor = focusWidget(); editor != nullptr) {
        editor->clearFocus();
    }
    return runbase.depos().submitAll();
}

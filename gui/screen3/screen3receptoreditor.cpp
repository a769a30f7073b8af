#include "screen3receptoreditor.h"

#include "common/fieldguard.h"
#include "common/gridtable.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "common/unsavededits.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/ruledfield.h"
#include "screen3window_core.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDesignRows = 12;

} // namespace

Screen3ReceptorEditor::Screen3ReceptorEditor(const QString& folder, const QString& listFile, QWidget* owner)
    : QDialog(owner), folder(folder)
{
    setWindowTitle("Receptor Data Entry");
    resize(391, 381);
    datagrid = newGridTable(this);
    // Rows are counted from the first below the titles, as Save names them.
    checkCells(datagrid, ruledColumns({screenValueKey("distance"), screenValueKey("height")}),
               [this](const QModelIndex& index) {
                   const QTableWidgetItem* heading = datagrid->item(0, index.column());
                   return (heading ? heading->text().trimmed() : QString()) + " of row "
                       + QString::number(index.row());
               });
    datagrid->horizontalHeader()->setDefaultSectionSize(100);
    datagrid->installEventFilter(this);
    bclear = new QPushButton("Clear", this);
    bopen = new QPushButton("Open", this);
    bsave = new QPushButton("Save", this);
    edfile = new QLineEdit(listFile, this);
    edfile->setAccessibleName("List File");
    takeRule(edfile, screenValueKey("listfile"));
    connect(bclear, &QPushButton::clicked, this, &Screen3ReceptorEditor::bclearClick);
    connect(bopen, &QPushButton::clicked, this, &Screen3ReceptorEditor::bopenClick);
    connect(bsave, &QPushButton::clicked, this, &Screen3ReceptorEditor::bsaveClick);
    auto* buttons = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{bclear, bopen, bsave, edfile}) {
        buttons->addWidget(widget);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(datagrid);
    layout->addLayout(buttons);
    FormShow();
}

void Screen3ReceptorEditor::FormShow()
{
    StringGrid empty(kDesignRows, QStringList(2));
    empty[0] = kReceptorHeader.split(',');
    showGrid(*datagrid, empty, 0);
    const QString path = QDir(folder).filePath(edfile->text());
    if (QFileInfo(path).isFile() && loadList(path)) {
        datagrid->item(0, 0)->setText("Distance (m)");
        datagrid->item(0, 1)->setText("Height (m)");
    }
    savedCells = gridOf(*datagrid);
}

bool Screen3ReceptorEditor::loadList(const QString& path)
{
    const std::optional<StringGrid> list = loadGridCsv(path);
    if (!list) {
        prompter().message(QDir::toNativeSeparators(path) + " could not be read.", Prompter::Icon::Error);
        return false;
    }
    // An empty file still leaves the header row.
    showGrid(*datagrid, list->isEmpty() ? StringGrid{{QString(), QString()}} : *list, 0);
    return true;
}

void Screen3ReceptorEditor::bsaveClick()
{
    saveList();
}

bool Screen3ReceptorEditor::saveList()
{
    const QString path = QDir(folder).filePath(receptorListName(edfile->text()));
    const auto place = [this](const QString& what) { return fieldPlace(datagrid, what); };
    if (const QString problem = receptorListProblem(gridOf(*datagrid), place); !problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Warning);
        return false;
    }
    if (const WriteResult written = saveGridCsv(path, gridOf(*datagrid)); !written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return false;
    }
    savedCells = gridOf(*datagrid);
    return true;
}

bool Screen3ReceptorEditor::hasUnsavedEdits() const
{
    return gridOf(*datagrid) != savedCells || isTypingNewValue(*datagrid);
}

void Screen3ReceptorEditor::reject()
{
    // No command has taken what is being typed: the question's Yes takes it first.
    const auto save = [this] { return commitTypedTexts(this) && saveList(); };
    if (!hasUnsavedEdits()
        || settleUnsavedEdits(fieldPlace(datagrid, "receptor list"), save, receptorListName(edfile->text()))) {
        QDialog::reject();
    }
}

void Screen3ReceptorEditor::bopenClick()
{
    Prompter::FileRequest request;
    request.caption = "Select the file to load";
    request.directory = folder;
    request.filter = "Input Files (*.csv)";
    if (const std::optional<QString> path = prompter().chooseFile(request)) {
        loadList(*path);
    }
}

void Screen3ReceptorEditor::bclearClick()
{
    if (!prompter().confirmDestructive("Do you want to permanently delete all entries?")) {
        return;
    }
    for (int row = 1; row < datagrid->rowCount(); ++row) {
        for (int column = 0; column < std::min(2, datagrid->columnCount()); ++column) {
            datagrid->setItem(row, column, new QTableWidgetItem());
        }
    }
}

bool Screen3ReceptorEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the last row adds an empty row below it.
    if (watched == datagrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (datagrid->currentRow() == datagrid->rowCount() - 1) {
                datagrid->insertRow(datagrid->rowCount());
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

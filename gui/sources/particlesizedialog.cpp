/*
 * Edits the particle size classes of one source in a grid, with the fine fraction and diameter
 * below it, and stores them only on Save. The constructor builds the controls, reads the stored
 * data and hands it to showData; SaveClick gathers it again through typedData and passes it to
 * saveParticleData. Inserted and deleted rows change just the grid until then, so Cancel has
 * nothing to undo. With a source key of 0 or less the dialog neither reads nor writes data.
 */
#include "particlesizedialog.h"

#include "particlesizedialog_core.h"

#include "common/deletequestion.h"
#include "common/fieldguard.h"
#include "common/prompter.h"
#include "common/rownavigator.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/ruledfield.h"
#include "projectdb/runbase.h"
#include "projectdb/gridcursor.h"
#include "projectdb/tablecursor.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using Button = RowNavigator::Button;

struct ParticleColumn
{
    const char* heading;
    int width;
};
// The order is shared by the rules given to checkCells, the texts in showData and the column
// numbers in typedData; a column moved here has to move there too, and kColumnCount must match.
const ParticleColumn kColumns[] = {{"Diameter", 79}, {"Mass Fraction", 96}, {"Density", 90}};
constexpr int kColumnCount = 3;

// The stored scavenging coefficients ride on a row's first cell: not shown, kept by a save.
constexpr int kScavengingRole = Qt::UserRole;

QString cellText(const QTableWidget& grid, int row, int column)
{
    // A cell that was never given an item has a null one and reads as empty.
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

ParticleSizeDialog::ParticleSizeDialog(RunBase& runbase, int runSrcId, TableCursor& sourceCursor,
                                       QWidget* owner)
    : QDialog(owner), runSrcId(runSrcId), runbase(runbase), sourceCursor(sourceCursor)
{
    setWindowTitle("Particulate Size Fractions");
    auto* source = new QLineEdit(sourceCursor.value("SRCID").toString(), this);
    source->setReadOnly(true);
    grid = new QTableWidget(0, kColumnCount, this);
    checkCells(grid, ruledColumns({"srcdeps.PDIAM", "srcdeps.PMASSF", "srcdeps.PDENS"}), [](const QModelIndex& index) {
        return "size class " + QString::number(index.row() + 1) + ", " + kColumns[index.column()].heading;
    });
    grid->verticalHeader()->setDefaultSectionSize(22);
    new GridCursor(grid, -1); // "-" deletes the size class highlighted
    for (int column = 0; column < kColumnCount; ++column) {
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(kColumns[column].heading));
        grid->setColumnWidth(column, kColumns[column].width);
    }
    DBNavigator1 = new RowNavigator(grid, {Button::First, Button::Prior, Button::Next, Button::Last,
                                          Button::Insert, Button::Delete},
                                   this);
    // Insert and Delete are carried out by the dialog itself, which answers false for them; the
    // moves get true and are left to the navigator.
    DBNavigator1->beforeAction = [this](Button button) { return DBNavigator1Click(int(button)); };
    ffinefract = new QLineEdit(this);
    ffinediam = new QLineEdit(this);
    takeRule(ffinefract, "source.FINEFRACT");
    takeRule(ffinediam, "source.FINEDIAM");
    auto* save = new QPushButton("Save", this);
    save->setToolTip("Save the particulate data for this source");
    auto* cancel = new QPushButton("Cancel", this);
    // Enter ends a field, as in the other source dialogs; it saves nothing.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &ParticleSizeDialog::SaveClick);
    connect(cancel, &QPushButton::clicked, this, &ParticleSizeDialog::CancelClick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Source", this), 0, 0);
    layout->addWidget(source, 0, 1);
    layout->addWidget(DBNavigator1, 1, 0, 1, 4);
    layout->addWidget(grid, 2, 0, 1, 4);
    layout->addWidget(new QLabel("Or Method_2", this), 3, 0, 1, 4);
    layout->addWidget(new QLabel("Fine Fraction", this), 4, 0);
    layout->addWidget(ffinefract, 4, 1);
    layout->addWidget(new QLabel("Diameter", this), 4, 2);
    layout->addWidget(ffinediam, 4, 3);
    layout->addWidget(save, 5, 2);
    layout->addWidget(cancel, 5, 3);
    resize(360, 360);

    if (runSrcId > 0) {
        QString error;
        const std::optional<ParticleData> stored = readParticleData(runbase.database(), runSrcId, error);
        if (!stored) {
            prompter().message(error, Prompter::Icon::Error);
        } else {
            showData(*stored);
        }
    }
    // Gives an empty grid one blank class to type into. Without a source key insertRow returns at
    // once and the grid stays empty.
    if (grid->rowCount() == 0) {
        insertRow();
    }
}

void ParticleSizeDialog::showData(const ParticleData& data)
{
    // The rows must exist before the items are set, as QTableWidget takes no item outside its
    // range.
    grid->setRowCount(int(data.classes.size()));
    for (int row = 0; row < data.classes.size(); ++row) {
        const ParticleClass& sizeClass = data.classes[row];
        const QString texts[] = {sizeClass.diameter, sizeClass.massFraction, sizeClass.density};
        for (int column = 0; column < kColumnCount; ++column) {
            grid->setItem(row, column, new QTableWidgetItem(texts[column]));
        }
        // Liquid comes first and ice second, the order in which typedData reads them back. Left
        // out here, the coefficients would be missing from the next save.
        grid->item(row, 0)->setData(kScavengingRole,
                                    QVariantList{sizeClass.liquidScavenging, sizeClass.iceScavenging});
    }
    ffinefract->setText(data.fineFraction);
    ffinediam->setText(data.fineDiameter);
}

ParticleData ParticleSizeDialog::typedData() const
{
    ParticleData data;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* first = grid->item(row, 0);
        // A row added by insertRow carries no list, so value(0) and value(1) give invalid variants
        // for its coefficients instead of reading out of range. Blank rows are passed on like the
        // others.
        const QVariantList scavenging =
            first ? first->data(kScavengingRole).toList() : QVariantList();
        data.classes << ParticleClass{cellText(*grid, row, 0), cellText(*grid, row, 1),
                                      cellText(*grid, row, 2), scavenging.value(0),
                                      scavenging.value(1)};
    }
    data.fineFraction = ffinefract->text();
    data.fineDiameter = ffinediam->text();
    return data;
}

// A row of the dialog only: a class reaches the run base with Save.
void ParticleSizeDialog::insertRow()
{
    if (runSrcId <= 0) {
        return;
    }
    // The new class goes to the end of the grid, wherever the current row is.
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int column = 0; column < kColumnCount; ++column) {
        grid->setItem(row, column, new QTableWidgetItem());
    }
    // The new class's diameter takes the keys that follow.
    grid->setCurrentCell(row, 0);
    grid->setFocus();
}

void ParticleSizeDialog::deleteRow()
{
    const int row = grid->currentRow();
    const QTableWidgetItem* diameter = row >= 0 ? grid->item(row, 0) : nullptr;
    const QString sizeClass = "size class " + QString::number(row + 1) + " (diameter "
        + (diameter ? diameter->text().trimmed() : QString()) + ") of source "
        + sourceCursor.value("SRCID").toString().trimmed();
    // With no current row the index is -1 and the question is not asked; the text built above is
    // then simply unused.
    if (row >= 0 && prompter().confirmDestructive(deleteQuestion(sizeClass))) {
        grid->removeRow(row);
        // After the removal the same index belongs to the class that followed: deleting row 1 of
        // four brings the old row 2 to it.
        DBNavigator1->moveTo(row);
    }
}

bool ParticleSizeDialog::DBNavigator1Click(int button)
{
    if (Button(button) == Button::Insert) {
        insertRow();
        return false;
    }
    if (Button(button) == Button::Delete) {
        deleteRow();
        return false;
    }
    return true;
}

void ParticleSizeDialog::SaveClick()
{
    // Without a source key there is no row to write to, so Save just closes the dialog.
    if (runSrcId <= 0) {
        accept();
        return;
    }
    const QString error = saveParticleData(runbase.database(), runSrcId, typedData());
    // A refused save leaves the dialog open with everything typed, and sourceCursor is not
    // touched.
    if (!error.isEmpty()) {
        prompter().message(fieldPlace(grid, {}) + ": " + error, Prompter::Icon::Error);
        return;
    }
    // The source list shows the stored pair; the page posted its edits before opening.
    sourceCursor.reselect();
    accept();
}

void ParticleSizeDialog::CancelClick()
{
    reject();
}

#include "particlesizedialog.h"

#include "common/rownavigator.h"
#include "common/prompter.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/runbase.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/tablecursor.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>

namespace {

using Button = RowNavigator::Button;

struct ParticleColumn
{
    const char* name;
    const char* heading;
    int width;
};
const ParticleColumn kColumns[] = {
    {"PDIAM", "Diameter", 79}, {"PMASSF", "Mass Fraction", 96}, {"PDENS", "Density", 90}};

} // namespace

ParticleSizeDialog::ParticleSizeDialog(RunBase& runbase, int runSrcId, TableCursor& sourceCursor,
                                       QWidget* owner)
    : QDialog(owner), runSrcId(runSrcId), runbase(runbase)
{
    setWindowTitle("Particulate Size Fractions");
    sourceFields = new FieldBinding(sourceCursor, this);
    auto* source = new QLineEdit(sourceCursor.value("SRCID").toString(), this);
    source->setReadOnly(true);
    grid = new QTableView(this);
    grid->setModel(&runbase.Srcdeps());
    checkCells(grid);
    grid->verticalHeader()->setDefaultSectionSize(22);
    DBNavigator1 = new RowNavigator(grid, {Button::First, Button::Prior, Button::Next, Button::Last,
                                          Button::Insert, Button::Delete},
                                   this);
    DBNavigator1->beforeAction = [this](Button button) { return DBNavigator1Click(int(button)); };
    ffinefract = new QLineEdit(this);
    ffinediam = new QLineEdit(this);
    sourceFields->bind(ffinefract, "FINEFRACT");
    sourceFields->bind(ffinediam, "FINEDIAM");
    auto* save = new QPushButton("Save", this);
    save->setToolTip("Save the particulate data for this source");
    auto* cancel = new QPushButton("Cancel", this);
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
        storedRows = readParticleRows(runbase.database(), runSrcId, error);
        if (!storedRows) {
            prompter().message(error, Prompter::Icon::Error);
        }
    }
    showRows();
    if (runbase.Srcdeps().rowCount() == 0) {
        insertRow();
    }
}

// The source's rows only; a key the code formats itself is all the filter holds.
void ParticleSizeDialog::showRows()
{
    QSqlTableModel& view = runbase.Srcdeps();
    if (view.tableName().isEmpty()) {
        view.setTable(view.objectName());
    }
    view.setFilter(QString("RUNSRCID = %1").arg(runSrcId));
    view.select();
    for (int column = 0; column < view.columnCount(); ++column) {
        grid->setColumnHidden(column, true);
    }
    for (const ParticleColumn& shown : kColumns) {
        const int column = view.fieldIndex(shown.name);
        grid->setColumnHidden(column, false);
        grid->setColumnWidth(column, shown.width);
        view.setHeaderData(column, Qt::Horizontal, shown.heading);
    }
}

void ParticleSizeDialog::insertRow()
{
    if (runSrcId <= 0) {
        return;
    }
    QSqlTableModel& view = runbase.Srcdeps();
    if (view.isDirty() && !view.submitAll()) {
        prompter().message(RunBase::driverText(view.lastError()), Prompter::Icon::Error);
        return;
    }
    const QString error = addParticleRow(runbase.database(), runSrcId);
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    showRows();
    DBNavigator1->moveTo(view.rowCount() - 1);
}

bool ParticleSizeDialog::DBNavigator1Click(int button)
{
    if (Button(button) != Button::Insert) {
        return true;
    }
    insertRow();
    return false;
}

void ParticleSizeDialog::SaveClick()
{
    QSqlTableModel& view = runbase.Srcdeps();
    QList<QVariantList> classes;
    for (int row = 0; row < view.rowCount(); ++row) {
        QVariantList values;
        for (const ParticleColumn& shown : kColumns) {
            values << view.data(view.index(row, view.fieldIndex(shown.name)));
        }
        classes << values;
    }
    if (const QString problem = partialParticleClasses(classes); !problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Error);
        return;
    }
    sourceFields->commit(ffinefract);
    sourceFields->commit(ffinediam);
    if ((view.isDirty() && !view.submitAll())
        || (sourceFields->cursor().table().isDirty() && !sourceFields->cursor().table().submitAll())) {
        prompter().message(RunBase::driverText(view.lastError()), Prompter::Icon::Error);
        return;
    }
    accept();
}

void ParticleSizeDialog::CancelClick()
{
    reject();
}

// Saved, the rows left all empty go: they would reach the input file as size classes of
// zeros. Closed otherwise, the source gets back what it had at opening.
void ParticleSizeDialog::done(int result)
{
    QSqlTableModel& view = runbase.Srcdeps();
    view.revertAll();
    QString error;
    if (result == QDialog::Accepted && runSrcId > 0) {
        error = removeEmptyParticleRows(runbase.database(), runSrcId);
    } else if (result != QDialog::Accepted) {
        QSqlTableModel& sources = sourceFields->cursor().table();
        sources.revertRow(sourceFields->cursor().row());
        if (storedRows) {
            error = restoreParticleRows(runbase.database(), runSrcId, *storedRows);
        }
    }
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
    }
    view.clear();
    QDialog::done(result);
}

#include "polygonvertexdialog.h"

#include "polygonvertexdialog_core.h"

#include "common/fieldguard.h"
#include "common/prompter.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

PolygonVertexDialog::PolygonVertexDialog(RunBase& runbase, int runSrcId, TableCursor& sourceCursor, QWidget* owner)
    : QDialog(owner), runbase(runbase), runSrcId(runSrcId)
{
    setWindowTitle("Vertices for Polygonal Source");
    auto* source = new QLineEdit(sourceCursor.value("SRCID").toString(), this);
    source->setEnabled(false);
    vertgrd = new QTableWidget(0, 2, this);
    vertgrd->setHorizontalHeaderLabels({"X (m)", "Y (m)"});
    checkCells(vertgrd, numberCell,
               [this](const QModelIndex& index) { return cellName(index.row(), index.column()); });
    vertgrd->setColumnWidth(0, 90);
    vertgrd->setColumnWidth(1, 90);
    vertgrd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* save = new QPushButton("Save", this);
    auto* cancel = new QPushButton("Cancel", this);
    connect(save, &QPushButton::clicked, this, &PolygonVertexDialog::bsaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Source", this), 0, 0);
    layout->addWidget(source, 0, 1);
    layout->addWidget(vertgrd, 1, 0, 1, 2);
    layout->addWidget(save, 2, 0);
    layout->addWidget(cancel, 2, 1);
    resize(260, 420);
}

// "vertex 3, X (m)": a cell as its refusal names it.
QString PolygonVertexDialog::cellName(int row, int column) const
{
    return "vertex " + QString::number(row + 1) + ", " + vertgrd->horizontalHeaderItem(column)->text();
}

void PolygonVertexDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!isLoaded) {
        isLoaded = true;
        FormActivate();
    }
}

void PolygonVertexDialog::FormActivate()
{
    if (vertexCount == 0) {
        return;
    }
    const QString problem = vertexCountProblem(vertexCount);
    if (!problem.isEmpty()) {
        prompter().message(problem, Prompter::Icon::Warning);
    }
    QString error;
    const std::optional<VertexTexts> texts =
        loadVertexRow(runbase.database(), runSrcId, vertexCount, error);
    if (!texts) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    vertgrd->setRowCount(int(texts->x.size()));
    for (int row = 0; row < texts->x.size(); ++row) {
        vertgrd->setItem(row, 0, new QTableWidgetItem(texts->x[row]));
        vertgrd->setItem(row, 1, new QTableWidgetItem(texts->y[row]));
    }
}

void PolygonVertexDialog::bsaveClick()
{
    if (vertexCount == 0) {
        accept();
        return;
    }
    VertexTexts texts;
    for (int row = 0; row < vertgrd->rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QTableWidgetItem* cell = vertgrd->item(row, column);
            (column == 0 ? texts.x : texts.y) << (cell ? cell->text() : QString());
        }
    }
    if (const std::optional<VertexRefusal> refused = vertexTextsRefusal(texts)) {
        vertgrd->setCurrentCell(refused->vertex, refused->axis);
        prompter().message(fieldPlace(vertgrd, cellName(refused->vertex, refused->axis)) + ": " + refused->refusal,
                           Prompter::Icon::Error);
        return;
    }
    const QString error = saveVertexRow(runbase.database(), runSrcId, texts);
    if (!error.isEmpty()) {
        prompter().message(error, Prompter::Icon::Error);
        return;
    }
    accept();
}

/*
 * Lists the vertices of a KML file in tables and hands them on to the functions that write the
 * boundary file, the building file and the run's sources. LoadKmlFile keeps the converted vertices
 * in one member, from which showVertices fills all four tables. The two file buttons save from
 * that member, while the run update reads the editable model-source table back. Columns are known
 * by position only, so the titles, the functions that make row texts and modelSources must keep
 * the same order.
 */
#include "kmlimportdialog.h"

#include "appstate/workingstate.h"
#include "buildings/buildingpage.h"
#include "common/fieldguard.h"
#include "common/prompter.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/columnrule.h"
#include "projectdb/ruledfield.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// A table of texts under fixed column titles; editable when asked.
class TextRowsModel : public QAbstractTableModel
{
public:
    TextRowsModel(QStringList titles, bool isEditable, QObject* parent)
        : QAbstractTableModel(parent)
        , titles(std::move(titles))
        , isEditable(isEditable)
    {
    }

    // The whole model is reset because the number of rows may change; the views then drop the
    // indexes and selection they held for the old rows.
    void setRows(std::vector<QStringList> next)
    {
        beginResetModel();
        rows = std::move(next);
        endResetModel();
    }

    // A row may be shorter than the titles, as the spare rows are: a missing column reads as an
    // empty text. The row itself must exist.
    QString cell(int row, int column) const { return rows[row].value(column); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A cell has no children, so a valid parent has no rows; Qt asks this of flat tables too.
        return parent.isValid() ? 0 : int(rows.size());
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(titles.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The edit role gives the same text as the display role, so an editor opens with what the
        // cell shows.
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            return {};
        }
        return cell(index.row(), index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole) {
            return {};
        }
        // Rows are numbered from 1, as in the place text that the cell check builds for its
        // messages.
        return orientation == Qt::Horizontal ? QVariant(titles.value(section)) : QVariant(section + 1);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        return isEditable ? flags | Qt::ItemIsEditable : flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!isEditable || role != Qt::EditRole || !index.isValid()) {
            return false;
        }
        QStringList& row = rows[index.row()];
        // Fills a short row up to the edited column: typing in column 3 of an empty spare row
        // first makes four empty texts, and the assignment below then has a place to write to.
        while (row.size() <= index.column()) {
            row << QString();
        }
        row[index.column()] = value.toString();
        // Tells the views that the cell changed; without it another view of the model would go on
        // showing the old text.
        emit dataChanged(index, index);
        return true;
    }

private:
    QStringList titles;
    bool isEditable;
    std::vector<QStringList> rows;
};

namespace {

// Empty rows after the model sources, for sources the user adds by hand.
constexpr int kSpareRows = 5;
// Counted from 0 in the titles of modelRows; the extra check on typed cells finds the vertex list
// by this number, so it must follow if columns move.
constexpr int kVerticesColumn = 9;

// The one loop serves three tables; the function passed in picks the columns and their order.
std::vector<QStringList> vertexTexts(const std::vector<VertexRow>& rows,
                                     QStringList (*columns)(const VertexRow&))
{
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    for (const VertexRow& row : rows) {
        texts.push_back(columns(row));
    }
    return texts;
}

// In the order of the titles given to sourceRows.
QStringList sourceColumns(const VertexRow& row)
{
    return {row.geometryType, row.name, QString::number(row.vertex), row.x, row.y};
}

// As sourceColumns without the geometry type, in the order of the titles of buildingRows.
QStringList buildingColumns(const VertexRow& row)
{
    return {row.name, QString::number(row.vertex), row.x, row.y};
}

// The boundary table shows no name, so boundaries from several placemarks follow each other and
// differ only by their point numbers starting again at 1.
QStringList boundaryColumns(const VertexRow& row)
{
    return {QString::number(row.vertex), row.x, row.y};
}

std::vector<QStringList> modelSourceTexts(const std::vector<ModelSourceRow>& sources)
{
    std::vector<QStringList> texts;
    for (const ModelSourceRow& s : sources) {
        texts.push_back({s.type, s.id, s.x, s.y, s.xEnd, s.yEnd, s.xLength, s.yLength, s.rotation, s.vertices});
    }
    // Appends empty rows: three sources give eight rows, and no sources give the five blank ones.
    texts.resize(texts.size() + kSpareRows);
    return texts;
}

} // namespace

KmlImportDialog::KmlImportDialog(RunBase& runbase, const WorkingState& state, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , state(state)
{
    setObjectName("geoproc");
    // Titled as the command that opens it: the form's name means nothing to a user.
    setWindowTitle("Import Map");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(662, 447);
    setStyleSheet("QDialog { background: white; }");
    // The place is passed as a function so that it names the run that is current when it is
    // called, not the one at the time the dialog was built. Without a run it gives an empty text.
    setFieldPlace(this, "Import Map", [this] {
        const QString run = runId().trimmed();
        return run.isEmpty() ? QString() : "run " + run;
    });

    auto* top = new QHBoxLayout;
    JvEdit1 = new QLineEdit(this);
    JvEdit1->setAccessibleName("KML File");
    takeRule(JvEdit1, "kml.FILE");
    JvHTButton1 = new QPushButton("Import KML File", this);
    labZone = new QLabel(this);
    top->addWidget(JvEdit1, 1);
    top->addWidget(JvHTButton1);
    top->addWidget(labZone);
    connect(JvHTButton1, &QPushButton::clicked, this, &KmlImportDialog::JvHTButton1Click);

    JvPageControl1 = new QTabWidget(this);
    sourceRows = new TextRowsModel({"Src Type", "Src ID", "Vertx No", "X", "Y"}, false, this);
    buildingRows = new TextRowsModel({"Bld Name", "Vertx No", "X", "Y"}, false, this);
    boundaryRows = new TextRowsModel({"Point #", "X", "Y"}, false, this);
    modelRows = new TextRowsModel({"Src Type", "Src ID", "X", "Y", "XE", "YE", "XLEN", "YLEN", "ROT", "VERTICES"},
                                  true, this);
    // The vertices of the sources are only looked at here, so this page gets no button; they reach
    // the run through the Model Sources page.
    srclist = addPage("Sources", sourceRows, nullptr, {});
    bldlist = addPage("Buildings", buildingRows, &btsave_buildings, "Save Building File");
    bndlist = addPage("Boundary", boundaryRows, &btsave_boundary, "Save Boundary File");
    msrclist = addPage("Model Sources", modelRows, &btupdate_run, "Update Run Data");
    // Each column of the model sources takes the rule of the source column it is stored in (a
    // line keeps its end point where an area keeps its sides). The vertices are numbers.
    checkCells(
        msrclist,
        ruledColumns({"source.SRCTP", "source.SRCID", "source.XS", "source.YS", "source.XLEN", "source.YLEN",
                      "source.XLEN", "source.YLEN", "source.ROTATION", "kml.VERTICES"}),
        [](const QModelIndex& index) {
            return "row " + QString::number(index.row() + 1) + ", "
                + index.model()->headerData(index.column(), Qt::Horizontal).toString();
        },
        [](const QModelIndex& index, const QString& typed) {
            return index.column() == kVerticesColumn ? numberListRefusal(typed) : QString();
        });
    // The three buttons are created by addPage, so they can be connected only after the pages
    // exist.
    connect(btsave_buildings, &QPushButton::clicked, this, &KmlImportDialog::btsave_buildingsClick);
    connect(btsave_boundary, &QPushButton::clicked, this, &KmlImportDialog::btsave_boundaryClick);
    connect(btupdate_run, &QPushButton::clicked, this, &KmlImportDialog::btupdate_runClick);
    // Sources can thus be typed by hand before any KML file is loaded.
    modelRows->setRows(modelSourceTexts({}));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(JvPageControl1, 1);
}

// Builds one tab with a table over rows. With a non-null button it also creates a push button
// under the table and stores it through that pointer, which is how the constructor fills its
// button members.
QTableView* KmlImportDialog::addPage(const QString& title, TextRowsModel* rows, QPushButton** button,
                                     const QString& caption)
{
    auto* page = new QWidget(JvPageControl1);
    auto* layout = new QVBoxLayout(page);
    auto* table = new QTableView(page);
    table->setModel(rows);
    table->horizontalHeader()->setDefaultSectionSize(100);
    table->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(table, 1);
    if (button) {
        *button = new QPushButton(caption, page);
        layout->addWidget(*button, 0, Qt::AlignLeft);
    }
    JvPageControl1->addTab(page, title);
    return table;
}

void KmlImportDialog::JvHTButton1Click()
{
    const std::optional<QString> path =
        prompter().chooseFile({Prompter::FileMode::Open, "Open", JvEdit1->text(), {}, {}});
    if (!path) {
        return;
    }
    LoadKmlFile(*path);
    // Set after the load whatever its outcome, so the next choice of a file starts from this path
    // even when the file could not be read.
    JvEdit1->setText(*path);
}

void KmlImportDialog::LoadKmlFile(const QString& path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Locks the dialog while the file is read. Both this and the wait cursor are undone before the
    // result is looked at, so the messages below appear over a usable dialog with the normal
    // cursor.
    setEnabled(false);
    std::vector<KmlEntry> entries;
    QString error;
    const bool isRead = ReadKmlEntries(path, entries, error);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!isRead) {
        prompter().message(error, Prompter::Icon::Error);
        // Leaves before vertices is assigned, which keeps the tables and what the save buttons
        // write in step with the last file that was read.
        return;
    }
    vertices = KmlVerticesOf(entries);
    // The tables are filled before the warnings, so the user sees what was imported while reading
    // what was not.
    showVertices();
    if (const QString notRead = kmlPlacemarksNotReadText(path, entries, vertices); !notRead.isEmpty()) {
        prompter().message(notRead, Prompter::Icon::Warning);
    }
    // Only a warning: the affected vertices are kept. The one arg fills both places marked %1.
    if (vertices.hasOtherZones) {
        prompter().message(QString("Some vertices lie outside UTM zone %1; every vertex was converted in zone %1.")
                               .arg(vertices.zone),
                           Prompter::Icon::Warning);
    }
}

void KmlImportDialog::showVertices()
{
    sourceRows->setRows(vertexTexts(vertices.sources, sourceColumns));
    buildingRows->setRows(vertexTexts(vertices.buildings, buildingColumns));
    boundaryRows->setRows(vertexTexts(vertices.boundary, boundaryColumns));
    // Derived anew from the source vertices, so rows typed or changed in the table before this
    // load are replaced.
    modelRows->setRows(modelSourceTexts(BuildModelSources(vertices.sources)));
    // Zone 0 means that no vertex was accepted, and the label is then left empty.
    labZone->setText(vertices.zone > 0 ? QString("UTM zone %1").arg(vertices.zone) : QString());
}

// Reads each row by column position into the members of ModelSourceRow. Untouched spare rows come
// along as rows of empty texts; they are not filtered out here.
std::vector<ModelSourceRow> KmlImportDialog::modelSources() const
{
    std::vector<ModelSourceRow> sources;
    for (int row = 0; row < modelRows->rowCount(); ++row) {
        const auto cell = [this, row](int column) { return modelRows->cell(row, column); };
        sources.push_back({cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7), cell(8), cell(9)});
    }
    return sources;
}

QString KmlImportDialog::runId() const
{
    // A run id left in the state after the run base was closed does not count.
    return state.connected ? state.currentRunId : QString();
}

void KmlImportDialog::btsave_boundaryClick()
{
    SaveBoundaryFile(state.projectDir, runId(), vertices.boundary);
}

void KmlImportDialog::btsave_buildingsClick()
{
    // The building page shows the new file instead of writing the tables it holds over it.
    if (SaveBuildingFile(state.projectDir, runId(), vertices.buildings) && buildingPage) {
        // Reached only when the file was written and a building page exists; after a failed save
        // the page keeps its tables.
        buildingPage->ClearBuildingTables();
        buildingPage->loadRunBuildings();
    }
}

void KmlImportDialog::btupdate_runClick()
{
    UpdateRunSources(runbase, runId(), state.sourceFilter, modelSources());
}

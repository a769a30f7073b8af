/*
 * Loads one scenario's report and plot files from sruns into sortable grids and exports the table
 * of the open page as CSV. The constructor makes the grids with empty models, then FormCreate
 * parses the report into a MaximaReport and fills them, and only then are cursors put on the two
 * ranked grids. Moving to a concentration cell there asks the same report for the sources' shares
 * in that year and rank, which fill the grid beside it. The report is therefore kept as long as
 * the dialog.
 */
#include "rankedmaximadialog.h"

#include "aermodinput/aermodinputwriter.h"
#include "common/pagewidgets.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "projectdb/gridcursor.h"
#include "scenariopage_core.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Cells that read as numbers sort as numbers, the others as text; blanks first.
QStandardItem* cellItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    // The sort key is stored beside the shown text, which keeps the report's spelling: "10.50"
    // sorts as 10.5, after "9", but still shows and exports as "10.50".
    item->setData(text.isEmpty() ? QVariant(-1e300) : isNumber ? QVariant(value) : QVariant(text.toLower()),
                  Qt::UserRole);
    item->setEditable(false);
    return item;
}

void fillGrid(QTableView* grid, const MaximaTable& table)
{
    auto* model = new QStandardItemModel(int(table.rows.size()), int(table.headings.size()), grid);
    model->setHorizontalHeaderLabels(table.headings);
    model->setSortRole(Qt::UserRole);
    for (int r = 0; r < int(table.rows.size()); ++r) {
        // Cells beyond the headings are dropped. A row that is too short leaves cells without an
        // item, which show as blank.
        for (int c = 0; c < table.rows[std::size_t(r)].size() && c < table.headings.size(); ++c) {
            model->setItem(r, c, cellItem(table.rows[std::size_t(r)][c]));
        }
    }
    // The old model is a child of the grid and would live as long as the grid does, one more for
    // each rank looked at. It is deleted only once the grid uses the new one.
    QAbstractItemModel* old = grid->model();
    grid->setModel(model);
    delete old;
}

QStringList fileLines(const QString& path)
{
    QStringList lines;
    readTextLines(path, lines);
    return lines;
}

} // namespace

RankedMaximaDialog::RankedMaximaDialog(const QString& projectDir, const QString& runFile, QWidget* owner)
    : QDialog(owner)
    , projectDir(projectDir)
    , runFile(runFile)
{
    setWindowTitle("Ranked Maxima");
    resize(900, 600);
    leftOut = noticeLabel(this);
    pages = new QTabWidget(this);
    // The order in which the pages are added here gives the tab indexes by which bexportClick
    // picks its grid and file ending.
    smgrid = addGrid(nullptr, "Source maxima");
    auto* hourly = new QSplitter;
    thgrid = addGrid(hourly, {});
    thapp = addGrid(hourly, {});
    pages->addTab(hourly, "Hourly maxima");
    auto* daily = new QSplitter;
    tdgrid = addGrid(daily, {});
    tdapp = addGrid(daily, {});
    pages->addTab(daily, "Daily maxima");
    rgrid1 = addGrid(nullptr, "Receptor 1hr maxima");
    rgrid24 = addGrid(nullptr, "Receptor 24hr maxima");
    bexport = new QPushButton("Export", this);
    done = new QPushButton("Done", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bexport);
    buttons->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(leftOut);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    connect(bexport, &QPushButton::clicked, this, &RankedMaximaDialog::bexportClick);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
    // Made over the grids' models: each cell highlighted, however it was reached, shows its
    // rank's contributions.
    for (QTableView* grid : {thgrid, tdgrid}) {
        auto* cells = new GridCursor(grid, -1, GridCursor::Follow::Cells);
        connect(cells, &GridCursor::currentChanged, this, [this, grid] {
            const QModelIndex cell = grid->currentIndex();
            if (cell.isValid()) {
                showContributions(grid, grid == thgrid ? thapp : tdapp, grid == thgrid, cell.column(), cell.row());
            }
        });
    }
}

RankedMaximaDialog::~RankedMaximaDialog() = default;

// With a name the grid becomes a page of its own, and addTab takes over the parentless widget;
// pages must exist by then. Without a name the grid belongs to the splitter passed in, which lays
// out its children by itself.
QTableView* RankedMaximaDialog::addGrid(QWidget* page, const QString& name)
{
    auto* grid = new QTableView(page);
    grid->setSortingEnabled(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers); // results: nothing typed is kept
    grid->verticalHeader()->setVisible(false);
    grid->setModel(new QStandardItemModel(grid));
    if (!name.isEmpty()) {
        pages->addTab(grid, name);
    }
    return grid;
}

void RankedMaximaDialog::FormCreate()
{
    const QString folder = QDir(projectDir).filePath("sruns");
    const QStringList lines = fileLines(QDir(folder).filePath(withExtension(runFile, ".out")));
    showNotice(leftOut, leftOutNoteOf(lines));
    report = std::make_unique<MaximaReport>(lines);
    for (const QString& message : report->messages()) {
        prompter().message(message);
    }
    fillGrid(smgrid, report->sourceMaxima());
    fillGrid(thgrid, report->hourlyMaxima());
    fillGrid(tdgrid, report->dailyMaxima());
    // Headings only: these two grids stay empty until a rank is chosen.
    fillGrid(thapp, {{"Src_ID", "Conc"}, {}});
    fillGrid(tdapp, {{"Src_ID", "Conc"}, {}});
    const QString base = QDir(folder).filePath(runFile);
    // The 1-hour file decides for both: when it is missing neither receptor grid is filled, and
    // they keep the empty models from addGrid.
    if (!QFileInfo(base + "_1.plf").isFile()) {
        prompter().message("Plot files are not available");
    } else {
        fillGrid(rgrid1, receptorMaxima(fileLines(base + "_1.plf")));
        fillGrid(rgrid24, receptorMaxima(fileLines(base + "_2.plf")));
    }
    pages->setCurrentIndex(0);
}

// The rank is read from the row's Rank cell, so a sorted grid shows the rank it names.
void RankedMaximaDialog::showContributions(QTableView* grid, QTableView* app, bool isHourly, int column, int row)
{
    // Column 0 is the rank, followed by concentration, date and receptor for each year, so only
    // columns 1, 4, 7 and so on lead to contributions. With years 1 to 3 present, column 7 gives
    // (7 - 1) / 3 + 1 = 3. A cell in another column leaves the contributions as they were.
    if (column < 1 || (column - 1) % 3 != 0 || !report) {
        return;
    }
    // Text that is no number becomes rank 0, for which the report returns a table without rows.
    const int rank = grid->model()->index(row, 0).data().toInt();
    fillGrid(app, report->contributions(isHourly, (column - 1) / 3 + 1, rank));
}

// The same lookup as the cursor makes, for a cell given by its numbers; the grid's current cell
// does not move.
void RankedMaximaDialog::thgridSelectCell(int column, int row)
{
    showContributions(thgrid, thapp, true, column, row);
}

void RankedMaximaDialog::tdgridSelectCell(int column, int row)
{
    showContributions(tdgrid, tdapp, false, column, row);
}

void RankedMaximaDialog::bexportClick()
{
    // Both arrays are indexed by the open tab and must keep the tab order. For the hourly and
    // daily pages they name the ranked grid, so the contributions beside it are not exported.
    const QTableView* grids[] = {smgrid, thgrid, tdgrid, rgrid1, rgrid24};
    const char* endings[] = {"_smax.csv", "_hmax.csv", "_dmax.csv", "_r1max.csv", "_r24max.csv"};
    const int page = pages->currentIndex();
    const QString path =
        QDir(projectDir).filePath("sruns/" + fileNamePart(runFile) + QString::fromLatin1(endings[page]));
    const QString shown = "sruns/" + QFileInfo(path).fileName();
    if (QFileInfo::exists(path)
        && !prompter().confirmDestructive(shown + " exists already.\nOverwrite it?\nYes replaces it by this "
                                          "table; No keeps it and exports nothing.")) {
        return;
    }
    const WriteResult written = writeTextFile(path, csvLines(tableOf(grids[page])), LineEnd::CrLf);
    prompter().message(written.ok ? QDir::toNativeSeparators(path) + " has been created" : written.error);
}

MaximaTable tableOf(const QTableView* grid)
{
    const QAbstractItemModel* model = grid->model();
    MaximaTable table;
    for (int c = 0; c < model->columnCount(); ++c) {
        table.headings << model->headerData(c, Qt::Horizontal).toString();
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c) {
            // This reads the shown text, not the sort key. A cell without an item gives an empty
            // string, so each row has one cell per heading.
            row << model->index(r, c).data().toString();
        }
        table.rows.push_back(row);
    }
    return table;
}

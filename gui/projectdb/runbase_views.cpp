// RunBase: the models of the views, their openers and the hooks other subsystems install.

#include "runbase.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>

#include "textfields.h"
#include "tablecursor.h"
#include "transactionguard.h"
#include "wholetablemodel.h"

namespace {

// The object name keeps the table's name while the model itself starts without a table, so
// building a view reads nothing; openTable later compares the two. Edits stay in the model until
// they are submitted.
std::unique_ptr<QSqlTableModel> tableView(const QSqlDatabase& database, const char* table)
{
    auto view = std::make_unique<WholeTableModel>(nullptr, database);
    view->setObjectName(table);
    view->setEditStrategy(QSqlTableModel::OnManualSubmit);
    return view;
}

// A run id as cotab stores it: the run number right-aligned with blanks ("%5d").
bool isRunIdText(const QString& runId)
{
    // Accepts "    7" and "12345", refuses "" and "7a". A quote cannot pass, which is what lets
    // the callers paste the id between quotes in a filter.
    static const QRegularExpression kRunId("^ *[0-9]+$");
    return kRunId.match(runId).hasMatch();
}

// A source-type condition: terms srctp = '<type>' of the ten types, joined by or/and, in
// parentheses or not. Anything else could change the statement it goes into.
bool isSourceTypeFilter(const QString& filter)
{
    // Built on the first call because kSourceTypes is defined further down: a constant set up at
    // load at this point would join a list not yet filled.
    static const QRegularExpression kTerm(
        "\\bsrctp\\s*=\\s*'(" + kSourceTypes.join('|') + ")'",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kJoin("\\b(or|and)\\b",
                                          QRegularExpression::CaseInsensitiveOption);
    // Blanks and parentheses are all that may be left once terms and joins are gone:
    // "(srctp='POINT' or srctp='AREA')" leaves only parentheses and blanks and passes,
    // "srctp='POINT' or 1=1" leaves "1=1" and fails.
    static const QRegularExpression kRest("^[\\s()]*$");
    QString rest = filter;
    // Without this a filter of bare parentheses or a lone "or" would pass the last check.
    if (!rest.contains(kTerm)) {
        return false;
    }
    rest.remove(kTerm).remove(kJoin);
    return kRest.match(rest).hasMatch();
}

} // namespace

// Delphi date-times are days since 1899-12-30; stored texts are ISO dates.
QDateTime ReadDateTime(const QVariant& value)
{
    // A text that reads as a number counts as a day number too. 1.5 days are 129600000 ms, noon on
    // 1899-12-31.
    bool isNumber = false;
    const double days = value.toDouble(&isNumber);
    if (isNumber) {
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(days * 86400000.0));
    }
    // Trimming comes first, or a trailing blank would turn into a T as well. A text that is no ISO
    // date gives an invalid date-time.
    QString text = value.toString().trimmed();
    text.replace(' ', 'T');
    return QDateTime::fromString(text, Qt::ISODate);
}

// isSourceTypeFilter puts these names unescaped into its pattern, so they must stay plain letters,
// and a type missing here is refused as a filter.
const QStringList kSourceTypes = {"POINT",    "POINTCAP", "POINTHOR", "VOLUME", "AREA",
                                  "AREAPOLY", "AREACIRC", "OPENPIT",  "LINE",   "BUOYLINE"};

// One model per view, not per table: Source and Stack both read source, fdqScenarioSources and
// fdqScenStack both read scenstack, each with its own filter, rows and pending edits. A plant.
// prefix names a table of the database attached under that name.
struct RunBase::Views
{
    explicit Views(const QSqlDatabase& db)
        : Cotab(tableView(db, "cotab"))
        , Source(tableView(db, "source"))
        , Srchour(tableView(db, "srchour"))
        , Srcdeps(tableView(db, "srcdeps"))
        , Srcverts(tableView(db, "srcverts"))
        , Stack(tableView(db, "source"))
        , Build(tableView(db, "build"))
        , Tier(tableView(db, "tier"))
        , Corner(tableView(db, "corner"))
        , depos(tableView(db, "depos"))
        , Grids(tableView(db, "grids"))
        , fdqMRuns(tableView(db, "mrun"))
        , fdqScenarioSources(tableView(db, "scenstack"))
        , fdqScenStack(tableView(db, "scenstack"))
        , fdqMCruns(tableView(db, "mcrun"))
        , fdqSerSources(tableView(db, "mcstack"))
        , Plant(tableView(db, "plant.plant"))
        , Psource(tableView(db, "plant.source"))
        , Pbuild(tableView(db, "plant.build"))
        , inv_emiss(tableView(db, "plant.inv_emiss"))
        , inv_map(tableView(db, "plant.inv_map"))
        , bckval(tableView(db, "plant.bckval"))
        , fdq2_Plant(std::make_unique<QSqlQueryModel>())
        , FdqEISEmiss(std::make_unique<QSqlQueryModel>())
        , runCursor(std::make_unique<TableCursor>(*Cotab, "RUNID"))
    {
    }

    // closeViews walks this list, so a view left out would keep its rows and query when the others
    // are cleared.
    std::vector<QSqlQueryModel*> all() const
    {
        return {Cotab.get(),     Source.get(),   Srchour.get(),   Srcdeps.get(),
                Srcverts.get(),  Stack.get(),    Build.get(),     Tier.get(),
                Corner.get(),    depos.get(),    Grids.get(),     fdqMRuns.get(),
                fdqScenarioSources.get(),        fdqScenStack.get(), fdqMCruns.get(),
                fdqSerSources.get(), Plant.get(), Psource.get(),  Pbuild.get(),
                inv_emiss.get(), inv_map.get(),  bckval.get(),    fdq2_Plant.get(),
                FdqEISEmiss.get()};
    }

    std::unique_ptr<QSqlTableModel> Cotab, Source, Srchour, Srcdeps, Srcverts, Stack, Build,
        Tier, Corner, depos, Grids, fdqMRuns, fdqScenarioSources, fdqScenStack, fdqMCruns,
        fdqSerSources, Plant, Psource, Pbuild, inv_emiss, inv_map, bckval;
    std::unique_ptr<QSqlQueryModel> fdq2_Plant, FdqEISEmiss;
    std::unique_ptr<TableCursor> runCursor; // after the models: it goes first
};

namespace {

// Gives each RunBase its own connection names, since Qt replaces a connection when its name is
// added again. There is no lock, so two threads must not build a RunBase at once.
int nextConnection = 0;

} // namespace

// Here, where the views are a complete type.
RunBase::RunBase()
    : connectionName(QString("maincon%1").arg(++nextConnection))
    , eisConnectionName(QString("eiscon%1").arg(nextConnection))
{
    // The initialisers above rely on connectionName being initialised first: it raises the counter
    // and the other reads it, so the first base gets maincon1 and eiscon1.
    QSqlDatabase::addDatabase("QSQLITE", connectionName);
    QSqlDatabase::addDatabase("QSQLITE", eisConnectionName);
    createViews();
}

RunBase::~RunBase()
{
    // Qt wants no handle or query left on a connection when its name is removed, so both are
    // closed, then the models go, then the names.
    close();
    eisDatabase().close();
    views.reset(); // the models hold the connections
    QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase::removeDatabase(eisConnectionName);
}

QSqlTableModel& RunBase::Cotab() const { return *views->Cotab; }
QSqlTableModel& RunBase::Source() const { return *views->Source; }
QSqlTableModel& RunBase::Srchour() const { return *views->Srchour; }
QSqlTableModel& RunBase::Srcdeps() const { return *views->Srcdeps; }
QSqlTableModel& RunBase::Srcverts() const { return *views->Srcverts; }
QSqlTableModel& RunBase::Stack() const { return *views->Stack; }
QSqlTableModel& RunBase::Build() const { return *views->Build; }
QSqlTableModel& RunBase::Tier() const { return *views->Tier; }
QSqlTableModel& RunBase::Corner() const { return *views->Corner; }
QSqlTableModel& RunBase::depos() const { return *views->depos; }
QSqlTableModel& RunBase::Grids() const { return *views->Grids; }
QSqlTableModel& RunBase::fdqMRuns() const { return *views->fdqMRuns; }
QSqlTableModel& RunBase::fdqScenarioSources() const { return *views->fdqScenarioSources; }
QSqlTableModel& RunBase::fdqScenStack() const { return *views->fdqScenStack; }
QSqlTableModel& RunBase::fdqMCruns() const { return *views->fdqMCruns; }
QSqlTableModel& RunBase::fdqSerSources() const { return *views->fdqSerSources; }
QSqlTableModel& RunBase::Plant() const { return *views->Plant; }
QSqlTableModel& RunBase::Psource() const { return *views->Psource; }
QSqlTableModel& RunBase::Pbuild() const { return *views->Pbuild; }
QSqlTableModel& RunBase::inv_emiss() const { return *views->inv_emiss; }
QSqlTableModel& RunBase::inv_map() const { return *views->inv_map; }
QSqlTableModel& RunBase::bckval() const { return *views->bckval; }
QSqlQueryModel& RunBase::fdq2_Plant() const { return *views->fdq2_Plant; }
QSqlQueryModel& RunBase::FdqEISEmiss() const { return *views->FdqEISEmiss; }
TableCursor& RunBase::runCursor() const { return *views->runCursor; }

void RunBase::createViews()
{
    // Each model is also the context object of its connections, so they end with it. The
    // before-signals hand over the record by reference, which is how GridsBeforePost can still
    // change what is written.
    views = std::make_unique<Views>(database());
    QObject::connect(&Cotab(), &QSqlTableModel::beforeInsert, &Cotab(),
                     [this](QSqlRecord&) { CotabBeforePost(); });
    QObject::connect(&Cotab(), &QSqlTableModel::beforeUpdate, &Cotab(),
                     [this](int, QSqlRecord&) { CotabBeforePost(); });
    QObject::connect(&Grids(), &QSqlTableModel::beforeInsert, &Grids(),
                     [this](QSqlRecord& record) { GridsBeforePost(record); });
    QObject::connect(&Grids(), &QSqlTableModel::beforeUpdate, &Grids(),
                     [this](int, QSqlRecord& record) { GridsBeforePost(record); });
    QObject::connect(&Grids(), &QSqlTableModel::modelReset, &Grids(),
                     [this] { DsGridsUpdateData(); });
}

void RunBase::closeViews()
{
    for (QSqlQueryModel* view : views->all()) {
        view->clear();
    }
}

bool RunBase::openView(QSqlTableModel& view)
{
    return openTable(view, {}, {});
}

bool RunBase::openTable(QSqlTableModel& view, const QString& filter, const QString& sortColumn)
{
    // Setting the table empties the view first; a view re-read on its own table goes straight
    // from its old rows to its new ones, so a cursor on it keeps its row by key.
    if (view.tableName() != view.objectName()) {
        view.setTable(view.objectName());
    }
    view.setFilter(filter);
    // fieldIndex knows the columns only after setTable. A sort column of -1 means no ORDER BY,
    // which is also what an unknown name yields.
    view.setSort(sortColumn.isEmpty() ? -1 : view.fieldIndex(sortColumn), Qt::AscendingOrder);
    return reselect(view);
}

bool RunBase::reselect(QSqlTableModel& view)
{
    return view.select() || fail(driverText(view.lastError()));
}

QSqlRecord RunBase::currentRun() const
{
    return runCursor().record();
}

bool RunBase::OpenRunSources(const QString& runId, const QString& filter)
{
    // With an empty id there is nothing to open: no message, and the view keeps the rows it had.
    if (runId.isEmpty()) {
        return false;
    }
    if (!isRunIdText(runId) || (!filter.isEmpty() && !isSourceTypeFilter(filter))) {
        return fail("Refused source selection: " + runId + " / " + filter);
    }
    // Blanks in the id are part of the key: run 7 gives RUNID='    7', and '7' alone would not
    // match it. With a filter it may read RUNID='    7' AND (srctp='AREA').
    QString condition = "RUNID='" + runId + "'";
    if (!filter.isEmpty()) {
        condition += " AND " + filter;
    }
    return openTable(Stack(), condition, "SRCID");
}

bool RunBase::OpenScenarioRuns(const QString& runId)
{
    return openRunRows(fdqMRuns(), "MRUNRUNID", runId, "mrunID");
}

bool RunBase::OpenMCRuns(const QString& runId)
{
    return openRunRows(fdqMCruns(), "MCRUNRUNID", runId, "mcrunID");
}

bool RunBase::OpenDepos(const QString& runId)
{
    return openRunRows(depos(), "RUNID", runId, "RUNID");
}

bool RunBase::openRunRows(QSqlTableModel& view, const QString& runColumn, const QString& runId,
                          const QString& sortColumn)
{
    if (runId.isEmpty()) {
        return false;
    }
    if (!isRunIdText(runId)) {
        return fail("Refused run id: " + runId);
    }
    return openTable(view, runColumn + "='" + runId + "'", sortColumn);
}

bool RunBase::OpenScenarioSources(int mrunId)
{
    return openKeyRows(fdqScenarioSources(), "sstackMRUNID", mrunId);
}

bool RunBase::OpenMCRunSources(int mcrunId)
{
    return openKeyRows(fdqSerSources(), "mcstackMCRUNID", mcrunId);
}

// The rows of one key; a key of 0 or less empties the view.
bool RunBase::openKeyRows(QSqlTableModel& view, const QString& keyColumn, int key)
{
    // The keys are autoincrement numbers starting at 1, so no row is missed. After clear the view
    // has no columns either, until a positive key opens it again.
    if (key <= 0) {
        view.clear();
        return true;
    }
    return openTable(view, QString("%1 = %2").arg(keyColumn).arg(key), {});
}

bool RunBase::OpenCorner()
{
    // The tier is asked for once, when opening: after another tier is chosen the corners stay
    // those of the old one until this is called again.
    return openTable(Corner(), textCondition("trec", CornerBeforeOpen()), "crec");
}

bool RunBase::OpenTier(const QString& brec)
{
    return openTable(Tier(), textCondition("brec", brec), "trec");
}

// column = '<value>' with the driver's own literal: a model filter cannot bind, and building
// and tier names come from files.
QString RunBase::textCondition(const QString& column, const QString& value) const
{
    // The field's type decides how formatValue writes the value: as text, a'b comes out as 'a''b'.
    // The column name is pasted in as given.
    QSqlField field(column, QMetaType(QMetaType::QString));
    field.setValue(value);
    return column + " = " + database().driver()->formatValue(field);
}

bool RunBase::IsMultiBaseRun()
{
    return IsMultiBaseRun(currentRun());
}

bool RunBase::HasSuccessfulRun()
{
    return HasSuccessfulRun(currentRun());
}

bool RunBase::IsMultiBaseRun(const QSqlRecord& run)
{
    const QString pollutant = run.value("POLLUTID").toString();
    return (pollutant == "MULTI" && HasSuccessfulRun(run)) || pollutant == "MULTIU";
}

bool RunBase::IsBaseRunUpdate(const QSqlRecord& run)
{
    // Stricter than IsMultiBaseRun for MULTIU, which here needs a recorded run too. That date is
    // not held against 2010 for MULTIU: one of 2005 gives true, while MULTI with 2005 gives false.
    return !run.isEmpty() && !IsEmptyOrNull(run.value("LastSuccessfulRun").toString()) && IsMultiBaseRun(run);
}

bool RunBase::HasSuccessfulRun(const QSqlRecord& run)
{
    if (run.isEmpty()) {
        return false;
    }
    const QVariant value = run.value("LastSuccessfulRun");
    if (IsEmptyOrNull(value.toString())) {
        return false;
    }
    // A date that cannot be read is invalid and sorts below all valid ones, so it counts as no
    // success, as does midnight of 2010-01-01 itself.
    return ReadDateTime(value) > QDateTime(QDate(2010, 1, 1), QTime(0, 0));
}

// ---- Hooks ------------------------------------------------------------------------------

void RunBase::CotabBeforePost()
{
    if (!isOpen()) {
        database().open();
    }
}

QString RunBase::CornerBeforeOpen()
{
    return currentTier ? currentTier() : QString();
}

void RunBase::GridsBeforePost(QSqlRecord& record)
{
    // Runs on inserts and updates, so an edited receptor also moves to the current grid. The model
    // writes only fields marked as generated; without the mark an update could leave grid_id out.
    if (currentGridId) {
        record.setValue("grid_id", currentGridId());
        record.setGenerated("grid_id", true);
    }
}

void RunBase::DsGridsUpdateData()
{
    // A cleared view (closing the base) has no table and nothing to report.
    if (!showTotalReceptors || !isOpen() || Grids().tableName().isEmpty()) {
        return;
    }
    // Counts in the database with the view's own filter, so rows not yet submitted are left out.
    QSqlQuery query(database());
    const QString filter = Grids().filter();
    if (query.exec("SELECT COUNT(*) FROM grids" + (filter.isEmpty() ? "" : " WHERE " + filter))
        && query.next()) {
        showTotalReceptors("Total Receptors = " + query.value(0).toString());
    }
}

bool RunBase::AppendGrids(const QVector<GridPoint>& points)
{
    const auto bound = [](const std::optional<double>& value) {
        return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
    };
    // Read once, so the points of one call share an id. These rows bypass the model, so
    // GridsBeforePost does not see them.
    const QString gridId = currentGridId ? currentGridId() : QString();
    TransactionGuard guard(database());
    QSqlQuery insert(database());
    if (!insert.prepare("INSERT INTO grids (grid_id, x, y, z, h, f) VALUES (?, ?, ?, ?, ?, ?)")) {
        return failWithMessage(driverText(insert.lastError()), driverText(insert.lastError()));
    }
    for (const GridPoint& point : points) {
        const QVariant values[] = {gridId, point.x, point.y, bound(point.z), bound(point.h),
                                   bound(point.f)};
        for (int i = 0; i < 6; ++i) {
            insert.bindValue(i, values[i]);
        }
        if (!insert.exec()) {
            return failWithMessage(driverText(insert.lastError()), driverText(insert.lastError()));
        }
    }
    if (!guard.commit()) {
        return failWithMessage(guard.error(), guard.error());
    }
    // A view without a table stays closed; an open one is re-read, and that reset also brings the
    // total up to date.
    return Grids().tableName().isEmpty() || reselect(Grids());
}

// ---- Inventory connection ------------------------------------------------------------------

bool RunBase::openEisBase(const QString& file)
{
    QSqlDatabase eis = eisDatabase();
    // File name and options take effect at the next open, so the old connection is closed first.
    // Read-only also makes a missing file an error instead of a new empty base.
    eis.close();
    eis.setDatabaseName(file);
    eis.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!eis.open()) {
        return fail(driverText(eis.lastError()));
    }
    return true;
}

QSqlDatabase RunBase::eisDatabase() const
{
    return QSqlDatabase::database(eisConnectionName, false);
}

bool RunBase::OpenEISEmiss()
{
    // setQuery runs the query at once, so openEisBase has to come first; the outcome shows only in
    // lastError.
    FdqEISEmiss().setQuery("select species_id,cas,recmedid,recmedtp,emiss from scenemiss",
                           eisDatabase());
    if (FdqEISEmiss().lastError().isValid()) {
        return fail(driverText(FdqEISEmiss().lastError()));
    }
    return true;
}

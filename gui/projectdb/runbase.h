#pragma once
// The data module: the one connection to the current run base with the plant base attached
// as schema "plant", one model per view the forms show, and the SQL services the other
// subsystems call. All SQL goes through it or through units handed its connection.
// Failures are shown through the prompter with the program's texts and kept in lastError().

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
class QDateTime;
class QSqlError;
class QSqlQueryModel;
class QSqlRecord;
class QSqlTableModel;
class QVariant;
class TableCursor;

// The ten source types, as stored in source.SRCTP.
extern const QStringList kSourceTypes;

// A stored date-time: an ISO text ("2024-05-01 13:00:00") or a number of days since
// 1899-12-30, as older run bases hold them. Invalid when it is neither.
QDateTime ReadDateTime(const QVariant& value);

// A discrete receptor point of table grids; an absent height stays NULL.
struct GridPoint
{
    double x = 0;
    double y = 0;
    std::optional<double> z;
    std::optional<double> h;
    std::optional<double> f;
};

class RunBase
{
public:
    RunBase();
    ~RunBase();
    RunBase(const RunBase&) = delete;
    RunBase& operator=(const RunBase&) = delete;

    // Folder of the run bases and of plant.s3db (the main window's databaseDir).
    void setDatabaseDir(const QString& dir) { databaseFolder = dir; }
    QString databaseDir() const { return databaseFolder; }

    // Connects <databaseDir>/<name>.s3db (creating an empty file when missing), foreign keys
    // on. An open connection is closed first.
    bool open(const QString& name);
    // Closes every view, detaches the plant base and disconnects.
    void close();
    bool isOpen() const;
    // The run base's name (file name without ".s3db"); empty when none is connected.
    QString databaseName() const;
    // The connection (fdcRunBase) for prepared queries of other units.
    QSqlDatabase database() const;
    // Its SQLite handle, for what Qt has no call for (online backup); null when closed.
    sqlite3* nativeHandle() const;
    // The driver's text of the last failure.
    QString lastError() const { return lastErrorText; }
    // The database's own failure text, without Qt's addition.
    static QString driverText(const QSqlError& error);

    // Schema: creating, verifying and upgrading both bases.
    bool RunBaseExists(const QString& name) const;
    bool CreateRunBase(const QString& name);
    bool VerifyRunBase(const QString& name);
    static bool SameTableSet(const QStringList& first, const QStringList& second);
    bool CreateRunBaseTables(const QString& name);
    bool CreatePlantBaseTables(const QString& schema);
    // schema "AER" (run base) or "Plant" (plant base); the table name exactly.
    bool TableExists(const QString& schema, const QString& table);
    // Adds whichever of cotab's newer columns are missing, by name, in one transaction.
    bool UpgradeCotab(int requiredVersion);
    // infodb.ModBaseVersion of the first row; 0 when there is no table, row or value.
    int ReadModBaseVersion();

    // SQL services.
    // Runs a fixed script text (several statements allowed); never pass values in it.
    bool ExecuteSQL(const QString& sql);
    bool IsPlantAttached();
    bool AttachPlant();
    bool DetachPlant();
    // The source key RUNSRCID, or -1.
    int GetRunSrcId(const QString& runId, const QString& srcId);
    // Deletes every row of one of the two bases' tables ("plant.<table>" for the plant base).
    bool ClearTable(const QString& table);
    // Deletes the source and its emission factors, particle data and vertices, all or none.
    bool DeleteSource(int runSrcId);
    // The current run (the current row of Cotab) is a MULTI base run with a recorded
    // successful run, or a MULTIU run.
    bool IsMultiBaseRun();
    // The current run's LastSuccessfulRun is later than 2010-01-01, the "never run" mark.
    bool HasSuccessfulRun();
    // The same tests on a cotab row read by other means.
    static bool IsMultiBaseRun(const QSqlRecord& run);
    static bool HasSuccessfulRun(const QSqlRecord& run);
    // The run's next input is an update of its base file (MULTIU): a multi base run with a
    // recorded run. The input writer writes only the picked sources then, and the run's
    // launch replaces only theirs in the base file: both decide by this rule.
    static bool IsBaseRunUpdate(const QSqlRecord& run);

    // Views: one model per view the forms show or edit, named after its table. Table models
    // submit manually. Filters hold only text this module formats or checks itself.
    QSqlTableModel& Cotab() const;
    QSqlTableModel& Source() const;
    QSqlTableModel& Srchour() const;
    QSqlTableModel& Srcdeps() const;
    QSqlTableModel& Srcverts() const;
    QSqlTableModel& Stack() const;
    QSqlTableModel& Build() const;
    QSqlTableModel& Tier() const;
    QSqlTableModel& Corner() const;
    QSqlTableModel& depos() const;
    QSqlTableModel& Grids() const;
    QSqlTableModel& fdqMRuns() const;
    QSqlTableModel& fdqScenarioSources() const;
    QSqlTableModel& fdqScenStack() const;
    QSqlTableModel& fdqMCruns() const;
    QSqlTableModel& fdqSerSources() const;
    QSqlTableModel& Plant() const;
    QSqlTableModel& Psource() const;
    QSqlTableModel& Pbuild() const;
    QSqlTableModel& inv_emiss() const;
    QSqlTableModel& inv_map() const;
    QSqlTableModel& bckval() const;
    QSqlQueryModel& fdq2_Plant() const;
    QSqlQueryModel& FdqEISEmiss() const;

    // Selects all rows of a view's table (its object name), without filter. A table view
    // reads every row whenever it selects, so its rowCount() is its exact total.
    bool openView(QSqlTableModel& view);
    // The current run: the cursor on Cotab that every run page follows.
    TableCursor& runCursor() const;
    // The current run's row of Cotab; an empty record when there is none.
    QSqlRecord currentRun() const;

    // Reopens Stack on the run's sources ordered by SRCID, optionally filtered by source
    // type (" srctp = 'POINT'", or such terms joined by or/and in parentheses). An empty run
    // id changes nothing; a run id or filter of another form is refused.
    bool OpenRunSources(const QString& runId, const QString& filter);
    bool OpenScenarioRuns(const QString& runId);
    // A scenario-run id of 0 or less empties the view.
    bool OpenScenarioSources(int mrunId);
    bool OpenMCRuns(const QString& runId);
    // Opens depos on the run's row(s).
    bool OpenDepos(const QString& runId);
    bool OpenMCRunSources(int mcrunId);
    // Opens Corner on the tier that currentTier() names, ordered by crec.
    bool OpenCorner();
    // Opens Tier on the tiers of one building, ordered by trec.
    bool OpenTier(const QString& brec);

    // Adds receptor points to grids in one transaction, each stamped with currentGridId()
    // as a point posted through Grids is, then reselects Grids. Thousands of rows through
    // the model's own insertRecord take minutes.
    bool AppendGrids(const QVector<GridPoint>& points);

    // Hooks of other subsystems. currentTier names the tier whose corners Corner shows;
    // currentGridId is stamped on every receptor point posted through Grids;
    // showTotalReceptors receives "Total Receptors = <n>" when Grids changes.
    std::function<QString()> currentTier;
    std::function<QString()> currentGridId;
    std::function<void(const QString&)> showTotalReceptors;

    // The read-only inventory connection (fdcEISBase).
    bool openEisBase(const QString& file);
    QSqlDatabase eisDatabase() const;
    bool OpenEISEmiss();

    // Import of source records from an AERMOD input file, into table source.
    // The stored type of the source; empty when either id is empty or there is no such source.
    QString GetSourceType(const QString& runId, const QString& srcId);
    bool InsertSourceLocation(const QString& runId, const QString& srcId, const QString& srcType,
                              const QString& x, const QString& y, const QString& z,
                              const QString& x2, const QString& y2);
    // kind: a source type (SRCPARAM) or URBAN, EMISFACT, METHOD2, NO2RATIO, NVERTS, DEPOS,
    // OLMGRP, PSDGRP, SRCGRP; p holds the record's parameters P1..P6 (missing ones empty).
    bool ApplySourceKeyword(const QString& runId, const QString& srcId, const QString& kind,
                            const QStringList& p);
    // Sets MEMISS to 1.0 for area-like sources with no total rate but a rate per unit area.
    bool NormalizeAreaEmissions(const QString& runId);

private:
    struct Views;
    void createViews();
    void closeViews();
    void CotabBeforePost();
    QString CornerBeforeOpen();
    void GridsBeforePost(QSqlRecord& record);
    void DsGridsUpdateData();
    bool openTable(QSqlTableModel& view, const QString& filter, const QString& sortColumn);
    QString textCondition(const QString& column, const QString& value) const;
    bool reselect(QSqlTableModel& view);
    bool openRunRows(QSqlTableModel& view, const QString& runColumn, const QString& runId,
                     const QString& sortColumn);
    bool openKeyRows(QSqlTableModel& view, const QString& keyColumn, int key);
    struct SourceUpdate;
    std::optional<SourceUpdate> sourceUpdate(const QString& runId, const QString& srcId,
                                             const QString& kind, const QStringList& p);
    std::optional<double> areaTotalRate(const QString& runId, const QString& srcId,
                                        const QString& kind, const QStringList& p);
    bool tooManyVertices(int vertices);
    std::optional<double> polygonArea(const QString& runId, const QString& srcId, int vertices);

    bool runScript(const QString& sql);
    bool fail(const QString& errorText);
    bool failWithMessage(const QString& message, const QString& errorText = {});
    std::optional<QStringList> tableNames(const QString& schema);
    // The columns of a main-schema table, none when it is missing; nothing on a query failure.
    std::optional<QStringList> columnNames(const QString& table);
    bool stampVersion();
    bool watchChanges();

    QString databaseFolder;
    QString connectionName;
    QString eisConnectionName;
    QString lastErrorText;
    std::unique_ptr<Views> views;
};

#include "runlifecycle.h"

#include "aermodinput/aermodinputwriter.h"
#include "buildings/buildingpage_core.h"
#include "runs/runpage_core.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/textfilewriter.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"
#include "projectdb/runbaseschema.h"
#include "projectdb/transactionguard.h"
#include "sources/sourcecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString errorOf(const QSqlQuery& query)
{
    return RunBase::driverText(query.lastError());
}

// Runs one statement with its values bound in order; the database's text on failure.
QString execute(const QSqlDatabase& database, const QString& statement,
                const QVariantList& values)
{
    QSqlQuery query(database);
    if (!query.prepare(statement)) {
        return errorOf(query);
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    return query.exec() ? QString() : errorOf(query);
}

// Runs statements in order, each with the same values, until one fails.
QString executeAll(const QSqlDatabase& database, const QStringList& statements,
                   const QVariantList& values)
{
    for (const QString& statement : statements) {
        if (QString error = execute(database, statement, values); !error.isEmpty()) {
            return error;
        }
    }
    return {};
}

QString folderText(QString path)
{
    path.replace('\\', '/');
    return QDir::cleanPath(path);
}

// The columns a copy leaves alone: the run's identity and titles, its pollutant (a copy of a
// MULTI run would otherwise be a base run without its base file), its event, restart, debug
// and error files and options, the files of its own that the copy gets under its own id, its
// output files and its run history. MODEL is set apart.
const QStringList& notCopiedColumns()
{
    static const QStringList kColumns = [] {
        QStringList columns = {"RUNID",     "RUNFILE",   "TITLEONE",  "TITLETWO",  "POLLUTID",
                               "HALFLIFE",  "DCAYCOEFF", "EVENTFIL",  "SAVEFILE",  "INITFILE",
                               "SAVEFILE2", "BASEFILE",  "EVENTOPT",  "DEBUGOPT",  "ERRORFIL",
                               "GDCFILNAM", "GDPFILNAM", "GDPSOURCE", "BOUNDFIL",  "BUILDINGFL",
                               "RGRIDFIL",  "MODEL",     "LastRunStart", "LastRunEnd",
                               "LastSuccessfulRun", "LastSuccessfulModel", "MULTYRFIL"};
        for (int i = 1; i <= 3; ++i) {
            for (const char* pattern : {"MAXFL%1NAM", "MAXFL%1THR", "PLTFL%1NAM", "PLTFL%1HVL",
                                        "PSTFL%1NAM", "PSTFL%1FST", "TOXXFL%1NAM", "TOXXFL%1CUT",
                                        "RANKFL%1NAM", "RANKFL%1CUT", "DMXFL%1", "MSHRFL%1",
                                        "DBGFL%1"}) {
                columns << QString(pattern).arg(i);
            }
        }
        return columns;
    }();
    return kColumns;
}

QString depositionColumns()
{
    QStringList columns = {"DA", "DW", "RCL", "HENRY"};
    for (int i = 1; i <= 12; ++i) {
        columns << QString("GDS%1").arg(i);
    }
    for (int i = 1; i <= 36; ++i) {
        columns << QString("GDL%1").arg(i);
    }
    return columns.join(',');
}

// Deletes the run's sources with their emission-factor, particle and vertex rows.
QString deleteRunSources(const QSqlDatabase& database, const QString& runId)
{
    return executeAll(
        database,
        {"DELETE FROM srchour WHERE RUNSRCID IN (SELECT RUNSRCID FROM source WHERE RUNID = ?)",
         "DELETE FROM srcdeps WHERE RUNSRCID IN (SELECT RUNSRCID FROM source WHERE RUNID = ?)",
         "DELETE FROM srcverts WHERE RUNSRCID IN (SELECT RUNSRCID FROM source WHERE RUNID = ?)",
         "DELETE FROM srcbuild WHERE RUNSRCID IN (SELECT RUNSRCID FROM source WHERE RUNID = ?)",
         "DELETE FROM srcgroup WHERE RUNID = ?"},
        {runId});
}

// A file of the copied run and the name it gets under the new run.
struct RunFile
{
    const char* column;
    const char* suffix; // after the new run's id
};

const RunFile kReceptorFiles[] = {{"GDCFILNAM", "dca.dca"},
                                  {"GDPFILNAM", "dpl.dpl"},
                                  {"BOUNDFIL", "bnd.bnd"},
                                  {"RGRIDFIL", "reg.reg"}};

using FileCopies = std::vector<std::pair<QString, QString>>; // stored names: from, to

// Gives the new run its own names for the copied run's receptor files; the files to copy
// once the names are committed are added to copies.
QString nameRunFiles(const QSqlDatabase& database, const RunCopy& copy, FileCopies& copies)
{
    QSqlQuery query(database);
    query.prepare("SELECT GDCFILNAM, GDPFILNAM, GDPSOURCE, BOUNDFIL, RGRIDFIL "
                  "FROM cotab WHERE RUNID = ?");
    query.addBindValue(copy.fromRunId);
    if (!query.exec()) {
        return errorOf(query);
    }
    if (!query.next()) {
        return {};
    }
    const QSqlRecord from = query.record();
    query.finish();
    const QString id = runFileId(copy.toRunId);
    const auto rename = [&](const QString& column, const QString& newName,
                            const QString& extraSet, const QVariantList& extraValues) {
        copies.emplace_back(from.value(column).toString(), newName);
        return execute(database, "UPDATE cotab SET " + column + " = ?" + extraSet + " WHERE RUNID = ?",
                       QVariantList{newName} + extraValues + QVariantList{copy.toRunId});
    };
    for (const RunFile& file : kReceptorFiles) {
        if (IsEmptyOrNull(from.value(file.column).toString())) {
            continue;
        }
        const bool withSource = QString(file.column) == "GDPFILNAM";
        const QString error =
            rename(file.column, "rec\\" + id + file.suffix, withSource ? ", GDPSOURCE = ?" : "",
                   withSource ? QVariantList{from.value("GDPSOURCE")} : QVariantList{});
        if (!error.isEmpty()) {
            return error;
        }
    }
    return {};
}

// The copied run's buildings made the new run's: BUILDINGFL names the new run's own file.
QString nameBuildings(const QSqlDatabase& database, const RunCopy& copy, BuildingsCopy& buildings)
{
    QSqlQuery query(database);
    query.prepare("SELECT BUILDINGFL FROM cotab WHERE RUNID = ?");
    query.addBindValue(copy.fromRunId);
    if (!query.exec()) {
        return errorOf(query);
    }
    const QString buildingFl = query.next() ? query.value(0).toString() : QString();
    query.finish();
    buildings = buildingsForCopy(database, copy.projectDir, copy.fromRunId, buildingFl, copy.toRunId);
    return execute(database, "UPDATE cotab SET BUILDINGFL = ? WHERE RUNID = ?",
                   {buildings.buildingFl.isEmpty() ? QVariant() : QVariant(buildings.buildingFl), copy.toRunId});
}

// The files AERMOD writes under names the copied options give (MULTYEAR holds the save file
// only). The copy keeps them under names of its own: run, it would otherwise overwrite the
// copied run's files.
const char* const kWrittenControlFiles[] = {"SUMMFIL", "MULTYEAR"};

// The name in its folder with the new run's name in place of the copied run's where it is
// named for it (runs\base.err becomes runs\new.err), else before it (runs\new_model.dbg).
QString ownWrittenName(const QString& name, const QString& fromStem, const QString& toStem)
{
    const qsizetype start = std::max(name.lastIndexOf('\\'), name.lastIndexOf('/')) + 1;
    const QString file = name.mid(start);
    // "a" names a.err and a_1.sav, not aermod.err.
    const bool isNamedForRun = !fromStem.isEmpty() && file.startsWith(fromStem, Qt::CaseInsensitive)
        && (file.size() == fromStem.size() || !file.at(fromStem.size()).isLetterOrNumber());
    return name.left(start) + toStem + (isNamedForRun ? file.mid(fromStem.size()) : "_" + file);
}

// One read of the new run's row, with the copied run's run file beside it, and one update.
QString nameWrittenControlFiles(const QSqlDatabase& database, const RunCopy& copy)
{
    const QStringList columns(std::begin(kWrittenControlFiles), std::end(kWrittenControlFiles));
    QSqlQuery query(database);
    query.prepare("SELECT f.RUNFILE, t.RUNFILE, t." + columns.join(", t.")
                  + " FROM cotab t, cotab f WHERE t.RUNID = ? AND f.RUNID = ?");
    query.addBindValue(copy.toRunId);
    query.addBindValue(copy.fromRunId);
    if (!query.exec()) {
        return errorOf(query);
    }
    if (!query.next()) {
        return {};
    }
    const auto stemOf = [&query](int column) {
        return QFileInfo(folderText(query.value(column).toString())).completeBaseName();
    };
    const QString fromStem = stemOf(0);
    const QString toStem = stemOf(1);
    QStringList assignments;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i) {
        if (const QString name = query.value(2 + i).toString().trimmed(); !IsEmptyOrNull(name)) {
            assignments << columns[i] + " = ?";
            values << ownWrittenName(name, fromStem, toStem);
        }
    }
    query.finish();
    return assignments.isEmpty()
        ? QString()
        : execute(database, "UPDATE cotab SET " + assignments.join(", ") + " WHERE RUNID = ?",
                  values + QVariantList{copy.toRunId});
}

// A failed copy is not reported: the new run keeps the name and its user sees the file
// missing where the run's pages show it. A source that already bears the new name (left by
// a deleted run of this RUNID) stays as the copy.
void copyRunFiles(const QString& projectDir, const FileCopies& copies)
{
    for (const auto& [from, to] : copies) {
        const QString source = nativePath(projectDir, from);
        const QString target = nativePath(projectDir, to);
        // A file a deleted run left under the new name is no copy of this run's file.
        if (!copyReplacing(source, target).ok && !QFileInfo::exists(source)) {
            removeFile(target);
        }
    }
}

} // namespace

QString formatRunId(int runNumber)
{
    return QString("%1").arg(runNumber, 5);
}

std::optional<QString> placeRunFile(const QString& runFileName, const QString& projectDir)
{
    const int cut = runFileName.lastIndexOf(QRegularExpression("[\\\\/]"));
    QString file = cut < 0 ? runFileName : runFileName.mid(cut + 1);
    if (cut >= 0) {
        const QString folder = folderText(runFileName.left(cut));
        const QString project = folderText(projectDir);
        if (folder.compare(project, Qt::CaseInsensitive) != 0
            && folder.compare(project + "/runs", Qt::CaseInsensitive) != 0) {
            return std::nullopt;
        }
    }
    const int dot = file.lastIndexOf('.');
    if (dot < 0) {
        file += ".inp";
    } else if (file.mid(dot) != ".inp") {
        file = file.left(dot) + ".inp";
    }
    return "runs\\" + file;
}

QString runFileInUse(const QSqlDatabase& database, const QString& runFile, bool& inUse)
{
    QSqlQuery query(database);
    query.prepare("SELECT COUNT(*) FROM cotab WHERE RUNFILE = ? OR EVENTFIL = ?");
    query.addBindValue(runFile);
    query.addBindValue(runFile);
    if (!query.exec() || !query.next()) {
        return errorOf(query);
    }
    inUse = query.value(0).toInt() > 0;
    return {};
}

namespace {

QString besideWithExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    return info.path() + '/' + info.completeBaseName() + extension;
}

} // namespace

bool hasRunOutput(const QString& projectDir, const QString& runFile)
{
    return QFileInfo::exists(besideWithExtension(nativePath(projectDir, runFile), ".out"));
}

QStringList resetRunFiles(const QString& projectDir, const QString& runFile, const QString& baseFile, bool isLocked)
{
    QStringList paths;
    if (isLocked && !IsEmptyOrNull(runFile)) {
        paths << nativePath(projectDir, runFile);
    }
    if (!IsEmptyOrNull(baseFile)) {
        paths << baseRunFiles(nativePath(projectDir, baseFile));
    }
    return presentFiles(projectDir, paths);
}

QString runOutputBackupQuestion(const QString& projectDir, const QString& runFile)
{
    const QString backup = withExtension(runFile, ".bao");
    return backupQuestion("output", shownPath(withExtension(runFile, ".out")), shownPath(backup),
                          QFileInfo::exists(nativePath(projectDir, backup)), "moves", "deletes it");
}

QString clearRunFile(const QString& projectDir, const QString& runFile, bool keepOutput)
{
    const QString input = nativePath(projectDir, runFile);
    if (const WriteResult removed = removeFile(input); !removed.ok) {
        return removed.error;
    }
    const QString output = besideWithExtension(input, ".out");
    if (keepOutput && QFileInfo::exists(output)) {
        if (const WriteResult moved = moveReplacing(output, besideWithExtension(input, ".bao")); !moved.ok) {
            // The user asked for a backup: never discard the output it would have kept.
            return "The present output file could not be backed up and was kept: " + output + "\n" + moved.error;
        }
    }
    return removeFile(output).error;
}

QString createRun(const QSqlDatabase& database, const NewRun& run, QString& runId)
{
    TransactionGuard guard(database);
    if (!guard.isActive()) {
        return guard.error();
    }
    QSqlQuery query(database);
    if (!query.exec("SELECT max(RUNID) FROM cotab") || !query.next()) {
        return errorOf(query);
    }
    const QString largest = query.value(0).toString();
    query.finish();
    int largestNumber = IsEmptyOrNull(largest) ? 0 : largest.trimmed().toInt();
    for (const QString& held : run.heldRunIds) {
        largestNumber = std::max(largestNumber, held.trimmed().toInt());
    }
    const QString newRunId = formatRunId(largestNumber + 1);
    const QString error = execute(
        database,
        "INSERT INTO cotab (RUNID, RUNFILE, MODEL, EMILBL, CONLBL, DEPLBL, EMIFAC, EMIFACD, "
        "MODELODFAULT, MODELOCONC, AVERTIME1, TERRHGTS, FLAGPOLE, BASEFILE, PLANT) "
        "VALUES (?, ?, ?, 'G/S', 'MICROGRAMS/M**3', 'GRAMS/M**2', 1000000, 3600, 1, 1, '1', 'ELEV', "
        "0, '', ?)",
        {newRunId, run.runFile, run.modelVersion, run.plantId});
    if (!error.isEmpty()) {
        return error;
    }
    if (!guard.commit()) {
        return guard.error();
    }
    runId = newRunId;
    return {};
}

QString heldRunRefusal(const QList<RunHold>& holds, const QString& runId, const QString& action)
{
    for (const RunHold& hold : holds) {
        if (hold.runId == runId) {
            return "Run " + runId + " cannot be " + action + " while " + hold.work
                + " is in progress. Wait until it has ended.";
        }
    }
    return {};
}

QString finishNewRun(const QSqlDatabase& database, const QString& runId, const QString& plantId)
{
    return execute(database,
                   "UPDATE cotab SET PLANT = ?, LastRunStart = NULL, LastRunEnd = NULL, "
                   "LastSuccessfulRun = NULL, LastSuccessfulModel = NULL WHERE RUNID = ?",
                   {plantId, runId});
}

const QStringList& copiedRunColumns()
{
    static const QStringList kColumns = [] {
        QStringList columns;
        for (const QString& column : cotabColumns()) {
            if (!notCopiedColumns().contains(column)) {
                columns << column;
            }
        }
        return columns;
    }();
    return kColumns;
}

QString CopyRunRecord(const QSqlDatabase& database, const QString& fromRunId,
                      const QString& toRunId)
{
    QSqlQuery query(database);
    if (!query.prepare("SELECT MODEL," + copiedRunColumns().join(',')
                       + " FROM cotab WHERE RUNID = ?")) {
        return "Error :" + errorOf(query);
    }
    query.addBindValue(fromRunId);
    if (!query.exec()) {
        return "Error :" + errorOf(query);
    }
    if (!query.next()) {
        return "Could not retrieve the record to copy";
    }
    QStringList assignments = {"MODEL = 'A21112'"};
    QVariantList values;
    for (const QString& column : copiedRunColumns()) {
        const QVariant value = query.value(column);
        // An empty value keeps what the new run holds, its default or NULL.
        if (!value.toString().isEmpty()) {
            assignments << column + " = ?";
            values << value;
        }
    }
    query.finish();
    return execute(database,
                   "UPDATE cotab SET " + assignments.join(", ") + " WHERE RUNID = ?",
                   values << toRunId);
}

namespace {

// The kept lines of an imported input file but those of result files, which a copy does not
// take, as it takes none of the run's own result files.
QString copyKeptLines(const QSqlDatabase& database, const RunCopy& copy)
{
    const QStringList results = keptResultFileKeywords();
    QVariantList values{copy.toRunId, copy.fromRunId};
    for (const QString& keyword : results) {
        values << keyword;
    }
    const QStringList marks(results.size(), "?");
    return execute(database,
                   "INSERT INTO keyline (RUNID,PATHWAY,KEYWORD,PARAMS,FILENAME,TAIL) "
                   "SELECT ?,PATHWAY,KEYWORD,PARAMS,FILENAME,TAIL FROM keyline WHERE RUNID = ? "
                   "AND NOT (PATHWAY = 'OU' AND KEYWORD IN (" + marks.join(',') + ")) ORDER BY KEYLINEID",
                   values);
}

} // namespace

RunCopyReport copyRun(const QSqlDatabase& database, const RunCopy& copy)
{
    RunCopyReport report;
    TransactionGuard guard(database);
    if (!guard.isActive()) {
        report.error = guard.error();
        return report;
    }
    report.optionsError = CopyRunRecord(database, copy.fromRunId, copy.toRunId);
    if (!report.optionsError.isEmpty()) {
        return report;
    }
    // Rows left under this RUNID by a run deleted in an older version would join the copy.
    report.error = deleteRunSources(database, copy.toRunId);
    for (const char* statement : {"DELETE FROM source WHERE RUNID = ?", "DELETE FROM keyline WHERE RUNID = ?"}) {
        if (report.error.isEmpty()) {
            report.error = execute(database, statement, {copy.toRunId});
        }
    }
    if (!report.error.isEmpty()) {
        return report;
    }
    for (const QString& sourceId : copy.sourceIds) {
        const QString error = copySource(database, copy.toRunId, copy.fromRunId, sourceId,
                                         sourceId, {}, SourceCopyMode::Import);
        if (!error.isEmpty()) {
            report.sourceErrors << error;
        }
    }
    FileCopies files;
    BuildingsCopy buildings;
    report.error = nameRunFiles(database, copy, files);
    if (report.error.isEmpty()) {
        report.error = nameBuildings(database, copy, buildings);
    }
    if (report.error.isEmpty()) {
        report.error = nameWrittenControlFiles(database, copy);
    }
    if (report.error.isEmpty()) {
        report.error = execute(database,
                               "INSERT INTO depos (RUNID," + depositionColumns() + ") SELECT ?,"
                                   + depositionColumns() + " FROM depos WHERE RUNID = ? LIMIT 1",
                               {copy.toRunId, copy.fromRunId});
    }
    // An imported input file's lines and further groups go with the run; a member the copy
    // lacks is left out when the input is written.
    if (report.error.isEmpty()) {
        report.error = copyKeptLines(database, copy);
    }
    if (report.error.isEmpty()) {
        report.error = execute(database,
                               "INSERT INTO srcgroup (RUNID,GRPID,MEMBER) SELECT ?,GRPID,MEMBER FROM "
                               "srcgroup WHERE RUNID = ? ORDER BY SRCGROUPID",
                               {copy.toRunId, copy.fromRunId});
    }
    if (report.error.isEmpty()) {
        report.error = finishNewRun(database, copy.toRunId, copy.plantId);
    }
    if (report.error.isEmpty() && !guard.commit()) {
        report.error = guard.error();
    }
    if (report.error.isEmpty()) {
        copyRunFiles(copy.projectDir, files);
        report.buildingError = buildings.error;
        const QString error = writeBuildingsCopy(copy.projectDir, copy.toRunId, buildings);
        if (!error.isEmpty()) {
            report.buildingError = "The buildings could not be written for the new run: " + error;
        }
    }
    return report;
}

QString deleteRun(const QSqlDatabase& database, const QString& runId)
{
    TransactionGuard guard(database);
    if (!guard.isActive()) {
        return guard.error();
    }
    QString error = deleteRunSources(database, runId);
    if (error.isEmpty()) {
        // Scenario and multi-chemical rows go too: a later run gets this RUNID again and
        // would inherit them.
        error = executeAll(
            database,
            {"DELETE FROM scenstack WHERE sstackMRUNID IN "
             "(SELECT mrunID FROM mrun WHERE mrunRunID = ?)",
             "DELETE FROM depos WHERE RUNID = ?", "DELETE FROM keyline WHERE RUNID = ?",
             "DELETE FROM source WHERE RUNID = ?",
             "DELETE FROM mrun WHERE mrunRunID = ?",
             "DELETE FROM mcstack WHERE mcstackMCRUNID IN "
             "(SELECT mcrunID FROM mcrun WHERE mcrunRunID = ?)",
             "DELETE FROM mcrun WHERE mcrunRunID = ?", "DELETE FROM cotab WHERE RUNID = ?"},
            {runId});
    }
    if (!error.isEmpty()) {
        return error;
    }
    return guard.commit() ? QString() : guard.error();
}

QString markRunNotRun(const QSqlDatabase& database, const QString& runId)
{
    return execute(database, "UPDATE cotab SET LastSuccessfulRun = '2010-01-01 00:00:00' "
                             "WHERE RUNID = ?",
                   {runId});
}

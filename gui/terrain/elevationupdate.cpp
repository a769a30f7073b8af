/*
 * Carries AERMAP's results back into the project database and the receptor files. For sources, the
 * location lines of one output file are picked out and handed one by one to a SourceUpdate inside
 * a single transaction. For receptors, the whole output is parsed first, the Cartesian results
 * replace the "outgrid" points, and an index is then read back from table grids to rewrite the
 * receptor files, so the store has to come before the index. Discrete polar results skip the
 * database and go from the parser straight to the polar files. Both entry points report success
 * and failure alike as status lines.
 */
#include "elevationupdate.h"

#include "aermapinputwriter.h"
#include "aermapjob.h"
#include "buildings/receptorfile.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "met/aermetjob.h"
#include "projectdb/textfields.h"
#include "projectdb/transactionguard.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>
#include <QVariant>

#include <cmath>
#include <optional>

namespace {

QString outputFile(const QString& projectDir, const QString& name)
{
    return findFileIgnoringCase(mapOutputFile(projectDir, name));
}

// The upper-cased texts of a one-column query with one bound value (none: no value).
QSet<QString> upperTexts(const QSqlDatabase& db, const QString& sql, const QVariant& value = {})
{
    QSqlQuery query(db);
    query.prepare(sql);
    // A default QVariant is invalid, so a statement without a placeholder gets nothing bound.
    if (value.isValid()) {
        query.addBindValue(value);
    }
    QSet<QString> texts;
    // A query that fails gives an empty set, just as one without rows does; the ids looked up in
    // it later are then reported as not updated.
    if (query.exec()) {
        while (query.next()) {
            texts.insert(query.value(0).toString().toUpper());
        }
    }
    return texts;
}

struct LocationCounts
{
    int sources = 0;
    int buildings = 0;
};

// AERMAP writes a line source with both ends: "SO LOCATION id LINE x1 y1 x2 y2 z".
int elevationWord(const QString& sourceType)
{
    const QString type = sourceType.toUpper();
    // Words count from 1: in "SO LOCATION id LINE x1 y1 x2 y2 z" the z is word 9, while a type
    // with one point, "SO LOCATION id POINT x y z", has it at word 7.
    return type == "LINE" || type == "RLINE" || type == "RLINEXT" || type == "BUOYLINE" ? 9 : 7;
}

// Applies location lines to the database. The known ids are loaded once and the two updates
// prepared once, so a line costs two set lookups and at most one statement. The caller reads
// counts and status after the last apply; the ElevationSetting is held by reference and must
// outlive the object.
class SourceUpdate
{
public:
    SourceUpdate(const AermapJob& job, const ElevationSetting& setting)
        : setting(setting), withBuildings(job.mfiles.buildings), sourceQuery(setting.db), buildingQuery(setting.db)
    {
        sourceIds = upperTexts(setting.db, "SELECT SRCID FROM source WHERE RUNID = ?", setting.runId);
        if (withBuildings) {
            buildingNames = upperTexts(setting.db, "SELECT name FROM build");
        }
        // The id is bound in upper case, so the column is upper-cased too; without that a stored
        // "Stk1" would be in sourceIds yet match no row here.
        sourceQuery.prepare("UPDATE source SET ZS = ? WHERE RUNID = ? AND upper(SRCID) = ?");
        buildingQuery.prepare("UPDATE build SET elevation = ? WHERE upper(name) = ?");
    }

    void apply(const QString& line)
    {
        const QString id = NthWord(line, 1, 3).toUpper();
        // The inner call reads the source type, word 4, which decides the word that holds the
        // elevation. A missing or unreadable number leaves this empty, and the line ends in the
        // status list.
        const std::optional<double> elevation = readNumber(NthWord(line, 1, elevationWord(NthWord(line, 1, 4))));
        const bool isSource = sourceIds.contains(id);
        // A source wins over a building of the same name, so one line never updates both tables.
        const bool isBuilding = !isSource && withBuildings && buildingNames.contains(id);
        if (elevation && isSource && update(sourceQuery, {*elevation, setting.runId, id})) {
            ++counts.sources;
        } else if (elevation && isBuilding && update(buildingQuery, {*elevation, id})) {
            ++counts.buildings;
        } else {
            // An id found in neither table is reported as a source, since isBuilding is true just
            // for known building names.
            status << (isBuilding ? "\nCould not update elevation for building " + id
                                  : "\nCould not update elevation for source " + id);
        }
    }

    LocationCounts counts;
    QStringList status;

private:
    // The values must stand in the order of the statement's question marks. A statement that runs
    // but touches no row counts as a failure, so the caller reports that id.
    static bool update(QSqlQuery& query, const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i) {
            query.bindValue(i, values[i]);
        }
        return query.exec() && query.numRowsAffected() > 0;
    }

    const ElevationSetting& setting;
    bool withBuildings;
    QSet<QString> sourceIds;
    QSet<QString> buildingNames;
    QSqlQuery sourceQuery;
    QSqlQuery buildingQuery;
};

// The first fields of a line, split at blanks; receptor files and outputs are long, so the
// line is not copied.
QVarLengthArray<QStringView, 8> leadingFields(QStringView line, int count)
{
    // The fields are views into the line's text, so the line must stay alive and unchanged while
    // they are used. Up to 8 fields fit without a heap allocation.
    QVarLengthArray<QStringView, 8> fields;
    qsizetype at = 0;
    while (fields.size() < count) {
        while (at < line.size() && line[at].isSpace()) {
            ++at;
        }
        // Trailing blanks end the scan here without adding an empty field; a blank line gives no
        // fields at all, and a short line fewer than count.
        if (at == line.size()) {
            break;
        }
        const qsizetype start = at;
        while (at < line.size() && !line[at].isSpace()) {
            ++at;
        }
        fields.append(line.mid(start, at - start));
    }
    return fields;
}

std::optional<double> numberOf(QStringView text)
{
    // The whole text must be a number: "12x" gives no value, not 12.
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    return isNumber ? std::optional<double>(value) : std::nullopt;
}

struct ReceptorResult
{
    // For a discrete polar receptor x holds the distance and y the direction; z is the elevation,
    // h the hill height and f the flagpole height.
    double x, y, z, h, f;
};

// Points matched by value to the receptor files' one decimal.
using PointKey = QPair<qint64, qint64>;
PointKey keyOf(double x, double y)
{
    // Whole tenths compare exactly where doubles might not: 100.0 and 100.04 both give 1000 and
    // match, 100.06 gives 1001 and does not.
    return {std::llround(x * 10), std::llround(y * 10)};
}

// What AERMAP computed for the receptors, by kind.
struct ReceptorResults
{
    QVector<ReceptorResult> cartesian;     // DISCCART: x, y, z, h, f
    QHash<PointKey, ReceptorResult> polar; // DISCPOLR by distance and direction
    QList<QPair<QString, int>> grids;      // each grid network and its receptor count
};

// A result line's numbers from its first number field on: z and h required. A flagpole run
// (flagpole above 0) takes f from the line when AERMAP wrote it (its job had FLAGPOLE), else
// its own flagpole height; other runs have f 0.
std::optional<ReceptorResult> resultOf(const QVarLengthArray<QStringView, 8>& fields, int first, double flagpole)
{
    double values[5] = {0, 0, 0, 0, flagpole};
    // With no flagpole the loop stops after h, so a fifth number on the line is ignored and f
    // stays 0. With flagpole 1.5 and four numbers on the line, the fifth pass finds nothing and f
    // keeps 1.5.
    for (int field = 0; field < (flagpole > 0 ? 5 : 4); ++field) {
        const std::optional<double> value = first + field < fields.size() ? numberOf(fields[first + field]) : std::nullopt;
        if (!value && field < 4) {
            return std::nullopt;
        }
        values[field] = value.value_or(values[field]);
    }
    return ReceptorResult{values[0], values[1], values[2], values[3], values[4]};
}

// Counts a grid's receptors by the values of its ELEV rows ("GRIDCART id ELEV row v...").
void countGridReceptors(const QVarLengthArray<QStringView, 8>& fields, const QString& line, ReceptorResults& results)
{
    // Counting the ELEV rows alone keeps a receptor from being counted again in the grid's other
    // rows.
    if (fields.size() < 3 || fields[2] != QLatin1String("ELEV")) {
        return;
    }
    const QString id = fields[1].toString();
    // The caller's fields stop at seven, so the line is split again, up to 40 fields. The four
    // words before the values come off: "GRIDCART CAR1 ELEV 1 10 20 30" has 7 fields and counts 3
    // receptors.
    const int values = int(leadingFields(line, 40).size()) - 4;
    // Only the last entry is compared, so a grid's rows must stand together to be summed under one
    // entry.
    if (results.grids.isEmpty() || results.grids.last().first != id) {
        results.grids.append({id, 0});
    }
    // A row that ends at the word ELEV has 3 fields and would give -1; it adds 0 instead.
    results.grids.last().second += qMax(values, 0);
}

// The receptor lines of the output; the number of the first unreadable line stops the
// reading.
bool readReceptorResults(const QStringList& lines, double flagpole, ReceptorResults& results, int& badLine)
{
    for (int i = 0; i < lines.size(); ++i) {
        // Seven fields cover the longest line needed: DISCPOLR, one name and five numbers.
        const QVarLengthArray<QStringView, 8> fields = leadingFields(lines[i], 7);
        const QString keyword = fields.isEmpty() ? QString() : fields[0].toString().toUpper();
        if (keyword == "GRIDCART" || keyword == "GRIDPOLR") {
            countGridReceptors(fields, lines[i], results);
            continue;
        }
        if (keyword != "DISCCART" && keyword != "DISCPOLR") {
            continue;
        }
        const bool isPolar = keyword == "DISCPOLR";
        // DISCPOLR has a name between the keyword and its numbers, so these start at field 2
        // instead of 1.
        const std::optional<ReceptorResult> result = resultOf(fields, isPolar ? 2 : 1, flagpole);
        if (!result) {
            // Results read before this line stay in the structure, so the caller must not use them
            // after a false.
            badLine = i + 1;
            return false;
        }
        if (!isPolar) {
            results.cartesian.append(*result);
        } else if (!results.polar.contains(keyOf(result->x, result->y))) {
            // Of two polar receptors with the same key the first stays, the rule gridIndex follows
            // for points; Cartesian duplicates are all kept and stored.
            results.polar.insert(keyOf(result->x, result->y), *result);
        }
    }
    return true;
}

bool storeResults(const QSqlDatabase& db, const QVector<ReceptorResult>& results, QString& error)
{
    TransactionGuard transaction(db);
    QSqlQuery query(db);
    // The old points go in the same transaction that adds the new ones, so a repeated update
    // replaces them. With no Cartesian results the delete still runs and leaves no "outgrid"
    // points.
    if (!transaction.isActive() || !query.exec("DELETE FROM grids WHERE grid_id = 'outgrid'")
        || !query.prepare("INSERT INTO grids (grid_id, x, y, z, h, f) VALUES ('outgrid', ?, ?, ?, ?, ?)")) {
        // Without an active transaction the query never ran and has no error of its own, so the
        // text comes from the guard.
        error = transaction.isActive() ? query.lastError().text() : transaction.error();
        return false;
    }
    for (const ReceptorResult& r : results) {
        query.bindValue(0, r.x);
        query.bindValue(1, r.y);
        query.bindValue(2, r.z);
        query.bindValue(3, r.h);
        query.bindValue(4, r.f);
        if (!query.exec()) {
            error = query.lastError().text();
            return false;
        }
    }
    if (!transaction.commit()) {
        error = transaction.error();
        return false;
    }
    return true;
}

// Every point of table grids by position; the first by ptnum wins, whatever its grid.
QHash<PointKey, ReceptorResult> gridIndex(const QSqlDatabase& db)
{
    QHash<PointKey, ReceptorResult> index;
    QSqlQuery query(db);
    // The rows are read once from first to last, so Qt need not cache them; this has to be set
    // before exec.
    query.setForwardOnly(true);
    if (query.exec("SELECT x, y, z, h, f FROM grids ORDER BY ptnum")) {
        while (query.next()) {
            const ReceptorResult point{query.value(0).toDouble(), query.value(1).toDouble(),
                                       query.value(2).toDouble(), query.value(3).toDouble(),
                                       query.value(4).toDouble()};
            const PointKey key = keyOf(point.x, point.y);
            if (!index.contains(key)) {
                index.insert(key, point);
            }
        }
    }
    return index;
}

struct FileUpdate
{
    bool isWritten = false;
    int unmatched = 0;
    QString error;
};

// Rewrites one receptor file of the rec folder from its points' x and y, so a second
// update replaces the values of the first rather than adding to them.
FileUpdate updateReceptorFile(const QString& path, const QHash<PointKey, ReceptorResult>& index,
                              bool withFlagpole)
{
    FileUpdate update;
    QStringList lines;
    if (!readTextLines(path, lines)) {
        update.error = "Cannot read " + path;
        return update;
    }
    for (QString& line : lines) {
        const QVarLengthArray<QStringView, 8> point = leadingFields(line, 2);
        const std::optional<double> x = point.size() == 2 ? numberOf(point[0]) : std::nullopt;
        const std::optional<double> y = point.size() == 2 ? numberOf(point[1]) : std::nullopt;
        // A line that does not start with two numbers is treated like a point without a result: it
        // stays as it is and, unless blank, counts as unmatched.
        const auto found = x && y ? index.constFind(keyOf(*x, *y)) : index.constEnd();
        if (found == index.constEnd()) {
            update.unmatched += IsBlank(line) ? 0 : 1;
            continue;
        }
        // This replaces the text that the views in point look into, so they must not be used after
        // it.
        line = elevatedReceptorLine(line, found->z, found->h, withFlagpole ? &found->f : nullptr);
    }
    if (lines.isEmpty()) {
        return update;
    }
    // The file is written even when no point matched; unmatched tells the caller so.
    const WriteResult written = writeReceptorLines(path, lines, replaceExtension(path, ".bak"));
    update.isWritten = written.ok;
    update.error = written.error;
    return update;
}

} // namespace

QString elevatedReceptorLine(const QString& line, double z, double h, const double* f)
{
    // Just the point is taken over from the old line; elevations written by an earlier update are
    // dropped here.
    QString elevated = leadingPoint(line, 20, 2);
    appendField(elevated, FormatFloat(z, 'f', 10, 1));
    appendField(elevated, FormatFloat(h, 'f', 10, 1));
    if (f) {
        appendField(elevated, FormatFloat(*f, 'f', 10, 1));
    }
    return elevated;
}

QStringList UpdateSourceElevations(const AermapJob& job, const ElevationSetting& setting)
{
    if (job.ofiles.sourcloc.isEmpty()) {
        return {"\nSource output file is not specified. You must retrieve the stored data for this run first."};
    }
    QStringList lines;
    if (!readTextLines(outputFile(setting.projectDir, job.ofiles.sourcloc), lines)) {
        return {"\nCould not Open Source Location File."};
    }
    QStringList locations;
    for (const QString& line : lines) {
        if (line.startsWith("SO LOCATION")) {
            locations << line;
        }
    }
    // An output without location lines is no error: no transaction is opened and no status given.
    if (locations.isEmpty()) {
        return {};
    }
    TransactionGuard transaction(setting.db);
    SourceUpdate update(job, setting);
    for (const QString& line : locations) {
        update.apply(line);
    }
    QStringList status = update.status;
    // After a failed commit the "Processed" lines are left out, because their counts would name
    // changes that were not stored.
    if (!transaction.commit()) {
        return status << "\n" + transaction.error();
    }
    return status << "\n\nProcessed " + QString::number(update.counts.sources) + " source records"
                  << "\n\nProcessed " + QString::number(update.counts.buildings) + " building records";
}

QStringList UpdateReceptorElevations(const AermapJob& job, const ElevationSetting& setting)
{
    if (job.ofiles.receptor.isEmpty()) {
        return {"\nReceptor output file is not specified. You must retrieve the stored data for this run first."};
    }
    QStringList lines;
    if (!readTextLines(outputFile(setting.projectDir, job.ofiles.receptor), lines)) {
        return {"\nCould not Open Receptor Output File."};
    }
    // An output this short is refused before anything in the database or the receptor files is
    // touched.
    if (lines.size() < 10) {
        return {"\nThe receptor output file " + job.ofiles.receptor + " is incomplete"};
    }
    const bool withFlagpole = setting.flagpole > 0;
    ReceptorResults results;
    int badLine = 0;
    // Parsing ends before the first write, so an unreadable line leaves table and files as they
    // were.
    if (!readReceptorResults(lines, withFlagpole ? setting.flagpole : 0, results, badLine)) {
        return {"\nThe receptor output file " + job.ofiles.receptor + " cannot be read at line "
                + QString::number(badLine)};
    }
    QString error;
    if (!storeResults(setting.db, results.cartesian, error)) {
        return {"\n" + error};
    }
    const QHash<PointKey, ReceptorResult> index = gridIndex(setting.db);
    QStringList status;
    bool isAnyWritten = false;
    const auto updateList = [&](const QString& list, bool isGridList) {
        for (const QString& item : commaEntries(list)) {
            // Always a file of the rec folder: the update never writes anywhere else.
            const QString path = findFileIgnoringCase(setting.projectDir + "/rec/" + ExtractFileName(item));
            // A listed name without a file in the folder is passed over without a status line.
            if (!QFileInfo(path).isFile()) {
                continue;
            }
            // Discrete polar files hold distance and direction where the others hold x and y.
            const bool isPolar = path.endsWith(".dpl", Qt::CaseInsensitive);
            // Files of the included list get the height column even in a run without flagpole,
            // where the results just stored carry 0.0; grid files get it in flagpole runs alone.
            const FileUpdate update = updateReceptorFile(path, isPolar ? results.polar : index, withFlagpole || !isGridList);
            isAnyWritten = isAnyWritten || update.isWritten;
            if (!update.error.isEmpty()) {
                // Errors name the file for both lists, but a success is named for grid files only;
                // included files are covered by the general line after both lists.
                status << "\nReceptor file " + item + " could not be updated: " + update.error;
            } else if (update.isWritten && isGridList) {
                status << "\nReceptor file " + item
                        + (update.unmatched == 0 ? " has been updated" : " has been updated but some receptors were not matched");
            }
        }
    };
    updateList(job.mfiles.grids, true);
    updateList(job.mfiles.included, false);
    if (isAnyWritten) {
        status << "\nReceptor file has been updated.";
    }
    for (const auto& [grid, receptors] : results.grids) {
        status << "\nGrid " + grid + " (" + QString::number(receptors)
                + " receptors) stays without elevations: the run's AERMOD input gives grid receptors none, "
                  "so AERMOD takes them at 0 m.";
    }
    return status;
}

/*
 * Holds the type rules, the SQL and the arithmetic behind the source page. One table says which
 * parameter columns each type uses, and a retype reads it to find the columns to set to 0.
 * Statements go through runBound, whose text is empty on success, and deleting several sources
 * shares one transaction. For a rate, deriveAreaRate checks type and trigger, then hands over to
 * the line, polygon or size formula. A blank or non-positive dimension yields no value, while text
 * that is not a number yields an error. Nothing but constant tables is kept between calls.
 */
#include "sourcepage_core.h"

#include "polygonvertexdialog_core.h"

#include "aermodinput/aermodlines.h"
#include "common/numbertext.h"
#include "facility/plantlist.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"
#include "projectdb/columnrule.h"
#include "projectdb/transactionguard.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

namespace {

// The circle's area as the editor always derived it (the input writer uses more digits).
constexpr double kEditorPi = 3.141593;
constexpr int kStoredPathChars = 80;



// Every row that belongs to the source: its factor, particle, vertex and building rows, and
// its memberships of further groups unless a source of the same id stays in the run. No kept
// line of an imported input names a source.
QString deleteSourceRows(const QSqlDatabase& database, const QVariant& runSrcId)
{
    QSqlQuery query(database);
    // The order matters: the memberships are found through the source row's run and id, so that
    // row must go last. Each statement takes the key as its one bound value.
    for (const char* statement :
         {"DELETE FROM srcgroup WHERE (RUNID, MEMBER) IN (SELECT RUNID, SRCID FROM source s WHERE "
          "RUNSRCID = ? AND NOT EXISTS (SELECT 1 FROM source o WHERE o.RUNID = s.RUNID "
          "AND o.SRCID = s.SRCID AND o.RUNSRCID <> s.RUNSRCID))",
          "DELETE FROM srchour WHERE RUNSRCID = ?", "DELETE FROM srcdeps WHERE RUNSRCID = ?",
          "DELETE FROM srcverts WHERE RUNSRCID = ?", "DELETE FROM srcbuild WHERE RUNSRCID = ?",
          "DELETE FROM source WHERE RUNSRCID = ?"}) {
        // Stops at the first failure; undoing the statements before it is left to the caller's
        // transaction.
        const QString error = runBound(query, statement, {runSrcId});
        if (!error.isEmpty()) {
            return error;
        }
    }
    return {};
}

// The source's id, for a message; its key when it cannot be read.
QString sourceName(const QSqlDatabase& database, int runSrcId)
{
    QSqlQuery query(database);
    if (runBound(query, "SELECT SRCID FROM source WHERE RUNSRCID = ?", {runSrcId}).isEmpty()
        && query.next()) {
        return query.value(0).toString().trimmed();
    }
    return QString::number(runSrcId);
}

// The number an edit holds; an error text when it holds text that is not a number.
struct EditNumber
{
    double value = 0;
    QString error;
};

// Blank text has no number to convert and would read as 0, so callers test for blanks first where
// a blank must mean "no rate".
EditNumber numberOf(const QString& text, ColumnKind kind = ColumnKind::Float)
{
    const FieldInput input = fieldInput({kind, 0}, text);
    return {input.value.toDouble(), input.error};
}

DerivedRate lineRate(double rate, const RateInputs& in)
{
    for (const QString* text : {&in.width, &in.xs, &in.ys, &in.xe, &in.ye}) {
        if (text->trimmed().isEmpty()) {
            return {};
        }
    }
    double values[5] = {};
    // This order must match the names unpacked below: both x values come before both y values,
    // unlike in the blank test above.
    const QString* texts[5] = {&in.width, &in.xs, &in.xe, &in.ys, &in.ye};
    for (int i = 0; i < 5; ++i) {
        const EditNumber number = numberOf(*texts[i]);
        if (!number.error.isEmpty()) {
            return {{}, number.error};
        }
        values[i] = number.value;
    }
    const auto [width, xs, xe, ys, ye] = values;
    const double length = std::sqrt((xs - xe) * (xs - xe) + (ys - ye) * (ys - ye));
    // Keeps zero out of the divisions: a line whose ends coincide has length 0 and gets no rate.
    if (width > 0 && length > 0) {
        return {rate / width / length, {}};
    }
    return {};
}

DerivedRate polygonRate(double rate, const RateInputs& in,
                        const std::optional<std::vector<Vertex>>& vertices)
{
    if (in.vertexCount.trimmed().isEmpty()) {
        return {};
    }
    const EditNumber count = numberOf(in.vertexCount, ColumnKind::Integer);
    if (!count.error.isEmpty()) {
        return {{}, count.error};
    }
    // Fewer than three corners enclose no area, and a count above kMaxVertices would exceed the
    // corners a source can store.
    if (count.value <= 2 || count.value > kMaxVertices || !vertices) {
        return {};
    }
    SourceRecord polygon;
    // Only the count is filled in; the corners go to SourceArea as a separate argument.
    polygon.NVERTS = count.value;
    const double area = SourceArea("AREAPOLY", polygon, *vertices);
    return area > 0 ? DerivedRate{rate / area, {}} : DerivedRate{};
}

DerivedRate sizeRate(double rate, const RateInputs& in)
{
    double x = 0;
    double y = 0;
    // Both lengths are needed: with one of them blank, x and y stay 0 and an area or pit gets no
    // rate. The lengths are parsed before the type is looked at, so bad text in them is an error
    // for a circle too.
    if (!in.xLength.trimmed().isEmpty() && !in.yLength.trimmed().isEmpty()) {
        const EditNumber xNumber = numberOf(in.xLength);
        const EditNumber yNumber = numberOf(in.yLength);
        if (!xNumber.error.isEmpty() || !yNumber.error.isEmpty()) {
            return {{}, xNumber.error.isEmpty() ? yNumber.error : xNumber.error};
        }
        x = xNumber.value;
        y = yNumber.value;
    }
    if (in.type == "AREA" || in.type == "OPENPIT") {
        // A rate of 12 on 3 by 4 m gives 12 / 3 / 4 = 1.
        return x > 0 && y > 0 ? DerivedRate{rate / x / y, {}} : DerivedRate{};
    }
    if (in.type == "AREACIRC" && !in.radius.trimmed().isEmpty()) {
        const EditNumber radius = numberOf(in.radius);
        if (!radius.error.isEmpty()) {
            return {{}, radius.error};
        }
        if (radius.value > 0) {
            // Divides by radius squared and pi: a rate of 12.566372 with radius 2 gives 1.
            return {rate / radius.value / radius.value / kEditorPi, {}};
        }
    }
    return {};
}

} // namespace

// Looked up by position only, so the rows must stay in kSourceTypes order and the columns in
// kTypeParameterColumns order; a type or column added to one list needs its place here as well.
const TypeParameterTable& typeParameters()
{
    //                                   STDIA STTEMP STVEL SYINIT SZINIT XLEN YLEN ROT PIT RAD NV
    static const TypeParameterTable kTable = {{{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // POINT
                                               {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // POINTCAP
                                               {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},  // POINTHOR
                                               {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},  // VOLUME
                                               {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0},  // AREA
                                               {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},  // AREAPOLY
                                               {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1},  // AREACIRC
                                               {0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0},  // OPENPIT
                                               {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},  // LINE
                                               {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}}}; // BUOYLINE
    return kTable;
}

// From AREA to AREAPOLY the result is XLEN, YLEN and ROTATION: SZINIT is used by both and stays.
// Columns that neither type uses are not listed, so a retype leaves their contents alone.
QStringList columnsLostByRetype(const QString& oldType, const QString& newType)
{
    const int from = kSourceTypes.indexOf(oldType.trimmed());
    const int to = kSourceTypes.indexOf(newType.trimmed());
    QStringList lost;
    if (from < 0 || to < 0) {
        return lost;
    }
    for (int column = 0; column < kTypeParameterColumns.size(); ++column) {
        if (typeParameters()[from][column] == 1 && typeParameters()[to][column] == 0) {
            lost << kTypeParameterColumns[column];
        }
    }
    return lost;
}

QString typeFilter(const QString& type)
{
    return " srctp = '" + type + "'";
}

DetailLayout detailLayoutOf(const QString& type)
{
    const DetailLine sigmaZ{"SZINIT", "Sigma z (m)"};
    const DetailLine xLength{"XLEN", "X length (m)"};
    const DetailLine yLength{"YLEN", "Y length (m)"};
    const DetailLine vertices{"NVERTS", "Number of Vertices"};
    DetailLayout layout;
    // Relies on the order of kSourceTypes: the first four are the point types and VOLUME, and AREA
    // starts at index 4. An unknown type has index -1 and shows no area rate.
    layout.showsAreaRate = kSourceTypes.indexOf(type) >= 4;
    if (type == "POINT" || type == "POINTCAP" || type == "POINTHOR") {
        layout.lines = {{"STDIA", "Diameter (m)"},
                        {"STTEMP", "Temperature (C)"},
                        {"STVEL", "Velocity (m/s)"}};
    } else if (type == "VOLUME") {
        layout.lines = {{"SYINIT", "Sigma y (m)"}, sigmaZ};
    } else if (type == "AREA") {
        layout.lines = {xLength, yLength, sigmaZ, {"ROTATION", "Angle (deg)"}};
    } else if (type == "AREAPOLY") {
        layout.lines = {sigmaZ, vertices};
        layout.showsVertexButton = true;
    } else if (type == "AREACIRC") {
        layout.lines = {sigmaZ, vertices, {"RADIUS", "Radius (m)"}};
    } else if (type == "OPENPIT") {
        layout.lines = {xLength, yLength, {"ROTATION", "Rotation (deg)"},
                        {"PITVOL", "Pit Volume (m3)"}};
    } else if (type == "LINE") {
        // A line's width is kept in STVEL, the column that holds the exit velocity of point types.
        layout.lines = {{"STVEL", "Width (m)"}, sigmaZ};
        layout.showsEndPoint = true;
    } else if (type == "BUOYLINE") {
        layout.lines = {{"BLAVGLWID", "Line Width (m)"}, {"BLAVGFPRM", "Buoyancy (m4/s3)"}};
        layout.showsEndPoint = true;
        layout.showsBuildingGroup = true;
    }
    // An unknown type comes back with no lines and every flag false.
    return layout;
}

std::optional<QMap<QString, int>> countSourcesByType(const QSqlDatabase& database,
                                                     const QString& runId, QString& error)
{
    QSqlQuery query(database);
    error = runBound(query,
                "select srctp, count(srcid) as scount from source where runid = ? group by srctp",
                {runId});
    if (!error.isEmpty()) {
        return {};
    }
    QMap<QString, int> counts;
    while (query.next()) {
        // Added rather than assigned, because trimming can merge two stored spellings: 3 rows of
        // "POINT" and 2 of "POINT " count as 5.
        counts[query.value(0).toString().trimmed()] += query.value(1).toInt();
    }
    return counts;
}

QString sourceNameProblem(QString& name)
{
    if (name.isEmpty()) {
        return "Source name (up to 12 char) is required!";
    }
    // Outer blanks are dropped before the test, so "stk1 " becomes "STK1" and is accepted, while
    // "stk 1" is refused.
    name = name.trimmed().toUpper();
    if (name.contains(' ') || name.contains('-')) {
        return "Blanks and minus sign are not allowed in source name!";
    }
    return {};
}

// A failed query answers false, just as a missing source does.
bool hasSource(const QSqlDatabase& database, const QString& runId, const QString& srcId)
{
    QSqlQuery query(database);
    return runBound(query, "SELECT 1 FROM source WHERE RUNID = ? AND SRCID = ?", {runId, srcId})
               .isEmpty()
           && query.next();
}

QString insertSource(const QSqlDatabase& database, const QString& runId, const QString& srcId,
                     const QString& type, const QString& group)
{
    QSqlQuery query(database);
    const QString error = runBound(query,
                              "insert into source (RUNID,SRCID,SRCTP,SRCGRP,DateCreated) "
                              "values (?,?,?,?,date('now'))",
                              {runId, srcId, type, group});
    if (!error.isEmpty()) {
        return error;
    }
    // A statement that runs without an error but adds no row is reported as a failure too.
    return query.numRowsAffected() < 1 ? "Could not create the Source record" : QString();
}

QString deleteSources(const QSqlDatabase& database, const QList<int>& runSrcIds)
{
    // Leaving before the commit drops the deletions already made for earlier keys. An empty list
    // commits nothing and succeeds.
    TransactionGuard guard(database);
    for (int key : runSrcIds) {
        const QString error = deleteSourceRows(database, key);
        if (!error.isEmpty()) {
            // The source row is deleted last, so after a failed statement its id can normally
            // still be read for the message.
            return "Source " + sourceName(database, key) + " could not be deleted, so no source was: "
                + error;
        }
    }
    return guard.commit() ? QString() : "The sources could not be deleted: " + guard.error();
}

QString deleteAllSources(const QSqlDatabase& database, const QString& runId)
{
    QSqlQuery query(database);
    QString error = runBound(query, "SELECT RUNSRCID FROM source WHERE RUNID = ?", {runId});
    QList<int> keys;
    // The keys are gathered completely before the first deletion, so no row is removed while the
    // query is still reading them. A run without sources gives an empty list and succeeds.
    while (error.isEmpty() && query.next()) {
        keys << query.value(0).toInt();
    }
    return error.isEmpty() ? deleteSources(database, keys) : error;
}

QString changeSourceType(const QSqlDatabase& database, int runSrcId, const QString& oldType,
                         const QString& newType)
{
    QString assignments = "SRCTP = ?";
    for (const QString& column : columnsLostByRetype(oldType, newType)) {
        // The column names come from the fixed list and can be joined into the text; the type and
        // the key are bound. POINT to VOLUME gives "SRCTP = ?,STDIA = 0,STTEMP = 0,STVEL = 0".
        // Being one statement, it changes the type and the columns together.
        assignments += ',' + column + " = 0";
    }
    QSqlQuery query(database);
    return runBound(query, "UPDATE source SET " + assignments + " WHERE RUNSRCID = ?",
               {newType, runSrcId});
}

QString deleteEmissionFactors(const QSqlDatabase& database, int runSrcId)
{
    QSqlQuery query(database);
    return runBound(query, "delete from srchour where RUNSRCID = ?", {runSrcId});
}

std::optional<std::vector<Vertex>> readVertices(const QSqlDatabase& database, int runSrcId,
                                                QString& error)
{
    QSqlQuery query(database);
    error = runBound(query, "SELECT * FROM srcverts WHERE RUNSRCID = ?", {runSrcId});
    // A failed query and a missing row both return no value; only the error text tells them apart.
    if (!error.isEmpty() || !query.next()) {
        return {};
    }
    const QSqlRecord row = query.record();
    std::vector<Vertex> vertices;
    // The result has kMaxVertices entries however many corners are in use, with 0 for the unused
    // ones, so NVERTS must say how many count. Coordinates are fetched by name, so the table's
    // column order does not matter.
    for (int i = 1; i <= kMaxVertices; ++i) {
        vertices.push_back({row.value(QString("X%1").arg(i)).toDouble(),
                            row.value(QString("Y%1").arg(i)).toDouble()});
    }
    return vertices;
}

DerivedRate deriveAreaRate(RateTrigger trigger, const RateInputs& in,
                           const std::optional<std::vector<Vertex>>& vertices)
{
    static const QStringList kAreaTypes = {"AREA",    "AREAPOLY", "AREACIRC",
                                           "OPENPIT", "LINE",     "BUOYLINE"};
    const bool isLine = in.type == "LINE" || in.type == "BUOYLINE";
    // A change of location, end point or width means nothing for a type that is not a line, so its
    // stored rate stays.
    if (!kAreaTypes.contains(in.type) || (trigger == RateTrigger::LineGeometry && !isLine)) {
        return {};
    }
    // With a blank rate, RateOrSize returns below without a value, so the stored rate stays.
    // LineGeometry goes on with 0, so a line with complete dimensions gets a derived rate of 0.
    double rate = 0;
    if (!in.rate.trimmed().isEmpty()) {
        const EditNumber number = numberOf(in.rate);
        if (!number.error.isEmpty()) {
            return {{}, number.error};
        }
        rate = number.value;
    } else if (trigger == RateTrigger::RateOrSize) {
        return {};
    }
    if (isLine) {
        return lineRate(rate, in);
    }
    if (in.type == "AREAPOLY") {
        return polygonRate(rate, in, vertices);
    }
    return sizeRate(rate, in);
}

double roundedAreaRate(double rate)
{
    // Rounds by way of text and back, so the stored number equals the shown one: 1/3 becomes
    // 0.33333333.
    return FormatFloat(rate, 'g', 19, 8).trimmed().toDouble();
}

StoredPath hourlyFileText(const QString& projectDir, const QString& path)
{
    const QString relative = QDir(projectDir).relativeFilePath(path);
    // With project folder /work/a, /work/a/met/h.hfl is stored as met/h.hfl, while /work/b/h.hfl
    // would start with ".." and keeps its full path. On Windows a file on another drive has no
    // relative form and also stays absolute.
    const QString text = relative.startsWith("..") || QDir::isAbsolutePath(relative) ? path : relative;
    // Measured on the text to be stored, after any shortening: 80 characters pass, 81 are refused
    // with an empty text.
    if (text.size() > kStoredPathChars) {
        return {{}, QString("The path %1 is longer than the %2 characters the run can hold.")
                        .arg(text)
                        .arg(kStoredPathChars)};
    }
    return {text, {}};
}

// Wraps the overload that reports through an argument, so callers can return or test the error
// text directly. The query stays with the caller, who reads rows or the affected count from it
// afterwards.
QString runBound(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    QString error;
    runBound(query, sql, values, error);
    return error;
}

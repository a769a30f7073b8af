/*
 * Computes receptor points from a run's grid columns, or from its discrete polar file, and writes
 * them as project files or returns them as lines. The Cartesian path reduces the columns to two
 * axes; the polar path needs distances, directions and a centre, which may have to be looked up as
 * a source in the database. The grid generators and regularGridLines share these helpers, so both
 * give the same points for the same record. Names, sizes and origins are checked before an output
 * stream is set up, and a refusal comes back as a message.
 */
#include "receptorgrids.h"

#include "aermodimport/aermodinputreader.h"
#include "aermodinput/runinputtables.h"
#include "buildings/receptorfile.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <vector>

namespace {

constexpr int kMaxListValues = 40;

const QString kNoGrid = "Could not create the grid file.";

// A null column reads as 0, which the tests for a step above 0 and a count of at least 1 rely on
// to mean "not given".
double number(const QSqlRecord& run, const char* column)
{
    return run.value(column).toDouble();
}

QString text(const QSqlRecord& run, const char* column)
{
    return run.value(column).toString();
}

// A list of numbers separated by blanks: counting stops at the first empty field, and at
// most 40 values are read.
std::vector<double> listValues(const QString& list)
{
    std::vector<double> values;
    if (IsEmptyOrNull(list)) {
        return values;
    }
    for (int n = 1; n <= kMaxListValues && !FieldAsText(list, 1, n).isEmpty(); ++n) {
        values.push_back(FieldAsNumber(list, 1, n));
    }
    return values;
}

std::vector<double> steps(double start, double step, double count)
{
    std::vector<double> values;
    // Each value is worked out from the start instead of by adding to the previous one, so
    // rounding does not build up. The count loses its fraction: start 100, step 50, count 3.7
    // gives 100, 150, 200. A count below 1 gives an empty list.
    for (qint64 k = 0; k < qint64(count); ++k) {
        values.push_back(start + double(k) * step);
    }
    return values;
}

// A grid of this many points is refused with a message, or is not.
std::optional<QString> sizeProblem(qint64 points)
{
    // An empty axis or list makes the product 0, so this also catches grids whose columns were
    // left blank.
    if (points <= 0) {
        return kNoGrid;
    }
    // The limit itself is allowed: 1000 by 1000 points pass, 1001 by 1000 are refused.
    if (points > kMaxGridPoints) {
        return QString("The grid would hold %1 points; at most %2 points can be made.")
            .arg(points)
            .arg(kMaxGridPoints);
    }
    return std::nullopt;
}

// Holds either a location or the reason there is none. Callers test location first and use problem
// only when it is empty.
struct Origin
{
    std::optional<std::pair<double, double>> location;
    QString problem;
};

// The words in what complete the message, as in "No origin has been given for the polar grid."
Origin sourceOrigin(const GridContext& context, const QString& srcId, const QString& what)
{
    if (srcId.trimmed().isEmpty()) {
        return {std::nullopt, "No origin has been given for the " + what + "."};
    }
    const auto location = sourceCentre(context.database, context.runId, srcId);
    if (!location) {
        return {std::nullopt, "Source " + srcId + " is not a source of this run."};
    }
    return {location, {}};
}

GridOutcome failed(const QString& message)
{
    return {false, message, {}};
}

// The x and y of the regular Cartesian grid, 32-bit as the grid file holds them.
struct CartesianAxes
{
    std::vector<float> xs;
    std::vector<float> ys;
};

CartesianAxes cartesianAxesOf(const QSqlRecord& run)
{
    CartesianAxes axes;
    // GCXPNTS alone chooses between lists and steps for both axes. When it is filled and GCYPNTS
    // is empty, the y axis stays empty and sizeProblem refuses the grid.
    if (IsEmptyOrNull(text(run, "GCXPNTS"))) {
        // Start and step are cut to 32 bits before stepping and each coordinate again afterwards,
        // so the points follow single-precision inputs. Dropping the first cast could shift a
        // coordinate that lies near a rounding edge.
        const float xInit = float(number(run, "GCXINIT"));
        const float xStep = float(number(run, "GCXDELTA"));
        const float yInit = float(number(run, "GCYINIT"));
        const float yStep = float(number(run, "GCYDELTA"));
        for (const double x : steps(xInit, xStep, std::trunc(number(run, "GCXNUM")))) {
            axes.xs.push_back(float(x));
        }
        for (const double y : steps(yInit, yStep, std::trunc(number(run, "GCYNUM")))) {
            axes.ys.push_back(float(y));
        }
    } else {
        for (const double x : listValues(text(run, "GCXPNTS"))) {
            axes.xs.push_back(float(x));
        }
        for (const double y : listValues(text(run, "GCYPNTS"))) {
            axes.ys.push_back(float(y));
        }
    }
    return axes;
}

// The centre of the polar grid, or why it has none; a grid of too many points or none has none.
Origin polarGridOrigin(const GridContext& context, const PolarGrid& grid)
{
    // The size is checked before the origin, so a refused grid costs no database query. The
    // factors are widened first so that the product is formed in 64 bits.
    if (const auto problem = sizeProblem(qint64(grid.directions.size()) * qint64(grid.distances.size()))) {
        return {std::nullopt, *problem};
    }
    // A stored point wins over the source, which is looked up only when there is no point.
    return grid.originPoint ? Origin{grid.originPoint, {}} : sourceOrigin(context, grid.originSource, "polar grid");
}

} // namespace

PolarGrid polarGridOf(const QSqlRecord& run)
{
    PolarGrid grid;
    // The distances the run lists come first, as the AERMOD input always had them.
    grid.isDistanceStepped = IsEmptyOrNull(text(run, "GPRADIALS")) && number(run, "GPRDELTA") > 0
        && number(run, "GPNUM") >= 1;
    // With neither a list nor a usable step this ends in an empty list, which the size check later
    // refuses.
    grid.distances = grid.isDistanceStepped
        ? steps(number(run, "GPRSTART"), number(run, "GPRDELTA"), number(run, "GPNUM"))
        : listValues(text(run, "GPRADIALS"));
    // The priority is the reverse of that for distances: a usable step wins here even when
    // GPANGLES is filled. Start 10, step 10 and count 36 give the directions 10 to 360.
    grid.isDirectionStepped = number(run, "GPADELTA") > 0 && number(run, "GPANUM") >= 1;
    grid.directions = grid.isDirectionStepped
        ? steps(number(run, "GPASTART"), number(run, "GPADELTA"), number(run, "GPANUM"))
        : listValues(text(run, "GPANGLES"));
    // The text is tested, not the number, so a stored 0 counts as a given origin. GPXINIT decides
    // for both coordinates.
    if (!text(run, "GPXINIT").isEmpty()) {
        grid.originPoint = std::make_pair(number(run, "GPXINIT"), number(run, "GPYINIT"));
    } else {
        grid.originSource = text(run, "POLSRCID");
    }
    return grid;
}

QString gridNameProblem(const QString& gridName)
{
    if (gridName.trimmed().isEmpty()) {
        return "You must first provide a name for the grid!";
    }
    // Separators and dots are refused because receptorFileName puts the name straight between
    // "rec\" and the extension. The pattern is static so that it is built once.
    static const QRegularExpression kPlainName("^[A-Za-z0-9_-]+$");
    if (!kPlainName.match(gridName).hasMatch()) {
        return "The grid name " + gridName
             + " may hold only letters, digits, '_' and '-', as it names a file.";
    }
    return {};
}

std::optional<std::pair<double, double>> sourceCentre(const QSqlDatabase& database,
                                                      const QString& runId,
                                                      const QString& srcId)
{
    QSqlQuery query(database);
    query.prepare("SELECT * FROM source WHERE RUNID = ? AND SRCID = ?");
    query.addBindValue(runId);
    query.addBindValue(srcId);
    // A failed query and a run without this source look the same to the caller: both give nothing.
    if (!query.exec() || !query.next()) {
        return std::nullopt;
    }
    const SourceRecord source = sourceRecordOf(RowValues(query.record()));
    const QPointF centre = SourceCentre(source.SRCTP.trimmed(), source);
    return std::make_pair(centre.x(), centre.y());
}

GridOutcome CreateCartGrid(const GridContext& context, const QSqlRecord& run,
                           const QString& gridName)
{
    if (const QString problem = gridNameProblem(gridName); !problem.isEmpty()) {
        return failed(problem);
    }
    // The axes are built and checked before the stream is made, so a refused grid does not get as
    // far as the output file.
    const CartesianAxes axes = cartesianAxesOf(run);
    if (const auto problem = sizeProblem(qint64(axes.xs.size()) * qint64(axes.ys.size()))) {
        return failed(*problem);
    }
    const QString file = receptorFileName(ReceptorKind::RegularCartesian, gridName);
    TextFileStream stream(nativePath(context.projectDir, file), LineEnd::CrLf);
    // x is the outer loop: for x 0, 100 and y 0, 50 the lines are (0, 0), (0, 50), (100, 0), (100,
    // 50). regularGridLines keeps the same order.
    for (const float x : axes.xs) {
        for (const float y : axes.ys) {
            stream.addLine(receptorLine({x, y}));
        }
    }
    if (const WriteResult written = stream.commit(); !written.ok) {
        return failed(written.error);
    }
    return {true, "Regular Cartesian File " + gridName + " has been created", file};
}

GridOutcome CreatePolGrid(const GridContext& context, const QSqlRecord& run,
                          const QString& gridName)
{
    if (const QString problem = gridNameProblem(gridName); !problem.isEmpty()) {
        return failed(problem);
    }
    const PolarGrid grid = polarGridOf(run);
    const Origin origin = polarGridOrigin(context, grid);
    if (!origin.location) {
        return failed(origin.problem);
    }
    const auto [x0, y0] = *origin.location;
    const QString polar = receptorFileName(ReceptorKind::RegularPolar, gridName);
    const QString converted = receptorFileName(ReceptorKind::RegularPolarConverted, gridName);
    TextFileStream polarStream(nativePath(context.projectDir, polar), LineEnd::CrLf);
    TextFileStream convertedStream(nativePath(context.projectDir, converted), LineEnd::CrLf);
    // Both streams get one line for each point in the same pass, so line n of the .rpc is the x, y
    // form of line n of the .rpl. Keep the two addLine calls together.
    for (const double dist : grid.distances) {
        for (const double dir : grid.directions) {
            const PlanePoint p = polarToCartesian(x0, y0, dist, dir);
            convertedStream.addLine(receptorLine({p.x, p.y}));
            polarStream.addLine(receptorLine({dist, dir}));
        }
    }
    // The .rpl is committed first, and the .rpc only after that has succeeded.
    for (TextFileStream* stream : {&polarStream, &convertedStream}) {
        if (const WriteResult written = stream->commit(); !written.ok) {
            return failed(written.error);
        }
    }
    return {true, "Regular Polar Grid File " + shownPath(polar) + " has been created", polar};
}

QStringList regularGridLines(const GridContext& context, const QSqlRecord& run, QStringList& problems)
{
    QStringList lines;
    // The two grids are handled independently, so a refused Cartesian grid still lets the polar
    // one add its lines. The names serve only as a switch and in messages here, so they do not go
    // through gridNameProblem.
    if (!IsEmptyOrNull(text(run, "GCNAME").trimmed())) {
        const CartesianAxes axes = cartesianAxesOf(run);
        if (const auto problem = sizeProblem(qint64(axes.xs.size()) * qint64(axes.ys.size()))) {
            problems << "Grid " + text(run, "GCNAME").trimmed() + ": " + *problem;
        } else {
            for (const float x : axes.xs) {
                for (const float y : axes.ys) {
                    lines << receptorLine({x, y});
                }
            }
        }
    }
    if (!IsEmptyOrNull(text(run, "GPNAME").trimmed())) {
        const PolarGrid grid = polarGridOf(run);
        const Origin origin = polarGridOrigin(context, grid);
        if (!origin.location) {
            problems << "Polar grid " + text(run, "GPNAME").trimmed() + ": " + origin.problem;
        } else {
            for (const double dist : grid.distances) {
                for (const double dir : grid.directions) {
                    // The same conversion and line format as in CreatePolGrid, which keeps these
                    // lines equal to those of the .rpc file.
                    const PlanePoint p = polarToCartesian(origin.location->first, origin.location->second, dist, dir);
                    lines << receptorLine({p.x, p.y});
                }
            }
        }
    }
    return lines;
}

GridOutcome CreateDPolConversion(const GridContext& context, const QSqlRecord& run)
{
    const QString source = receptorFileName(ReceptorKind::DiscretePolar, context.runId);
    const QString target = receptorFileName(ReceptorKind::DiscretePolarConverted, context.runId);
    QStringList lines;
    // Comes before the origin check, so a run without discrete polar receptors is not told that
    // their source is missing. The default outcome has written false and no message.
    if (!readTextLines(nativePath(context.projectDir, source), lines) || lines.isEmpty()) {
        return {};
    }
    const Origin origin = sourceOrigin(context, text(run, "GDPSOURCE"), "discrete polar receptors");
    if (!origin.location) {
        return failed(origin.problem);
    }
    const auto [x0, y0] = *origin.location;
    QStringList badNumbers;
    TextFileStream stream(nativePath(context.projectDir, target), LineEnd::CrLf);
    for (const QString& line : lines) {
        // Fields 1 and 2 are distance and direction. Every input line gives one output line, which
        // keeps the .dpc in step with the .dpl.
        const PlanePoint p = polarToCartesian(x0, y0, receptorNumber(line, 1, badNumbers),
                                              receptorNumber(line, 2, badNumbers));
        stream.addLine(receptorLine({p.x, p.y}));
    }
    if (const WriteResult written = stream.commit(); !written.ok) {
        return failed(written.error);
    }
    // The message is empty when all numbers could be read, so callers must take success from
    // written and not from the text.
    return {true, conversionSummary(badNumbers), target};
}

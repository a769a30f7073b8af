/*
 * Turns a plant's stored rows into AERMOD keyword lines. ReadPlantSource yields the record that
 * FormatSourceLocation and FormatSourceParams take; the particle, emission factor and background
 * formatters read their own values by plant id. The code here chooses the rows, rates and counts,
 * while shared line builders write the text. Lines appended before a failure stay in the list.
 */
#include "planttext.h"

#include "plantlist.h"

#include "aermodinput/runinputtables.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace {

constexpr int kMaxVertices = 20;

// FormatSourceParams passes these three types to the line builder as POINT, so a POINTCAP source
// gets a POINT parameter line.
bool isPointType(const QString& type)
{
    return type == "POINT" || type == "POINTCAP" || type == "POINTHOR";
}

// The one row a query gives; no value with none or several.
std::optional<QSqlRecord> singleRow(QSqlQuery& query)
{
    if (!query.next()) {
        return std::nullopt;
    }
    // The record is taken before the second next(), which moves the query off this row.
    const QSqlRecord record = query.record();
    if (query.next()) {
        return std::nullopt;
    }
    return record;
}

// The stored vertices X1,Y1 .. X20,Y20 of a polygon source; no value without exactly one row.
bool readVertices(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                  std::optional<std::vector<Vertex>>& vertices, QString& error)
{
    QSqlQuery query(db);
    if (!runBound(query, "select * from plant.srcverts where plant_id = ? and srcid = ?", {plantId, srcId},
                   error)) {
        return false;
    }
    // Without exactly one row the optional stays empty and the result is still true: only a failed
    // query counts as an error.
    if (const std::optional<QSqlRecord> row = singleRow(query)) {
        std::vector<Vertex> points;
        // Every pair is read whatever the source's own vertex count is. A null cell becomes 0, and
        // FormatSourceParams cuts off the surplus points.
        for (int i = 1; i <= kMaxVertices; ++i) {
            points.push_back({row->value("X" + QString::number(i)).toDouble(),
                              row->value("Y" + QString::number(i)).toDouble()});
        }
        vertices = points;
    }
    return true;
}

// The emission rate of the SRCPARAM line; no value for an area source without area.
std::optional<double> emissionRate(const QString& type, const SourceRecord& source,
                                   const std::vector<Vertex>& vertices)
{
    if (!IsRatePerArea(type)) {
        return source.MEMISS;
    }
    // With NVERTS at 24 only 20 vertices can be loaded, so the area would be that of another
    // shape; an area of 0 leads to no rate instead.
    const bool hasTooManyVertices = type == "AREAPOLY" && source.NVERTS > kMaxVertices;
    const double area = hasTooManyVertices ? 0 : SourceArea(type, source, vertices);
    // The negated test turns away a NaN area as well as zero and negative ones.
    if (!(area > 0)) {
        return std::nullopt;
    }
    // A MEMISS of 10 over an area of 200 gives a rate of 0.05.
    return source.MEMISS / area;
}

} // namespace

// A missing row and a failed read both give no value. As error is cleared first, an error still
// empty afterwards means that no row was found.
std::optional<SourceRecord> ReadPlantSource(const QSqlDatabase& db, const QString& plantId,
                                            const QString& srcId, QString& error)
{
    error.clear();
    QSqlQuery query(db);
    if (!runBound(query, "select * from plant.source where plant_id = ? and srcid = ?", {plantId, srcId}, error)
        || !query.next()) {
        return std::nullopt;
    }
    return sourceRecordOf(RowValues(query.record()));
}

QString FormatSourceLocation(const QString& srcId, const QString& type, const SourceRecord& source)
{
    return SourceLocationLine(srcId, type, source);
}

bool FormatSourceParams(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                        const QString& type, const SourceRecord& source, QStringList& lines,
                        QString& error)
{
    std::optional<std::vector<Vertex>> vertices;
    if (type == "AREAPOLY" && !readVertices(db, plantId, srcId, vertices, error)) {
        lines << QString();
        return false;
    }
    const QString lineType = isPointType(type) ? QString("POINT") : type;
    const std::optional<double> rate = emissionRate(type, source, vertices.value_or(std::vector<Vertex>{}));
    lines << (rate ? SourceParamLine(srcId, lineType, *rate, source) : QString());
    if (type == "AREAPOLY" && vertices) {
        // An NVERTS of 4 keeps the first four points, a negative count keeps none and 25 keeps
        // twenty.
        vertices->resize(std::size_t(std::clamp(int(source.NVERTS), 0, kMaxVertices)));
        AreaVertLines(lines, srcId, *vertices);
    } else if (type == "BUOYLINE") {
        lines << BlpInputLine(source);
    }
    return true;
}

bool FormatParticleData(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                        QStringList& lines, QString& error)
{
    QSqlQuery query(db);
    if (!runBound(query,
                   "select PDIAM, PMASSF, PDENS, PSCAVL, PSCAVI from plant.srcdeps where plant_id = ? and srcid = ? "
                   "order by SRCDEPSID",
                   {plantId, srcId}, error)) {
        return false;
    }
    std::vector<ParticleRow> rows;
    while (query.next()) {
        // Values are taken by position, so the select list and the fields of ParticleRow must stay
        // in the same order.
        rows.push_back({query.value(0).toDouble(), query.value(1).toDouble(), query.value(2).toDouble(),
                        query.value(3).toDouble(), query.value(4).toDouble()});
    }
    if (!rows.empty()) {
        ParticleLines(lines, srcId, rows, Scavenging::Shown);
    }
    return true;
}

bool FormatEmissionFactors(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                           QStringList& lines, QString& error)
{
    QSqlQuery query(db);
    if (!runBound(query, "select * from plant.srchour where PLANT_ID = ? and SRCID = trim(?)", {plantId, srcId},
                   error)) {
        return false;
    }
    const std::optional<QSqlRecord> row = singleRow(query);
    if (!row || row->value("QFLAG").toString().isEmpty()) {
        return true;
    }
    EmissionFactorRow factors;
    for (std::size_t i = 0; i < factors.QFACT.size(); ++i) {
        factors.QFACT[i] = row->value("QFACT" + QString::number(i + 1)).toDouble();
    }
    for (std::size_t i = 0; i < factors.QT.size(); ++i) {
        // These cells stay text, since the line builder reads the numbers out of them. It can
        // therefore fail, and set error, after a query that went well.
        factors.QT[i] = row->value("QT" + QString::number(i + 1)).toString();
    }
    return EmissionFactorLines(lines, srcId, row->value("QFLAG").toString(), factors, error);
}

// A stored 3 gives three sectors with ids for any chemical. A stored 1 gives one sector, with an
// id for O3 and without one otherwise. A stored 0 or null gives one sector without ids.
BackgroundSectors BackgroundSectorsOf(const QSqlRecord& run, const QString& chemical)
{
    const bool isOzone = chemical == "O3";
    const int stored = run.value(isOzone ? "O3SECTORS" : "BGSECTORS").toInt();
    // An ozone sector definition puts every ozone line under a sector id, one sector too.
    return {std::max(stored, 1), stored > 1 || (isOzone && stored > 0)};
}

bool FormatBackground(const QSqlDatabase& db, const QString& plantId, const QString& flag,
                      const QString& chemical, const BackgroundSectors& sectors,
                      QStringList& lines, QString& error)
{
    RunInputTables tables(db);
    for (int sector = 1; sector <= sectors.count; ++sector) {
        BackgroundSector values;
        if (!tables.backgroundSector(plantId, chemical, sector, values)) {
            error = tables.lastError();
            return false;
        }
        BackgroundValueLines(lines, BackgroundLinePrefix(chemical, sectors.hasSectorIds, sector), flag, values);
    }
    return true;
}

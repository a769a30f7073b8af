/*
 * Loads a run's rows from the run base, and a sector's background values from the plant base, into
 * plain records; setAreaEmission() is the one method here that writes. Queries with a single bound
 * value go through run(). A method returns false when its query fails, with the reason kept in
 * error by failed(). A missing row in an optional table is no failure: the method returns true and
 * leaves the result unset. Empty or refused numbers are still loaded, and are noted beside the
 * values for the callers to act on.
 */
#include "runinputtables.h"

#include "aermodinput/inputrefusals.h"
#include "common/numbertext.h"
#include "projectdb/fieldrules.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr int kPeriodsPerSector = 18;
// Sector n starts at key (n - 1) * 20 + 1 and its first 18 keys are read: sector 2 takes 21 to 38,
// while 39 and 40 are left out.
constexpr int kSectorStride = 20;
constexpr int kBackgroundFirstValue = 4; // PLANT_ID, CHEM, QFLAG, MON come first
// Eight day groups of 24 values, as the checks in inputrefusals.cpp index them.
constexpr int kBackgroundValues = 192;

// The order must match the pointers in sourceNumber() entry for entry, since sourceRecordOf()
// pairs the two by index. A column added to one list alone would put values into the wrong fields
// or read past the end of the other.
const char* const kSourceNumbers[] = {
    "XS", "YS", "ZS", "HT", "MEMISS", "AEMISS", "STDIA", "STTEMP", "STVEL", "SYINIT", "SZINIT",
    "XLEN", "YLEN", "ROTATION", "PITVOL", "RADIUS", "NVERTS", "NO2RATIO", "FINEFRACT", "FINEDIAM",
    "BLAVGLWID", "BLAVGFPRM", "BLAVGBLEN", "BLAVGBHGT", "BLAVGBWID", "BLAVGBSEP"};

// The pointer leads into the caller's record and is good only as long as that record lives; the
// index is not checked.
double* sourceNumber(SourceRecord& s, int index)
{
    double* const fields[] = {&s.XS, &s.YS, &s.ZS, &s.HT, &s.MEMISS, &s.AEMISS, &s.STDIA, &s.STTEMP,
                              &s.STVEL, &s.SYINIT, &s.SZINIT, &s.XLEN, &s.YLEN, &s.ROTATION, &s.PITVOL,
                              &s.RADIUS, &s.NVERTS, &s.NO2RATIO, &s.FINEFRACT, &s.FINEDIAM, &s.BLAVGLWID,
                              &s.BLAVGFPRM, &s.BLAVGBLEN, &s.BLAVGBHGT, &s.BLAVGBWID, &s.BLAVGBSEP};
    return fields[index];
}

double valueAt(const QSqlQuery& query, int index)
{
    return query.value(index).toDouble();
}

bool isBlank(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

} // namespace

// Tests in a fixed order: no value, then not a number, then the range, the last only when a rule
// key is given. Callers compare the first result with kNoValueStored, so that text must be
// returned unchanged. An empty result means that the value is accepted.
QString numberRefusal(const QVariant& value, const QString& ruleKey)
{
    if (isBlank(value)) {
        return kNoValueStored;
    }
    bool isNumber = false;
    // A stored double is turned into text by FloatToStrExact, and the same text goes to the range
    // rule.
    const QString text = value.typeId() == QMetaType::Double ? FloatToStrExact(value.toDouble())
                                                              : value.toString().trimmed();
    const double number = text.toDouble(&isNumber);
    if (!isNumber) {
        return "'" + value.toString() + "' is not a number";
    }
    return ruleKey.isEmpty() ? QString() : rangeRefusal(fieldRule(ruleKey), text, number);
}

SourceRecord sourceRecordOf(const RowValues& row)
{
    SourceRecord s;
    s.RUNSRCID = qint64(row.number("RUNSRCID"));
    s.SRCID = row.text("SRCID");
    s.SRCTP = row.text("SRCTP");
    s.SRCGRP = row.text("SRCGRP");
    s.QFLAG = row.text("QFLAG");
    s.OLMGRP = row.text("OLMGRP");
    s.PSDGRP = row.text("PSDGRP");
    s.BLPGRP = row.text("BLPGRP");
    s.DateCreated = row.dateTime("DateCreated");
    s.URBAN = row.bit("URBAN");
    s.FLATSRC = row.bit("FLATSRC");
    // SRCTP must be filled in before this loop, as sourceValueRefusal() picks its rules by the
    // source's type.
    for (int i = 0; i < int(std::size(kSourceNumbers)); ++i) {
        const QString column = QString::fromLatin1(kSourceNumbers[i]);
        *sourceNumber(s, i) = row.number(kSourceNumbers[i]);
        // Text that is no number counts as empty here, and its field holds 0 from the failed
        // conversion. Only a real number goes on to the type's own rules, so a column ends up in
        // one of the two lists at most.
        if (!numberRefusal(row.value(kSourceNumbers[i])).isEmpty()) {
            s.emptyColumns.insert(column);
        } else if (const QString refusal = sourceValueRefusal(s.SRCTP, column, row.value(kSourceNumbers[i]));
                   !refusal.isEmpty()) {
            s.refusedColumns.insert(column, refusal);
        }
    }
    return s;
}

QString RowValues::text(const char* column) const
{
    const QVariant value = record.value(QString::fromLatin1(column));
    if (value.isNull()) {
        return {};
    }
    if (value.typeId() == QMetaType::Double) {
        return FloatToStrExact(value.toDouble());
    }
    return value.toString();
}

// A null, a column the row does not have and text that is no number all give 0. Where that must be
// told from a stored 0, check the value with numberRefusal() first.
double RowValues::number(const char* column) const
{
    return record.value(QString::fromLatin1(column)).toDouble();
}

// Any whole number but 0 is true, -1 included; a text such as "true" converts to 0 and so reads as
// false.
bool RowValues::bit(const char* column) const
{
    return record.value(QString::fromLatin1(column)).toInt() != 0;
}

QDateTime RowValues::dateTime(const char* column) const
{
    return ReadDateTime(record.value(QString::fromLatin1(column)));
}

bool RowValues::isEmpty(const char* column) const
{
    return isBlank(record.value(QString::fromLatin1(column)));
}

bool RowValues::isSet(const char* column) const
{
    return !IsEmptyOrNull(text(column));
}

// Always returns false, so a caller can keep the reason and leave in one statement, as in "exec()
// || failed(...)".
bool RunInputTables::failed(const QString& text)
{
    error = text;
    return false;
}

// Binds one value, so the statement needs exactly one placeholder. The query is set to forward
// only before it is prepared; callers can step through the rows with next() but cannot go back.
bool RunInputTables::run(QSqlQuery& query, const QString& sql, const QVariant& value)
{
    query.setForwardOnly(true);
    query.prepare(sql);
    query.addBindValue(value);
    return query.exec() || failed(query.lastError().text());
}

bool RunInputTables::cotabRow(const QString& runId, RowValues& row)
{
    QSqlQuery query(db);
    if (!run(query, "SELECT * FROM cotab WHERE RUNID = ?", runId)) {
        return false;
    }
    // Unlike the optional tables, a run without its cotab row is an error.
    if (!query.next()) {
        return failed("Run " + runId.trimmed() + " is not in the run base");
    }
    row = RowValues(query.record());
    return true;
}

bool RunInputTables::runSources(const QString& runId, std::vector<SourceRecord>& sources)
{
    QSqlQuery query(db);
    // Ids sort as text, so STK10 comes before STK2. The rows are added to the caller's list, which
    // is not cleared first.
    if (!run(query, "SELECT * FROM source WHERE RUNID = ? ORDER BY SRCID", runId)) {
        return false;
    }
    while (query.next()) {
        sources.push_back(sourceRecordOf(RowValues(query.record())));
    }
    return true;
}

// Loads all size classes even after a refused value, which goes into its row as whatever number it
// converts to, 0 for an empty one. Only the first refusal is kept in unread, so callers must look
// at it as well as at the return value.
bool RunInputTables::particles(qint64 runSourceId, std::vector<ParticleRow>& rows, UnreadValue& unread)
{
    QSqlQuery query(db);
    if (!run(query, "SELECT PDIAM, PMASSF, PDENS FROM srcdeps WHERE RUNSRCID = ? ORDER BY rowid", runSourceId)) {
        return false;
    }
    const char* const fields[] = {"Diameter", "Mass Fraction", "Density"};
    const char* const keys[] = {"srcdeps.PDIAM", "srcdeps.PMASSF", "srcdeps.PDENS"};
    unread = {};
    while (query.next()) {
        for (int i = 0; i < 3 && !unread.isFound(); ++i) {
            if (const QString refusal = numberRefusal(query.value(i), keys[i]); !refusal.isEmpty()) {
                // The row is added after this check, so size() + 1 is its number: an empty density
                // in the third row gives "size class 3, Density". This needs a list that is empty
                // at the start.
                unread = {QString("size class %1, %2").arg(rows.size() + 1).arg(fields[i]), refusal};
            }
        }
        rows.push_back({valueAt(query, 0), valueAt(query, 1), valueAt(query, 2)});
    }
    return true;
}

// Table and column names cannot be bound as values, so they are joined into the statement and must
// be real identifiers. A true result means that the query ran; whether a value was refused is told
// by unread, which stays empty when the source has no row.
bool RunInputTables::unreadColumn(const QString& table, qint64 runSourceId, const QStringList& columns,
                                  UnreadValue& unread)
{
    unread = {};
    QSqlQuery query(db);
    if (!run(query, "SELECT " + columns.join(", ") + " FROM " + table + " WHERE RUNSRCID = ? ORDER BY rowid LIMIT 1",
             runSourceId)) {
        return false;
    }
    if (!query.next()) {
        return true;
    }
    for (int i = 0; i < columns.size(); ++i) {
        if (const QString refusal = numberRefusal(query.value(i), columnKey(table, columns[i])); !refusal.isEmpty()) {
            unread = {columns[i], refusal};
            return true;
        }
    }
    return true;
}

bool RunInputTables::emissionFactors(qint64 runSourceId, std::optional<EmissionFactorRow>& row)
{
    QSqlQuery query(db);
    if (!run(query, "SELECT * FROM srchour WHERE RUNSRCID = ? ORDER BY rowid LIMIT 1", runSourceId)) {
        return false;
    }
    if (!query.next()) {
        return true;
    }
    EmissionFactorRow factors;
    // These factors are read by position and the QT texts below by name, so the order of srchour's
    // first columns matters: the factors must follow RUNSRCID without a gap.
    for (std::size_t i = 0; i < factors.QFACT.size(); ++i) {
        factors.QFACT[i] = valueAt(query, int(i) + 1); // after RUNSRCID, by position
    }
    for (std::size_t i = 0; i < factors.QT.size(); ++i) {
        factors.QT[i] = query.value("QT" + QString::number(i + 1)).toString();
    }
    row = factors;
    return true;
}

bool RunInputTables::vertices(qint64 runSourceId, std::optional<std::vector<Vertex>>& vertices)
{
    QSqlQuery query(db);
    if (!run(query, "SELECT * FROM srcverts WHERE RUNSRCID = ? ORDER BY rowid LIMIT 1", runSourceId)) {
        return false;
    }
    if (!query.next()) {
        return true;
    }
    std::vector<Vertex> points;
    // Reads 20 pairs whatever the source's number of vertices: the last one, i = 19, comes from
    // columns 39 and 40. Unfilled columns give 0, so a point at 0, 0 may be just an unused place.
    for (int i = 0; i < 20; ++i) {
        points.push_back({valueAt(query, 1 + 2 * i), valueAt(query, 2 + 2 * i)}); // X1, Y1, ...
    }
    vertices = points;
    return true;
}

bool RunInputTables::deposRow(const QString& runId, std::optional<RowValues>& row)
{
    QSqlQuery query(db);
    if (!run(query, "SELECT * FROM depos WHERE RUNID = ? ORDER BY rowid LIMIT 1", runId)) {
        return false;
    }
    if (query.next()) {
        row = RowValues(query.record());
    }
    return true;
}

// An id that matches no source changes nothing and still returns true.
bool RunInputTables::setAreaEmission(qint64 runSourceId, double aemiss)
{
    QSqlQuery query(db);
    query.prepare("UPDATE source SET AEMISS = ? WHERE RUNSRCID = ?");
    query.addBindValue(aemiss);
    query.addBindValue(runSourceId);
    return query.exec() || failed(query.lastError().text());
}

// The statement must select the two texts as its first columns and hold one placeholder; the order
// of the result is the statement's own.
bool RunInputTables::textPairs(const QString& sql, const QVariant& value,
                               std::vector<std::pair<QString, QString>>& rows)
{
    QSqlQuery query(db);
    if (!run(query, sql, value)) {
        return false;
    }
    while (query.next()) {
        rows.emplace_back(query.value(0).toString(), query.value(1).toString());
    }
    return true;
}

bool RunInputTables::buildingDimensions(qint64 runSourceId, std::vector<std::pair<QString, QString>>& rows)
{
    return textPairs("SELECT KEYWORD, BVALUES FROM srcbuild WHERE RUNSRCID = ? ORDER BY SRCBUILDID", runSourceId, rows);
}

bool RunInputTables::groupMemberships(const QString& runId, std::vector<std::pair<QString, QString>>& rows)
{
    return textPairs("SELECT GRPID, MEMBER FROM srcgroup WHERE RUNID = ? ORDER BY SRCGROUPID", runId, rows);
}

bool RunInputTables::keptLines(const QString& runId, std::vector<KeptLine>& rows)
{
    QSqlQuery query(db);
    if (!run(query, "SELECT PATHWAY, KEYWORD, PARAMS, FILENAME, TAIL FROM keyline WHERE RUNID = ? ORDER BY KEYLINEID",
             runId)) {
        return false;
    }
    while (query.next()) {
        // The pathway alone is trimmed; the other texts keep their blanks as stored.
        rows.push_back({query.value(0).toString().trimmed(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString(), query.value(4).toString()});
    }
    return true;
}

bool RunInputTables::hasFlatSources(const QString& runId, bool& hasFlat)
{
    QSqlQuery query(db);
    if (!run(query, "SELECT COUNT(*) FROM source WHERE RUNID = ? AND FLATSRC = 1", runId) || !query.next()) {
        // Two failures meet here. After a failed query run() has already stored the reason, which
        // must not be overwritten; a query that ran but gave no row has no error of its own and
        // gets this text.
        return query.lastError().isValid() ? false : failed("No count of flat sources");
    }
    hasFlat = query.value(0).toInt() > 0;
    return true;
}

bool RunInputTables::hasSourceParticles(const QString& runId, bool& hasParticles)
{
    QSqlQuery query(db);
    // A source counts with a fine fraction and a fine diameter both above 0, or with at least one
    // size class in srcdeps; a fraction without a diameter is not enough.
    const char* sql = "SELECT COUNT(*) FROM source WHERE RUNID = ? AND ((FINEFRACT > 0 AND FINEDIAM > 0) "
                      "OR EXISTS (SELECT 1 FROM srcdeps WHERE srcdeps.RUNSRCID = source.RUNSRCID))";
    if (!run(query, sql, runId) || !query.next()) {
        return query.lastError().isValid() ? false : failed("No count of sources with particles");
    }
    hasParticles = query.value(0).toInt() > 0;
    return true;
}

bool RunInputTables::backgroundSector(const QString& plant, const QString& chemical, int sector,
                                      BackgroundSector& values)
{
    const int firstKey = (sector - 1) * kSectorStride + 1;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare("SELECT * FROM plant.bckval WHERE PLANT_ID = ? AND CHEM = ? AND MON BETWEEN ? AND ?"
                  " ORDER BY rowid");
    query.addBindValue(plant);
    query.addBindValue(chemical);
    query.addBindValue(firstKey);
    query.addBindValue(firstKey + kPeriodsPerSector - 1);
    if (!query.exec()) {
        return failed(query.lastError().text());
    }
    // Clearing first leaves hasRow false for periods the query does not return, which is how the
    // later check finds them missing.
    values = {};
    while (query.next()) {
        // The key range in the query keeps this index between 0 and 17: in sector 2, key 21 gives
        // 0 and key 38 gives 17.
        BackgroundPeriod& period = values[std::size_t(query.value("MON").toInt() - firstKey)];
        // When a period is stored twice, the row with the lowest rowid wins and later ones are
        // skipped.
        if (period.hasRow) {
            continue;
        }
        period.hasRow = true;
        for (int i = 0; i < kBackgroundValues; ++i) {
            period.values[std::size_t(i)] = valueAt(query, kBackgroundFirstValue + i);
            // Marks text that is no number as well as empty values, since both are loaded as 0.
            period.emptyValues.set(std::size_t(i), !numberRefusal(query.value(kBackgroundFirstValue + i)).isEmpty());
        }
    }
    return true;
}

// RunBase: writing the source records of an imported AERMOD input file into table source.
// Numbers are bound as the doubles their texts read as, other values as the file gave them.

#include "runbase.h"

#include "common/prompter.h"
#include "textfields.h"
#include "transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <optional>

namespace {

constexpr double kPi = 3.14159265;
constexpr int kMaxVertices = 20;

// Columns a record sets from its parameters (index into P1..P6).
struct KeywordColumns
{
    const char* kind;
    std::vector<std::pair<const char*, int>> columns;
};

const KeywordColumns kKeywordColumns[] = {
    {"POINT", {{"MEMISS", 0}, {"HT", 1}, {"STTEMP", 2}, {"STVEL", 3}, {"STDIA", 4}}},
    {"POINTCAP", {{"MEMISS", 0}, {"HT", 1}, {"STTEMP", 2}, {"STVEL", 3}, {"STDIA", 4}}},
    {"POINTHOR", {{"MEMISS", 0}, {"HT", 1}, {"STTEMP", 2}, {"STVEL", 3}, {"STDIA", 4}}},
    {"VOLUME", {{"MEMISS", 0}, {"HT", 1}, {"SYINIT", 2}, {"SZINIT", 3}}},
    {"AREA",
     {{"AEMISS", 0}, {"HT", 1}, {"XLEN", 2}, {"YLEN", 3}, {"ROTATION", 4}, {"SZINIT", 5}}},
    {"AREAPOLY", {{"AEMISS", 0}, {"HT", 1}, {"NVERTS", 2}, {"SZINIT", 3}}},
    {"AREACIRC", {{"AEMISS", 0}, {"HT", 1}, {"RADIUS", 2}, {"SZINIT", 3}}},
    {"OPENPIT",
     {{"AEMISS", 0}, {"HT", 1}, {"XLEN", 2}, {"YLEN", 3}, {"PITVOL", 4}, {"ROTATION", 5}}},
    {"LINE", {{"AEMISS", 0}, {"HT", 1}, {"STVEL", 2}, {"SZINIT", 3}}},
    // AERMOD reads a buoyant line's emission in g/s: its rate per unit area follows from
    // the average line width, which the BLPINPUT record brings.
    {"BUOYLINE", {{"MEMISS", 0}, {"AEMISS", 0}, {"HT", 1}}},
    {"EMISFACT", {{"QFLAG", 0}}},
    {"METHOD2", {{"FINEFRACT", 0}, {"FINEDIAM", 1}}},
    {"NO2RATIO", {{"NO2RATIO", 0}}},
    {"NVERTS", {{"NVERTS", 0}}},
    {"DEPOS", {{"DEPFLAG", 0}}},
    {"OLMGRP", {{"OLMGRP", 0}}},
    {"PSDGRP", {{"PSDGRP", 0}}},
    {"SRCGRP", {{"SRCGRP", 0}}},
};

const QStringList kAreaKinds = {"AREA", "AREACIRC", "AREAPOLY", "OPENPIT"};

// Keywords whose values are texts of the source (qualifier, flag, groups).
const QStringList kTextKinds = {"EMISFACT", "DEPOS", "OLMGRP", "PSDGRP", "SRCGRP"};

// A number's text as the double it reads as, nearest to the text: SQLite 3.40 reads a text
// into a REAL column one bit off now and then. Any other text stays as it is.
QVariant boundNumber(const QString& text)
{
    bool isNumber = false;
    const double value = text.trimmed().toDouble(&isNumber);
    return isNumber ? QVariant(value) : QVariant(text);
}

const char kLineLength[] = "sqrt((XS-XLEN)*(XS-XLEN) + (YS-YLEN)*(YS-YLEN))";

// What the database reports for a record no statement was built for.
const char kNoStatement[] = "No SQL statement to execute";

const KeywordColumns* keywordColumns(const QString& kind)
{
    for (const KeywordColumns& k : kKeywordColumns) {
        if (kind == k.kind) {
            return &k;
        }
    }
    return nullptr;
}

// A parameter as a number, the way the conversion of the imported text goes; the failure
// is shown as the conversion's own message.
std::optional<double> number(const QString& text)
{
    if (IsValidOfType(text.trimmed(), "float")) {
        return text.trimmed().toDouble();
    }
    prompter().message("'" + text + "' is not a valid floating point value",
                       Prompter::Icon::Error);
    return std::nullopt;
}

std::optional<int> integer(const QString& text)
{
    bool isInteger = false;
    const int value = text.trimmed().toInt(&isInteger);
    if (isInteger) {
        return value;
    }
    prompter().message("'" + text + "' is not a valid integer value", Prompter::Icon::Error);
    return std::nullopt;
}

// The product of the parameters with the given indexes times factor, or nothing when one
// is not a number.
std::optional<double> product(const QStringList& p, std::initializer_list<int> indexes,
                              double factor = 1.0)
{
    double result = factor;
    for (int i : indexes) {
        const std::optional<double> value = number(p.value(i));
        if (!value) {
            return std::nullopt;
        }
        result *= *value;
    }
    return result;
}

} // namespace

// The parts of an update of one source: "[col] = ?" pieces and their values in order.
struct RunBase::SourceUpdate
{
    QStringList assignments;
    QVariantList values;

    void set(const QString& column, const QVariant& value)
    {
        assignments << "[" + column + "] = ?";
        values << value;
    }
};

QString RunBase::GetSourceType(const QString& runId, const QString& srcId)
{
    if (runId.isEmpty() || srcId.isEmpty()) {
        return {};
    }
    QSqlQuery query(database());
    query.prepare("SELECT [SRCTP] as srctp FROM SOURCE WHERE runid = ? and srcid = ?");
    query.addBindValue(runId);
    query.addBindValue(srcId);
    if (!query.exec()) {
        fail(driverText(query.lastError()));
        return {};
    }
    return query.next() ? query.value(0).toString() : QString();
}

bool RunBase::InsertSourceLocation(const QString& runId, const QString& srcId,
                                   const QString& srcType, const QString& x, const QString& y,
                                   const QString& z, const QString& x2, const QString& y2)
{
    const bool isLine = srcType == "LINE" || srcType == "BUOYLINE";
    QSqlQuery query(database());
    query.prepare(isLine ? "insert into source ([RUNID],[SRCID],[SRCTP],[XS],[YS],[ZS],[XLEN],"
                           "[YLEN],[DateCreated]) values (?, ?, ?, ?, ?, ?, ?, ?, DATE())"
                         : "insert into source ([RUNID],[SRCID],[SRCTP],[XS],[YS],[ZS],"
                           "[DateCreated]) values (?, ?, ?, ?, ?, ?, DATE())");
    for (const QString& value : {runId, srcId, srcType}) {
        query.addBindValue(value);
    }
    for (const QString& value : {x, y, z}) {
        query.addBindValue(boundNumber(value));
    }
    if (isLine) {
        query.addBindValue(boundNumber(x2));
        query.addBindValue(boundNumber(y2));
    }
    if (!query.exec()) {
        const QString text = driverText(query.lastError());
        return failWithMessage(text, text);
    }
    return true;
}

bool RunBase::ApplySourceKeyword(const QString& runId, const QString& srcId,
                                 const QString& kind, const QStringList& p)
{
    const std::optional<SourceUpdate> update = sourceUpdate(runId, srcId, kind, p);
    if (!update) {
        return false;
    }
    QSqlQuery query(database());
    query.prepare("update source set " + update->assignments.join(", ")
                  + " where [RUNID] = ? and [SRCID] = ?");
    for (const QVariant& value : update->values + QVariantList{runId, srcId}) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        const QString text = driverText(query.lastError());
        return failWithMessage(text, text);
    }
    return true;
}

std::optional<RunBase::SourceUpdate> RunBase::sourceUpdate(const QString& runId, const QString& srcId,
                                                   const QString& kind, const QStringList& p)
{
    SourceUpdate update;
    if (kind == "URBAN") {
        update.set("URBAN", 1);
        return update;
    }
    const KeywordColumns* columns = keywordColumns(kind);
    if (!columns) {
        failWithMessage(kNoStatement, kNoStatement);
        return std::nullopt;
    }
    if (kind == "NVERTS" && tooManyVertices(p.value(0).trimmed().toInt())) {
        return std::nullopt;
    }
    if (kind == "LINE") {
        // The total rate from the stored end points: length x width x rate.
        update.assignments << QString("[MEMISS] = %1*?*?").arg(kLineLength);
        update.values << boundNumber(p.value(2)) << boundNumber(p.value(0));
    } else if (kAreaKinds.contains(kind)) {
        const std::optional<double> rate = areaTotalRate(runId, srcId, kind, p);
        if (!rate) {
            if (kind == "AREAPOLY") {
                failWithMessage(kNoStatement, kNoStatement);
            }
            return std::nullopt;
        }
        update.set("MEMISS", *rate);
    }
    const bool isText = kTextKinds.contains(kind);
    for (const auto& [column, index] : columns->columns) {
        update.set(column, isText ? QVariant(p.value(index)) : boundNumber(p.value(index)));
    }
    return update;
}

// Rate per unit area times the area; nothing (after a message) when a parameter is no number.
std::optional<double> RunBase::areaTotalRate(const QString& runId, const QString& srcId,
                                             const QString& kind, const QStringList& p)
{
    if (kind == "AREACIRC") {
        return product(p, {0, 2, 2}, kPi);
    }
    if (kind != "AREAPOLY") {
        return product(p, {0, 2, 3});
    }
    const std::optional<int> vertices = integer(p.value(2));
    if (!vertices || tooManyVertices(*vertices)) {
        return std::nullopt;
    }
    const std::optional<double> area = polygonArea(runId, srcId, *vertices);
    return area ? product(p, {0}, *area) : std::nullopt;
}

// The vertex table holds 20 pairs: a larger count is refused rather than read past them.
bool RunBase::tooManyVertices(int vertices)
{
    if (vertices <= kMaxVertices) {
        return false;
    }
    failWithMessage(QString("A polygon source has at most %1 vertices, not %2.")
                        .arg(kMaxVertices)
                        .arg(vertices));
    return true;
}

// The shoelace area of the source's first n (at most 20) stored vertices; 0 without a
// vertex row or for n of 0 or less.
std::optional<double> RunBase::polygonArea(const QString& runId, const QString& srcId,
                                           int vertices)
{
    if (vertices <= 0) {
        return 0.0;
    }
    QSqlQuery query(database());
    query.prepare("SELECT * FROM srcverts WHERE RUNSRCID = ? ORDER BY SRCVERTSID");
    query.addBindValue(GetRunSrcId(runId, srcId));
    if (!query.exec()) {
        failWithMessage(driverText(query.lastError()), driverText(query.lastError()));
        return std::nullopt;
    }
    if (!query.next()) {
        return 0.0;
    }
    const auto x = [&query, vertices](int i) {
        return query.value(QString("X%1").arg(i % vertices + 1)).toDouble();
    };
    const auto y = [&query, vertices](int i) {
        return query.value(QString("Y%1").arg(i % vertices + 1)).toDouble();
    };
    double twiceArea = 0.0;
    for (int i = 0; i < vertices; ++i) {
        twiceArea += x(i) * y(i + 1) - x(i + 1) * y(i);
    }
    return std::fabs(twiceArea / 2.0);
}

bool RunBase::NormalizeAreaEmissions(const QString& runId)
{
    if (runId.isEmpty()) {
        return false;
    }
    QSqlQuery sources(database());
    sources.prepare("select srcid, srctp, memiss, aemiss from source where runid = ?");
    sources.addBindValue(runId);
    if (!sources.exec()) {
        const QString text = driverText(sources.lastError());
        return failWithMessage(text, text);
    }
    static const QStringList kAreaLike = {"AREA", "AREAPOLY", "AREACIRC",
                                          "LINE", "BUOYLINE", "OPENPIT"};
    TransactionGuard guard(database());
    bool hasSources = false;
    while (sources.next()) {
        hasSources = true;
        const double totalRate = sources.value("memiss").toDouble();
        const double areaRate = sources.value("aemiss").toDouble();
        const bool isMissing =
            areaRate > 0 && (totalRate == 0 || std::fabs(totalRate - 1.0) < 5e-7);
        if (!kAreaLike.contains(sources.value("srctp").toString().trimmed()) || !isMissing) {
            continue;
        }
        QSqlQuery update(database());
        update.prepare("update source set memiss = 1.0 where runid = ? and srcid = ?");
        update.addBindValue(runId);
        update.addBindValue(sources.value("srcid").toString().trimmed());
        if (!update.exec()) {
            const QString text = driverText(update.lastError());
            return failWithMessage("Error posting to source table :" + text, text);
        }
    }
    if (!guard.commit()) {
        return failWithMessage("Error posting to source table :" + guard.error(), guard.error());
    }
    return hasSources;
}

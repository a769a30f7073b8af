#include "particlesizedialog_core.h"

#include "projectdb/columnrule.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace {

// The typed text as a number, NULL for an empty one; the message naming its place when it
// is no number.
FieldInput numberOf(const QString& text, const QString& place)
{
    FieldInput input = fieldInput({ColumnKind::Float, 0}, text);
    if (!input.error.isEmpty()) {
        input.error = "'" + text + "' is not a valid floating point value (" + place + ")";
    }
    return input;
}

QList<QVariant> classValues(const ParticleClass& sizeClass, int number, QString& error)
{
    const QString place = QString("size class %1, ").arg(number);
    QList<QVariant> values;
    for (const auto& [text, field] : {std::pair{sizeClass.diameter, "Diameter"},
                                      std::pair{sizeClass.massFraction, "Mass Fraction"},
                                      std::pair{sizeClass.density, "Density"}}) {
        const FieldInput input = numberOf(text, place + field);
        if (!input.error.isEmpty()) {
            error = input.error;
            return {};
        }
        values << input.value;
    }
    return values;
}

bool isEmptyClass(const QList<QVariant>& values)
{
    return std::all_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });
}

QString classProblem(const QList<QVariant>& values, int number)
{
    if (isEmptyClass(values)
        || std::none_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); })) {
        return {};
    }
    return QString("Size class %1 needs its diameter, mass fraction and density: an empty value "
                   "would reach the input file as 0.")
        .arg(number);
}

QString finePairProblem(const ParticleData& data)
{
    const FieldInput fraction = numberOf(data.fineFraction, "Fine Fraction");
    const FieldInput diameter = numberOf(data.fineDiameter, "Fine Diameter");
    if (!fraction.error.isEmpty() || !diameter.error.isEmpty()) {
        return fraction.error.isEmpty() ? diameter.error : fraction.error;
    }
    if (fraction.value.isNull() != diameter.value.isNull()) {
        return "Method_2 needs both the Fine Fraction and its Diameter: the input file takes the "
               "two together or neither.";
    }
    return {};
}

bool execute(QSqlQuery& query, QString& error)
{
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    return true;
}

} // namespace

std::optional<ParticleData> readParticleData(const QSqlDatabase& database, int runSrcId,
                                             QString& error)
{
    QSqlQuery query(database);
    query.prepare("SELECT PDIAM, PMASSF, PDENS, PSCAVL, PSCAVI FROM srcdeps WHERE RUNSRCID = ? "
                  "ORDER BY rowid");
    query.addBindValue(runSrcId);
    if (!execute(query, error)) {
        return std::nullopt;
    }
    ParticleData data;
    // Shown as every grid and field shows a stored number.
    const QHash<QString, ColumnRule> classRules = columnRules(database, "srcdeps");
    const auto shown = [&query](int column, const ColumnRule& rule) { return shownValue(query.value(column), rule); };
    while (query.next()) {
        data.classes << ParticleClass{shown(0, classRules["PDIAM"]), shown(1, classRules["PMASSF"]),
                                      shown(2, classRules["PDENS"]), query.value(3), query.value(4)};
    }
    query.prepare("SELECT FINEFRACT, FINEDIAM FROM source WHERE RUNSRCID = ?");
    query.addBindValue(runSrcId);
    if (!execute(query, error)) {
        return std::nullopt;
    }
    if (query.next()) {
        const QHash<QString, ColumnRule> sourceRules = columnRules(database, "source");
        data.fineFraction = shown(0, sourceRules["FINEFRACT"]);
        data.fineDiameter = shown(1, sourceRules["FINEDIAM"]);
    }
    return data;
}

QString particleDataProblem(const ParticleData& data)
{
    for (int row = 0; row < data.classes.size(); ++row) {
        QString error;
        const QList<QVariant> values = classValues(data.classes[row], row + 1, error);
        if (error.isEmpty()) {
            error = classProblem(values, row + 1);
        }
        if (!error.isEmpty()) {
            return error;
        }
    }
    return finePairProblem(data);
}

QString saveParticleData(const QSqlDatabase& database, int runSrcId, const ParticleData& data)
{
    if (const QString problem = particleDataProblem(data); !problem.isEmpty()) {
        return problem;
    }
    QString error;
    inTransaction(database, error, [&] {
        QSqlQuery query(database);
        query.prepare("DELETE FROM srcdeps WHERE RUNSRCID = ?");
        query.addBindValue(runSrcId);
        if (!execute(query, error)) {
            return false;
        }
        query.prepare("INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF, PDENS, PSCAVL, PSCAVI) "
                      "VALUES (?, ?, ?, ?, ?, ?)");
        for (int row = 0; row < data.classes.size(); ++row) {
            const QList<QVariant> values = classValues(data.classes[row], row + 1, error);
            if (isEmptyClass(values)) {
                continue;
            }
            query.addBindValue(runSrcId);
            for (const QVariant& value : values) {
                query.addBindValue(value);
            }
            query.addBindValue(data.classes[row].liquidScavenging);
            query.addBindValue(data.classes[row].iceScavenging);
            if (!execute(query, error)) {
                return false;
            }
        }
        query.prepare("UPDATE source SET FINEFRACT = ?, FINEDIAM = ? WHERE RUNSRCID = ?");
        query.addBindValue(numberOf(data.fineFraction, {}).value);
        query.addBindValue(numberOf(data.fineDiameter, {}).value);
        query.addBindValue(runSrcId);
        return execute(query, error);
    });
    return error;
}

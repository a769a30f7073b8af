#include "polygonvertexdialog_core.h"

#include "projectdb/runbase.h"
#include "projectdb/columnrule.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

QString vertexCountProblem(const QVariant& count)
{
    if (count.isNull()) {
        return {};
    }
    const qlonglong vertices = count.toLongLong();
    if (vertices >= kMinVertices && vertices <= kMaxVertices) {
        return {};
    }
    return QString("A polygon source has %1 to %2 vertices; %3 cannot be stored.")
        .arg(kMinVertices)
        .arg(kMaxVertices)
        .arg(vertices);
}

std::optional<VertexTexts> loadVertexRow(const QSqlDatabase& database, int runSrcId, int count,
                                         QString& error)
{
    QSqlQuery query(database);
    query.prepare("SELECT * FROM srcverts WHERE RUNSRCID = ? ORDER BY SRCVERTSID");
    query.addBindValue(runSrcId);
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return {};
    }
    const bool hasRow = query.next();
    // Every vertex column is declared alike; shown as every grid shows a stored number.
    const ColumnRule rule = columnRules(database, "srcverts").value("X1");
    VertexTexts texts;
    for (int i = 1; i <= std::min(count, kMaxVertices); ++i) {
        texts.x << (hasRow ? shownValue(query.value(QString("X%1").arg(i)), rule) : QString());
        texts.y << (hasRow ? shownValue(query.value(QString("Y%1").arg(i)), rule) : QString());
    }
    return texts;
}

namespace {

int storedVertices(const VertexTexts& texts)
{
    return std::min<int>(std::min(texts.x.size(), texts.y.size()), kMaxVertices);
}

} // namespace

std::optional<VertexRefusal> vertexTextsRefusal(const VertexTexts& texts)
{
    for (int i = 0; i < storedVertices(texts); ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            const QString& text = (axis == 0 ? texts.x : texts.y)[i];
            const FieldInput input = fieldInput({ColumnKind::Float, 0}, text);
            // An empty coordinate would reach the input file as 0.
            if (!input.error.isEmpty() || input.value.isNull()) {
                return VertexRefusal{i, axis,
                                     input.error.isEmpty() ? "'" + text + "' is not a valid floating point value"
                                                           : input.error};
            }
        }
    }
    return std::nullopt;
}

QString saveVertexRow(const QSqlDatabase& database, int runSrcId, const VertexTexts& texts)
{
    if (const std::optional<VertexRefusal> refused = vertexTextsRefusal(texts)) {
        return refused->refusal
            + QString(" (vertex %1, %2)").arg(refused->vertex + 1).arg(refused->axis == 0 ? "X" : "Y");
    }
    QStringList assignments;
    QVariantList values;
    for (int i = 0; i < storedVertices(texts); ++i) {
        for (const auto& [axis, text] : {std::pair{"X", texts.x[i]}, std::pair{"Y", texts.y[i]}}) {
            assignments << QString("%1%2 = ?").arg(axis).arg(i + 1);
            values << fieldInput({ColumnKind::Float, 0}, text).value;
        }
    }
    if (assignments.isEmpty()) {
        return {};
    }
    // The source's row is made by its first save, not by opening the dialog.
    TransactionGuard guard(database);
    QSqlQuery query(database);
    query.prepare("INSERT INTO srcverts (RUNSRCID) SELECT ? WHERE NOT EXISTS "
                  "(SELECT 1 FROM srcverts WHERE RUNSRCID = ?)");
    query.addBindValue(runSrcId);
    query.addBindValue(runSrcId);
    if (!query.exec()) {
        return RunBase::driverText(query.lastError());
    }
    query.prepare("UPDATE srcverts SET " + assignments.join(',') + " WHERE RUNSRCID = ?");
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    query.addBindValue(runSrcId);
    if (!query.exec()) {
        return RunBase::driverText(query.lastError());
    }
    return guard.commit() ? QString() : guard.error();
}

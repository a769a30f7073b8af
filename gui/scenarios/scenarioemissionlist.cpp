/*
 * Moves a scenario's emissions between the scenstack table and text. Incoming CSV lines go through
 * splitEmissionCsvLine and numberOf and then become new rows or updates of existing ones; outgoing
 * rows are read in sstackID order and formatted as CSV or emiss.dat lines. A database failure
 * returns false with error set, while a line with an unusable value goes to messages and the rest
 * continue. The loops that write rows commit through committed() only after the last row, so an
 * early return leaves the transaction uncommitted.
 */
#include "scenarioemissionlist.h"

#include "common/numbertext.h"
#include "projectdb/runbase.h"
#include "projectdb/sourcelist.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

// Its result is false in every case, so callers can report and return in one expression.
bool failed(const QSqlQuery& query, QString& error)
{
    error = RunBase::driverText(query.lastError());
    return false;
}

// Runs a statement about one scenario's rows (its one parameter).
bool runForScenario(QSqlQuery& query, const char* sql, int mrunId, QString& error)
{
    query.prepare(QString::fromLatin1(sql));
    query.addBindValue(mrunId);
    return query.exec() || failed(query, error);
}

bool committed(TransactionGuard& transaction, QString& error)
{
    if (transaction.commit()) {
        return true;
    }
    error = transaction.error();
    return false;
}

// Fields of a line split at sep outside double quotes, each without its quotes.
QStringList quotedFields(const QString& line, QChar sep)
{
    QStringList fields{QString()};
    bool isQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Tested before the closing quote, because a doubled quote inside quotes stands for one
        // quote character: "a""b",5 gives the fields a"b and 5.
        if (c == '"' && isQuoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.last() += c;
            ++i;
        } else if (c == '"') {
            isQuoted = !isQuoted;
        } else if (c == sep && !isQuoted) {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

bool hasSeparatorOutsideQuotes(const QString& line, QChar sep)
{
    return quotedFields(line, sep).size() > 1;
}

std::optional<double> numberOf(const QString& text)
{
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    return isNumber && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString notNumericMessage(int record, const QString& text)
{
    return "Record " + QString::number(record) + " =  " + text + "  is not numeric." + "'" + text
        + "' is not a valid floating point value";
}

} // namespace

QString totalSourcesText(int sources)
{
    return Format("%3d", {sources});
}

QString sourceIdRefusal(const QString& sourceId)
{
    // Exactly 12 characters still pass; 13 are refused.
    if (sourceId.size() <= kSourceIdLength) {
        return {};
    }
    return QString("The source id '%1' is longer than %2 characters").arg(sourceId).arg(kSourceIdLength);
}

QString totalEmissionText(double emission)
{
    return Format("%13.9g", {emission});
}

bool copyBaseRunSources(QSqlDatabase db, int mrunId, const QString& baseRunId, QString& error, QString* note)
{
    int added = 0;
    int kept = 0;
    if (!appendBaseRunSources(db, kScenarioSourceList, mrunId, baseRunId, added, kept, error)) {
        return false;
    }
    if (note) {
        *note = baseRunImportNote(baseRunId, added, kept);
    }
    return true;
}

bool clearScenarioSources(QSqlDatabase db, int mrunId, QString& error)
{
    QSqlQuery query(db);
    return runForScenario(query, "DELETE FROM scenstack WHERE sstackMRUNID = ?", mrunId, error);
}

EmissionCsvLine splitEmissionCsvLine(const QString& line)
{
    QStringList fields;
    // The comma is tried first, so in "S1;A,5" the semicolon is plain text and the fields are
    // "S1;A" and "5".
    if (hasSeparatorOutsideQuotes(line, ',')) {
        fields = quotedFields(line, ',');
    } else if (hasSeparatorOutsideQuotes(line, ';')) {
        fields = quotedFields(line, ';');
    } else {
        // simplified() turns runs of blanks and tabs into one blank, so the split yields no empty
        // words between columns.
        fields = line.simplified().split(' ');
    }
    // Padding makes the three reads below valid for short lines; columns after the third are
    // ignored. A line "S1" gets an empty emission, which the callers report as not numeric.
    fields.resize(std::max<qsizetype>(fields.size(), 3));
    return {fields[0].trimmed().toUpper(), fields[1].trimmed().toUpper(), fields[2].trimmed().toUpper()};
}

EmissionCsvRead readStacksAndEmissions(QStringList lines)
{
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF))) {
        lines.first().remove(0, 1); // a byte-order mark of a spreadsheet's UTF-8 export
    }
    std::vector<EmissionCsvLine> split;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty()) {
            split.push_back(splitEmissionCsvLine(line));
        }
    }
    // Brings lines of one id together, which the duplicate test below relies on. Emissions compare
    // as text, so for the same id and type "10" sorts before "9" and is the one kept.
    std::stable_sort(split.begin(), split.end(), [](const EmissionCsvLine& a, const EmissionCsvLine& b) {
        return std::tie(a.sourceId, a.type, a.emission) < std::tie(b.sourceId, b.type, b.emission);
    });
    EmissionCsvRead read;
    int record = 0;
    for (std::size_t i = 0; i < split.size(); ++i) {
        // The comparison is with the line before, whether or not that line was accepted: after a
        // first line with a bad emission, further lines of the same id still count as duplicates.
        if (i > 0 && split[i].sourceId == split[i - 1].sourceId) {
            read.messages << "Duplicate source removed from list: " + split[i].sourceId;
            continue;
        }
        // Counts distinct sources in sorted order, so the number in a message is not the line's
        // place in the file.
        ++record;
        const std::optional<double> emission = numberOf(split[i].emission);
        if (!emission) {
            read.messages << notNumericMessage(record, split[i].emission);
            continue;
        }
        if (const QString refusal = sourceIdRefusal(split[i].sourceId); !refusal.isEmpty()) {
            read.messages << refusal + ": the line is left out";
            continue;
        }
        read.rows.push_back({split[i].sourceId, split[i].type, *emission});
    }
    return read;
}

bool insertScenarioSources(QSqlDatabase db, int mrunId, const std::vector<EmissionRow>& rows, QString& error)
{
    TransactionGuard transaction(db);
    QSqlQuery query(db);
    query.prepare("INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackSrcType, sstackEmiss) "
                  "VALUES (?, ?, ?, ?)");
    // The statement is prepared once; after each exec, binding starts again at the first
    // placeholder, so the four values must be added in column order.
    for (const EmissionRow& row : rows) {
        query.addBindValue(mrunId);
        query.addBindValue(row.sourceId);
        query.addBindValue(row.type);
        query.addBindValue(row.emission);
        if (!query.exec()) {
            return failed(query, error);
        }
    }
    return committed(transaction, error);
}

bool updateScenarioEmissions(QSqlDatabase db, int mrunId, const QStringList& lines, QStringList& messages,
                             QString& error)
{
    TransactionGuard transaction(db);
    QSqlQuery query(db);
    query.prepare("UPDATE scenstack SET sstackEmiss = ? WHERE sstackMRUNID = ? AND sstackSourceID = ?");
    int record = 0;
    for (QString line : lines) {
        line.remove(QChar(0xFEFF));
        if (line.trimmed().isEmpty()) {
            continue;
        }
        // Blank lines are not counted; unlike in readStacksAndEmissions the numbers follow the
        // order of the file.
        ++record;
        const EmissionCsvLine fields = splitEmissionCsvLine(line);
        const std::optional<double> emission = numberOf(fields.emission);
        if (!emission) {
            messages << notNumericMessage(record, fields.emission);
            continue;
        }
        query.addBindValue(*emission);
        query.addBindValue(mrunId);
        query.addBindValue(fields.sourceId);
        // An id the scenario does not hold matches no row, which is a success for the database and
        // gives no message.
        if (!query.exec()) {
            return failed(query, error);
        }
    }
    return committed(transaction, error);
}

bool emissionCsvLines(QSqlDatabase db, int mrunId, QStringList& lines, QString& error)
{
    QSqlQuery query(db);
    if (!runForScenario(query,
                        "SELECT sstackSourceID, sstackSrcType, sstackEmiss FROM scenstack WHERE sstackMRUNID = ? "
                        "ORDER BY sstackID",
                        mrunId, error)) {
        return false;
    }
    while (query.next()) {
        lines << query.value(0).toString() + "," + query.value(1).toString() + ","
                + Format("%16.9f", {query.value(2).toDouble()});
    }
    return true;
}

QString emissDatLine(const QString& sourceId, double emission)
{
    // The id takes 12 columns and the number starts after column 13. A longer id would push the
    // number to the right, so emissDatLines checks the length before calling this.
    return Format("%-12s %16.9f", {sourceId, emission});
}

bool emissDatLines(QSqlDatabase db, int mrunId, QStringList& lines, QString& error)
{
    QSqlQuery query(db);
    if (!runForScenario(query,
                        "SELECT sstackSourceID, sstackEmiss FROM scenstack WHERE sstackMRUNID = ? AND sstackEmiss > 0 "
                        "ORDER BY sstackID",
                        mrunId, error)) {
        return false;
    }
    // Collected apart from lines, so a refused id leaves the caller's list untouched.
    QStringList sources;
    while (query.next()) {
        const QString sourceId = query.value(0).toString();
        if (error = sourceIdRefusal(sourceId); !error.isEmpty()) {
            return false;
        }
        sources << emissDatLine(sourceId, query.value(1).toDouble());
    }
    // The count has to come first but is known only after the last row; two sources give "   2".
    lines = QStringList{Format("%4d", {int(sources.size())})} + sources;
    return true;
}

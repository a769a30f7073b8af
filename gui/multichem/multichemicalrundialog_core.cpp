/*
 * Reads and writes the rows of mcrun (one MC run of a base run) and mcstack (the sources and
 * emissions of that run) through SQL, and turns them to and from text. Work on a run's source list
 * is largely handed to shared helpers that receive kMcSourceList, so the wrappers here mainly fix
 * which list is meant. A CSV import passes through padded columns, sorting and duplicate removal
 * before rows are inserted one by one, while BuildEmissionList goes the other way and turns stored
 * rows into a header line and source lines. The database functions return false with the reason in
 * the error argument, and a caller must test the result before using the output arguments.
 */
#include "multichemicalrundialog_core.h"

#include "aermodinput/runinputtables.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "projectdb/runfilename.h"
#include "projectdb/sourcelist.h"
#include "projectdb/textfields.h"
#include "projectdb/transactionguard.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Prepares and runs a statement with its values bound in order.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values, QString& error)
{
    if (!query.prepare(sql)) {
        error = query.lastError().text();
        return false;
    }
    // The values fill the "?" placeholders by position, so their order and number must match the
    // SQL text.
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        error = query.lastError().text();
        return false;
    }
    return true;
}

bool execute(QSqlDatabase db, const QString& sql, const QVariantList& values, QString& error)
{
    QSqlQuery query(db);
    return run(query, sql, values, error);
}

// Appends the first column of each result row to texts without clearing it, so entries the caller
// already holds stay in front.
bool textColumn(QSqlDatabase db, const QString& sql, const QVariantList& values, QStringList& texts,
                QString& error)
{
    QSqlQuery query(db);
    if (!run(query, sql, values, error)) {
        return false;
    }
    while (query.next()) {
        texts << query.value(0).toString();
    }
    return true;
}

// The position of the first "," of a text, else of its first ";"; -1 when neither.
qsizetype separatorIn(const QString& text)
{
    // A comma wins even when a semicolon stands before it: "a;b,c" is split at position 3, not at
    // 1.
    const qsizetype comma = text.indexOf(',');
    return comma >= 0 ? comma : text.indexOf(';');
}

} // namespace

QString sourcesText(int sources)
{
    return Format("%3d", {sources});
}

QString totalText(double total)
{
    return Format("%16.8g", {total});
}

// The emission stays a QVariant, so that BuildEmissionList can still tell a missing value from a
// stored 0. On failure rows keeps its former content, because it is cleared only after the query
// has succeeded.
bool McStackRows(QSqlDatabase db, qint64 mcrunId, std::vector<McStackRow>& rows, QString& error)
{
    QSqlQuery query(db);
    if (!run(query,
             "SELECT mcstackID, mcstackSourceID, mcstackSrcType, mcstackEmiss FROM mcstack "
             "WHERE mcstackMCRUNID = ? ORDER BY mcstackID",
             {mcrunId}, error)) {
        return false;
    }
    rows.clear();
    while (query.next()) {
        rows.push_back({query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                        query.value(3)});
    }
    return true;
}

QString CleanRunFileName(const QString& text)
{
    return cleanRunFileName(text);
}

bool ProposeRunFileName(QSqlDatabase db, const QString& prefix, const QString& chemical, QString& name,
                        QString& error)
{
    return proposeRunFileName(db, kMcRuns, prefix, chemical, name, error);
}

QString SeriesPrefix(const QString& text)
{
    // The second trim removes a blank that the cut leaves at the end: "ABCD EF" is cut to "ABCD "
    // and becomes "ABCD". Five characters is also the width of the series column in the header of
    // BuildEmissionList.
    return text.trimmed().left(5).trimmed();
}

// The table is qualified with plant, so the connection must know a schema of that name. Without
// ORDER BY the order of the names is not fixed.
bool PlantChemicals(QSqlDatabase db, const QString& plantId, QStringList& chemicals, QString& error)
{
    return textColumn(db, "SELECT DISTINCT chemName FROM plant.emiss WHERE PLANTID = ?", {plantId}, chemicals,
                      error);
}

bool SeriesPrefixes(QSqlDatabase db, const QString& baseRunId, QStringList& prefixes, QString& error)
{
    return textColumn(db, "SELECT DISTINCT mcrunser FROM mcrun WHERE mcrunRunID = ?", {baseRunId}, prefixes,
                      error);
}

bool InsertMcRun(QSqlDatabase db, const QString& baseRunId, const QString& runFile, const QString& chemical,
                 const QString& series, qint64& mcrunId, QString& error)
{
    QSqlQuery query(db);
    if (!run(query, "INSERT INTO mcrun (mcrunRunID, mcrunRunFile, mcrunChemical, mcrunser) VALUES (?, ?, ?, ?)",
             {baseRunId, runFile, chemical, series}, error)) {
        return false;
    }
    // The new key belongs to the insert this query has just run, so it is read before the query is
    // used for anything else; after a failed insert mcrunId is left unchanged.
    mcrunId = query.lastInsertId().toLongLong();
    return true;
}

bool DeleteMcRuns(QSqlDatabase db, const std::vector<qint64>& mcrunIds, QString& error)
{
    // All runs are deleted in one transaction, and the sources of each go before the run itself so
    // that no mcstack row is left pointing to a deleted mcrun. The first failing statement ends
    // the loop.
    return inTransaction(db, error, [&] {
        for (const qint64 id : mcrunIds) {
            if (!execute(db, "DELETE FROM mcstack WHERE mcstackMCRUNID = ?", {id}, error)
                || !execute(db, "DELETE FROM mcrun WHERE mcrunID = ?", {id}, error)) {
                return false;
            }
        }
        return true;
    });
}

bool CopyBaseRunSources(QSqlDatabase db, qint64 mcrunId, const QString& baseRunId, QString& error,
                        QString* note)
{
    int added = 0;
    int kept = 0;
    // An id below 1 means there is no run to copy to; this counts as success and leaves note
    // untouched.
    if (mcrunId < 1) {
        return true;
    }
    if (!appendBaseRunSources(db, kMcSourceList, mcrunId, baseRunId, added, kept, error)) {
        return false;
    }
    if (note) {
        *note = baseRunImportNote(baseRunId, added, kept);
    }
    return true;
}

bool ClearMcRunSources(QSqlDatabase db, qint64 mcrunId, QString& error)
{
    return execute(db, "DELETE FROM mcstack WHERE mcstackMCRUNID = ?", {mcrunId}, error);
}

bool DeleteMcRunSources(QSqlDatabase db, qint64 mcrunId, const std::vector<qint64>& rowIds, QString& error)
{
    return deleteListRows(db, kMcSourceList, mcrunId, rowIds, error);
}

bool InsertMcRunSource(QSqlDatabase db, qint64 mcrunId, const QString& sourceId, const QString& type,
                       double emission, QString& error)
{
    return insertListSource(db, kMcSourceList, mcrunId, sourceId, type, emission, error);
}

bool BaseSourceChoices(QSqlDatabase db, const QString& baseRunId, QStringList& choices, QString& error)
{
    return baseSourceChoices(db, baseRunId, choices, error);
}

QString Blanks(int count)
{
    // The clamp turns a negative count, which arises when a field is wider than its column, into
    // no padding.
    return QString(std::clamp(count, 0, 20), ' ');
}

// Rewrites each line in place from separated fields to columns counted from 1. With restColumn 25
// and typeColumn 15, "S1,POINT,2.5" becomes S1, 12 blanks, POINT, 5 blanks and 2.5, so the type
// starts at column 15 and the rest at column 25. With one separator the type is empty and the
// remainder is the rest; with none the whole line is the rest.
void ParseCsvFields(QStringList& lines, int restColumn, int typeColumn)
{
    for (QString& line : lines) {
        const qsizetype first = separatorIn(line);
        const QString id = first >= 0 ? line.left(first) : QString();
        QString rest = first >= 0 ? line.mid(first + 1) : line;
        const qsizetype second = separatorIn(rest);
        const QString type = second >= 0 ? rest.left(second) : QString();
        if (second >= 0) {
            rest = rest.mid(second + 1);
        }
        line = id + Blanks(typeColumn - 1 - int(id.size())) + type
            + Blanks(restColumn - typeColumn - int(type.size())) + rest;
    }
}

// Takes lines by value because it pads and sorts its own copy. The messages in import are
// replaced, while inserted is only counted up, so the caller sets its starting value.
bool ImportCsvLines(QSqlDatabase db, qint64 mcrunId, QStringList lines, CsvImport& import, QString& error)
{
    ParseCsvFields(lines, 25, 15);
    // Sorting brings lines with the same source id together, which the duplicate check needs
    // because it compares a line only with the last one kept. The whole padded line is the key, so
    // of two S1 POINT lines with 2.5 and 1.0 the one with 1.0 is kept, whatever their order in the
    // input.
    std::stable_sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QStringList unique;
    QStringList removed;
    for (const QString& line : lines) {
        if (!unique.isEmpty() && FieldAsText(line, 1, 1) == FieldAsText(unique.last(), 1, 1)) {
            removed << "Duplicate source removed from list: " + FieldAsText(line, 1, 1);
            continue;
        }
        unique << line;
    }
    // Reported from the last line back, as they are found.
    std::reverse(removed.begin(), removed.end());
    import.messages = removed;
    return inTransaction(db, error, [&] {
        for (qsizetype n = 0; n < unique.size(); ++n) {
            const QString emissionText = FieldAsText(unique[n], 1, 3);
            bool isNumber = false;
            const double emission = emissionText.toDouble(&isNumber);
            // A bad emission skips only its own record and the import goes on, whereas a failed
            // insert ends it. The record number counts the sorted list without duplicates, so it
            // can differ from the line number in the input.
            if (!isNumber) {
                import.messages << "Record " + QString::number(n + 1) + " =  " + emissionText
                        + "  is not numeric.'" + emissionText + "' is not a valid floating point value";
                continue;
            }
            if (!InsertMcRunSource(db, mcrunId, FieldAsText(unique[n], 1, 1), FieldAsText(unique[n], 1, 2),
                                   emission, error)) {
                return false;
            }
            ++import.inserted;
        }
        return true;
    });
}

QStringList CsvExportLines(const std::vector<McStackRow>& rows)
{
    QStringList lines;
    for (const McStackRow& row : rows) {
        lines << row.sourceId + "," + row.type + "," + Format("%16.8g", {row.emission.toDouble()});
    }
    return lines;
}

// Replaces each character that is reserved in file names, and each control character, with an
// underscore, so "A/B" becomes "A_B" and the length is kept. The names "." and ".." stand for
// directories and become "_" and "__".
QString FileNameStem(const QString& text)
{
    QString stem = text;
    for (QChar& c : stem) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || isControlCharacter(c)) {
            c = '_';
        }
    }
    return stem == "." || stem == ".." ? QString(stem.size(), '_') : stem;
}

bool ImportPlantStacks(QSqlDatabase db, qint64 mcrunId, const QString& plantId, const QString& chemical,
                       QString& error)
{
    return importPlantStacks(db, kMcSourceList, mcrunId, plantId, chemical, error);
}

bool ImportPlantEmissions(QSqlDatabase db, qint64 mcrunId, const QString& plantId, const QString& chemical,
                          QString& error)
{
    return importPlantEmissions(db, kMcSourceList, mcrunId, plantId, chemical, error);
}

bool PlantHasEmissionPoints(QSqlDatabase db, const QString& plantId, bool& hasPoints, QString& error)
{
    return plantHasEmissionPoints(db, plantId, hasPoints, error);
}

bool SaveEmissionsToPlant(QSqlDatabase db, qint64 mcrunId, const QString& plantId, const QString& chemical,
                          QString& error)
{
    return saveEmissionsToPlant(db, kMcSourceList, mcrunId, plantId, chemical, error);
}

// True means only that the query worked. For an id without a row, names keeps its default values,
// and its last member is set to true only when a row was read.
bool McRunNamesOf(QSqlDatabase db, qint64 mcrunId, McRunNames& names, QString& error)
{
    QSqlQuery query(db);
    if (!run(query, "SELECT mcrunChemical, mcrunser FROM mcrun WHERE mcrunID = ?", {mcrunId}, error)) {
        return false;
    }
    names = {};
    if (query.next()) {
        names = {query.value(0).toString(), query.value(1).toString(), true};
    }
    return true;
}

// The list is cleared first and filled only after all checks have passed, so it is empty after any
// failure.
bool BuildEmissionList(QSqlDatabase db, int slot, const QString& baseRunId, qint64 mcrunId, QStringList& list,
                       QString& error)
{
    list.clear();
    McRunNames names;
    std::vector<McStackRow> rows;
    if (!McRunNamesOf(db, mcrunId, names, error)) {
        return false;
    }
    if (!McStackRows(db, mcrunId, rows, error)) {
        error = "Error Accessing Stack Data  :" + error;
        return false;
    }
    // Named as the manager shows the emission; a source without a stored emission (a plant
    // with none of the chemical there) or with none above 0 is left out, one that is no
    // number (an older run base) stops the run.
    const QString place = "MC Run Manager, MC Run Detail, " + names.series.trimmed() + " " + names.chemical.trimmed();
    const QString field = ", Emission(g/s) (run " + baseRunId.trimmed() + ")";
    QStringList unset;
    for (const McStackRow& row : rows) {
        const QString refusal = numberRefusal(row.emission);
        // A missing value is only noted for the message below, while any other refusal ends the
        // build at once, even if other sources are usable.
        if (refusal == kNoValueStored) {
            unset << row.sourceId.trimmed();
        } else if (!refusal.isEmpty()) {
            error = place + ", source " + row.sourceId.trimmed() + field + ": " + refusal;
            return false;
        }
    }
    std::erase_if(rows, [](const McStackRow& row) { return !(row.emission.toDouble() > 0); });
    if (rows.empty()) {
        error = place + field + ": no source has an emission above 0 g/s"
            + (unset.isEmpty() ? QString() : "; no value is stored for " + unset.join(", "));
        return false;
    }
    // The row count is taken after the removal, so it equals the number of source lines that
    // follow. Slot 2 with 3 sources, base run 17 and MC run 45 gives "#  2   3    17   45" before
    // the series and chemical. A base run id that is not an integer appears as 0.
    list << "#" + Format("%3d", {slot}) + " " + Format("%3d", {int(rows.size())}) + " "
            + Format("%5d", {baseRunId.trimmed().toInt()}) + Format("%5d", {int(mcrunId)}) + "  "
            + Format("%-5s", {names.series}) + "  " + Format("%-40s", {names.chemical.trimmed()});
    for (const McStackRow& row : rows) {
        list << Format("%-12s", {row.sourceId}) + "  " + Format("%16.9g", {row.emission.toDouble()});
    }
    return true;
}

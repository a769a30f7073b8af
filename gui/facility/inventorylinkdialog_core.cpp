/*
 * Replaces a plant's stored inventory emissions by those of a CSV file or of one scenario in an
 * inventory database. Both imports first gather every row in memory and only then call
 * StoreInventory, so a source that cannot be read leaves the stored rows as they were. Failures
 * travel up as a text in error, and the import function at the top shows it. The plant tables must
 * be attached before StoreInventory runs, which both imports see to with ensurePlantAttached.
 */
#include "inventorylinkdialog_core.h"

#include "plantlist.h"

#include "buildings/receptorfile.h"
#include "common/prompter.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

namespace {

// The fields taken from a record, in the order of InventoryRow's members with the emission last;
// further fields on a line are ignored.
constexpr int kFields = 5;

// Without a byte-order mark the bytes are read in the system's encoding, so letters beyond ASCII
// in such a file depend on the machine.
QString decoded(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(marked.value_or(QStringConverter::System)); // drops the mark
    return decoder(bytes);
}

// One line of the file as a row; an empty text in error and no value for a skipped line.
std::optional<InventoryRow> csvRow(const QString& line, int lineNumber, QString& error)
{
    QStringList fields = SplitCsvRecord(line);
    if (fields.value(0).isEmpty()) {
        return std::nullopt;
    }
    // Makes fields[4] exist on a short line: "CO,630-08-0" gains three empty fields, and its empty
    // emission then goes through the same number check as any other.
    while (fields.size() < kFields) {
        fields << QString();
    }
    const std::optional<double> emission = readNumber(fields[4]);
    if (!emission) {
        // ImportInventoryCsv recognises this message by its beginning "Line ", so the two texts
        // must change together.
        error = QString("Line %1: '%2' is not a valid floating point value").arg(lineNumber).arg(fields[4]);
        return std::nullopt;
    }
    return InventoryRow{fields[0], fields[1], fields[2], fields[3], *emission};
}

// Returns false so that a caller can show a message and fail in one return statement.
bool shownFailure(const QString& message)
{
    prompter().message(message, Prompter::Icon::Error);
    return false;
}

} // namespace

// Walks the line once with two flags: inside quotes, and at the start of a field. The record
// "a,""b""",c gives the two fields a,"b" and c. A quote that is not at the start of a field is an
// ordinary character, so 5"x stays as it is.
QStringList SplitCsvRecord(const QString& line)
{
    QStringList fields;
    QString field;
    bool isQuoted = false;
    bool isFieldStart = true;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (isQuoted) {
            // The doubled quote has to be tested before the closing one, and its second half
            // skipped, or the first quote of the pair would end the field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                isQuoted = false;
            } else {
                field += c;
            }
        } else if (c == ',') {
            fields << field;
            field.clear();
            isFieldStart = true;
            // Skips the reset at the end of the loop body, so the next character still counts as
            // the start of a field.
            continue;
        } else if (c == '"' && isFieldStart) {
            isQuoted = true;
        } else {
            field += c;
        }
        isFieldStart = false;
    }
    // The last field has no comma after it. An empty line therefore gives one empty field and "a,"
    // gives two.
    fields << field;
    return fields;
}

// The caller must pass an empty error: csvRow returns no value both for a skipped line and for a
// bad one, and only the text tells them apart. After a false return rows may hold the lines before
// the bad one and is not to be stored.
bool ReadInventoryCsv(const QString& path, std::vector<InventoryRow>& rows, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // CR LF stands first so that the pair counts as one line end; matched singly it would add an
    // empty line each time and shift the line numbers in messages. As lines are split before the
    // quotes are looked at, a quoted field cannot run over a line end.
    static const QRegularExpression kLineEnd("\r\n|\r|\n");
    QStringList lines = decoded(file.readAll()).split(kLineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast(); // the end of the last line
    }
    rows.clear();
    for (int i = 0; i < lines.size(); ++i) {
        if (std::optional<InventoryRow> row = csvRow(lines[i], i + 1, error)) {
            rows.push_back(std::move(*row));
        } else if (!error.isEmpty()) {
            return false;
        }
    }
    return true;
}

bool StoreInventory(const QSqlDatabase& db, const QString& plantId, const std::vector<InventoryRow>& rows,
                    QString& error)
{
    // Each early return below leaves before the commit, so a failed insert does not cost the plant
    // its earlier rows.
    TransactionGuard transaction(db);
    QSqlQuery query(db);
    query.prepare("delete from plant.inv_emiss where plant_id = ?");
    query.addBindValue(plantId);
    if (!query.exec()) {
        error = "Error in database operation! " + RunBase::driverText(query.lastError());
        return false;
    }
    // Prepared once and executed for each row; the values bound below must follow the order of the
    // question marks. The type is 'permit' for both imports: the use given to
    // ImportInventoryDatabase selects what is read, not what is stored.
    query.prepare("insert into plant.inv_emiss (plant_id, scenario_id, emtype, species_id, cas, recmedid, recmedtp,"
                  " emiss) values (?, 0, 'permit', ?, ?, ?, ?, ?)");
    for (const InventoryRow& row : rows) {
        for (const QVariant& value : {QVariant(plantId), QVariant(row.species), QVariant(row.cas),
                                      QVariant(row.releasePoint), QVariant(row.releaseType), row.emission}) {
            query.addBindValue(value);
        }
        if (!query.exec()) {
            error = "Error posting to database! " + RunBase::driverText(query.lastError());
            return false;
        }
    }
    if (!transaction.commit()) {
        error = "Error in database operation! " + transaction.error();
        return false;
    }
    return true;
}

bool ImportInventoryCsv(RunBase& runbase, const QString& projectDir, const QString& plantId)
{
    ensurePlantAttached(runbase);
    Prompter::FileRequest request;
    request.caption = "Please select csv file";
    request.directory = projectDir;
    request.filter = "CSV Files (*.csv)";
    request.defaultSuffix = "csv";
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen) {
        prompter().message("No file selected");
        return false;
    }
    // A relative choice is resolved against the project folder; an absolute one passes unchanged.
    const QString path = QDir(projectDir).absoluteFilePath(*chosen);
    if (!path.endsWith("csv")) {
        prompter().message("Not a valid file type");
        return false;
    }
    if (plantId.isEmpty()) {
        prompter().message("No plant has been selected!");
        return false;
    }
    std::vector<InventoryRow> rows;
    QString error;
    if (!ReadInventoryCsv(path, rows, error)) {
        // Only a line error gets the prefix; a file that could not be opened is reported in the
        // system's own words.
        return shownFailure(error.startsWith("Line ") ? "Error posting to database! " + error : error);
    }
    if (rows.empty()) {
        prompter().message("No data to import");
        return false;
    }
    // The message is shown only when storing failed, and the result is then false.
    return StoreInventory(runbase.database(), plantId, rows, error) || shownFailure(error);
}

bool ImportInventoryDatabase(RunBase& runbase, const QString& plantId, QString file, const QString& scenario,
                             const QString& use)
{
    // A name typed without the extension is completed, for example "eis2020" to "eis2020.s3db",
    // before its existence is checked.
    if (!file.contains(".s3db")) {
        file += ".s3db";
    }
    if (!QFileInfo::exists(file)) {
        prompter().message("Database file does not exist");
        return false;
    }
    if (plantId.isEmpty()) {
        prompter().message("No plant has been selected!");
        return false;
    }
    if (!runbase.openEisBase(file)) {
        return shownFailure("Error connecting to EIS database: " + runbase.lastError());
    }
    std::vector<InventoryRow> rows;
    QString error;
    {
        // The query lives in its own block so that it is destroyed before the database is closed
        // below. A failure is only noted here and shown after closing.
        QSqlQuery query(runbase.eisDatabase());
        query.prepare("select species_id, cas, recmedid, recmedtp, emiss from scenemiss"
                      " where scenario_id = ? and emtype = ?");
        query.addBindValue(scenario);
        query.addBindValue(use);
        if (!query.exec()) {
            error = "Could not retieve data from EIS database. Error: " + RunBase::driverText(query.lastError());
        }
        while (error.isEmpty() && query.next()) {
            // The emission is kept as the QVariant it came in, so a NULL is stored again as NULL
            // and does not become 0.
            rows.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString(), query.value(4)});
        }
    }
    runbase.eisDatabase().close();
    if (!error.isEmpty()) {
        return shownFailure(error);
    }
    if (rows.empty()) {
        prompter().message("No records were retrieved");
        return false;
    }
    ensurePlantAttached(runbase);
    return StoreInventory(runbase.database(), plantId, rows, error) || shownFailure(error);
}

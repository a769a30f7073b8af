// The frame of the input import: loading and accepting the file, the pathway state of the
// line loop, the dispatch to the pathway handlers and the finishing steps.

#include "Inputread.h"

#include "aermodimport/runinputreader.h"
#include "buildings/receptorfile.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "projectdb/Stringman.h"
#include "projectdb/cobase.h"
#include "projectdb/transactionguard.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <charconv>
#include <cmath>
#include <exception>

namespace {

constexpr int kMaxFieldNumber = 40;
constexpr int kAcceptLines = 20; // "CO STARTING" must stand within the first lines
const QStringList kPathways = {"CO", "SO", "RE", "ME", "OU", "EV"};

// The file as 7-bit text: a tab reads as a blank, as AERMOD reads it, and any other
// character outside ASCII as '?'. Lines end at CR, LF or CR LF.
QStringList textLines(const QByteArray& bytes)
{
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        if (c == '\t') {
            c = ' ';
        } else if (c.unicode() >= 128) {
            c = '?';
        }
    }
    text.replace("\r\n", "\n").replace('\r', '\n');
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool isCommentOrBlank(const QString& text)
{
    return IsBlank(text) || text.startsWith("**");
}

} // namespace

std::optional<double> numberOf(QStringView text)
{
    constexpr qsizetype kLongest = 64;
    if (text.isEmpty() || text.size() > kLongest) {
        return std::nullopt;
    }
    char digits[kLongest];
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 127) {
            return std::nullopt;
        }
        digits[i] = char(text[i].unicode());
    }
    const char* begin = digits;
    const char* end = digits + text.size();
    if (*begin == '+' && end - begin > 1 && begin[1] != '-') {
        ++begin; // from_chars takes no plus sign
    }
    double value = 0;
    const std::from_chars_result read = std::from_chars(begin, end, value);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double FieldAsNumber(const QString& text, int startColumn, int n)
{
    if (n < 1 || n > kMaxFieldNumber) {
        return kMissingNumber;
    }
    QString rest = TrimControls(text.mid(std::max(startColumn, 1) - 1));
    QString field;
    for (int i = 1; i <= n; ++i) {
        const qsizetype blank = rest.indexOf(' ');
        if (blank < 0) {
            field = i == n ? rest : QString();
            break;
        }
        field = rest.left(blank + 1); // the word and the blank after it, as the message quotes it
        rest = TrimControls(rest.mid(blank + 1));
        if (rest.isEmpty()) {
            if (i != n) {
                field.clear();
            }
            break;
        }
    }
    if (field.isEmpty()) {
        return kMissingNumber;
    }
    const std::optional<double> number = numberOf(field.trimmed());
    if (!number) {
        prompter().message("'" + field + "' is not a valid floating point value", Prompter::Icon::Error);
        return kMissingNumber;
    }
    return *number;
}

bool ImportRunInput(TRunbase& runbase, const QString& projectDir, const QString& inputPath,
                    const QString& runId, const QString& modelVersion)
{
    try {
        RunInputReader reader(runbase, projectDir, runId);
        return reader.read(inputPath, modelVersion);
    } catch (const std::exception& error) {
        prompter().message(QString::fromLocal8Bit(error.what()), Prompter::Icon::Error);
        return false;
    }
}

// AERMOD reads a field between double quotes as one, blanks included: that is how this
// program writes a file name holding a blank. Lines without a quote keep the blank-only split.
QString StatementLine::field(int k) const
{
    return text.contains('"') ? fieldAsWritten(k).toUpper() : FieldAsText(text, parameterColumn, k);
}

QString StatementLine::fieldAsWritten(int k) const
{
    if (text.contains('"')) {
        return keywordPathField(text, parameterColumn, k);
    }
    QStringList list;
    SplitFields(text, parameterColumn, k, list);
    return list.size() == k ? list.last() : QString();
}

QStringList StatementLine::fields(bool commasSeparate) const
{
    QString parameters = text.mid(parameterColumn - 1);
    if (commasSeparate) {
        parameters.replace(',', ' ');
    }
    return parameters.split(' ', Qt::SkipEmptyParts);
}

RunInputReader::RunInputReader(TRunbase& runbase, const QString& projectDir, const QString& runId)
    : runbase(runbase)
    , projectDir(projectDir)
    , runId(runId)
    , fileRunId(runFileId(runId))
{
}

bool RunInputReader::read(const QString& inputPath, const QString& modelVersion)
{
    if (!loadLines(inputPath, modelVersion)) {
        return false;
    }
    TransactionGuard rows(runbase.database());
    if (!rows.isActive()) {
        return stop(rows.error());
    }
    QSqlQuery query(runbase.database());
    query.prepare("SELECT * FROM cotab WHERE RUNID = ?");
    query.addBindValue(runId);
    if (!query.exec()) {
        return stop(TRunbase::driverText(query.lastError()));
    }
    if (!query.next()) {
        return stop("Run " + fileRunId + " is not in the run base");
    }
    runRow = query.record();
    query.finish();
    for (int index = 1; index < lines.size(); ++index) {
        if (!statement(index)) {
            return false;
        }
    }
    QStringList written;
    const bool isRead = finish() && writePendingFiles(written);
    if (!isRead || !rows.commit()) {
        for (const QString& path : written) {
            QFile::remove(path);
        }
        return isRead ? stop(rows.error()) : false;
    }
    if (!notices.isEmpty()) {
        prompter().message(notices.join('\n'));
    }
    return true;
}

bool RunInputReader::loadLines(const QString& inputPath, const QString& modelVersion)
{
    QFile file(nativePath(projectDir, inputPath));
    if (!file.open(QIODevice::ReadOnly)) {
        return stop("The input file could not be read: " + file.errorString());
    }
    lines = textLines(file.readAll());
    if (lines.isEmpty()) {
        return stop("This file is not a valid input file!");
    }
    const qsizetype last = std::min<qsizetype>(lines.size(), kAcceptLines);
    qsizetype start = 0;
    while (start < last && lines[start].left(11).toUpper() != "CO STARTING") {
        ++start;
    }
    if (start == 0 || start == last) {
        return stop("This file is not a valid input file for " + modelVersion);
    }
    headerRunId = headerRunIdOf(lines.first());
    return true;
}

// The run the program's own writers name on line 1 ("... for Run ID     7"). Only a run id
// of letters and digits is taken: it becomes part of file names the import reads.
QString RunInputReader::headerRunIdOf(const QString& firstLine) const
{
    const qsizetype at = firstLine.indexOf("Run ID");
    if (firstLine.mid(2, 6).trimmed() != "AERMOD" || at < 0) {
        return {};
    }
    const QString id = firstLine.mid(at + 7);
    static const QRegularExpression kRunId("^[A-Za-z0-9]{1,5}$");
    return kRunId.match(id.trimmed()).hasMatch() ? id : QString();
}

bool RunInputReader::statement(int index)
{
    const QString& text = lines[index];
    if (isCommentOrBlank(text)) {
        return true;
    }
    StatementLine line{index + 1, text, text.mid(3, 8).trimmed().toUpper(), 12};
    // A keyword of nine letters runs into column 12.
    if (line.keyword == "LOW_WIND" && text.size() > 11 && QStringLiteral("123").contains(text[11])
        && (text.size() == 12 || text[12] == ' ')) {
        line.keyword += text[11];
        line.parameterColumn = 13;
    }
    const QString path = text.left(3).trimmed().toUpper();
    const bool isPathwayId = kPathways.contains(path);
    if (pathway.isEmpty() && !isPathwayId) {
        return stopAt("Error in Path Designator at line # ", line);
    }
    if (isPathwayId && line.keyword != "FINISHED" && mayChangePathway) {
        pathway = path;
        isPathwayOpen = false;
    }
    if (!isPathwayOpen) {
        if (line.keyword != "STARTING") {
            return stopAt("Inverted statement order at line # ", line);
        }
        isPathwayOpen = true;
        mayChangePathway = false;
        previousKeyword = line.keyword;
        return true;
    }
    // Blank keyword columns continue the keyword of the line before, as AERMOD reads them.
    if (line.keyword.isEmpty()) {
        line.keyword = previousKeyword;
    }
    previousKeyword = line.keyword;
    return pathwayLine(line);
}

bool RunInputReader::pathwayLine(const StatementLine& line)
{
    if (line.keyword == "FINISHED") {
        mayChangePathway = true;
        return true;
    }
    if (pathway == "EV") {
        return true; // an event pathway names nothing the run keeps
    }
    if (line.keyword == "STARTING") {
        return stopAt(pathway == "SO" ? "Duplicate key at line # " : "Duplicate keyword at line # ", line);
    }
    if (pathway == "CO") {
        return controlLine(line);
    }
    if (pathway == "SO") {
        return sourceLine(line);
    }
    if (pathway == "RE") {
        return receptorLine(line);
    }
    return pathway == "ME" ? meteorologyLine(line) : outputLine(line);
}

bool RunInputReader::finish()
{
    queueReceptorFiles();
    if (!writePolygonRates() || !writeEmissionFactors()) {
        return false;
    }
    if (!isColumnSet("EMIFAC")) {
        setColumn("EMIFAC", 1000000.0);
        setColumn("EMILBL", "g/s");
        setColumn("CONLBL", "micrograms/m3");
    }
    // AERMOD's own deposition units: without them a deposition output would be scaled by 0.
    if (!isColumnSet("EMIFACD")) {
        setColumn("EMIFACD", 3600.0);
        setColumn("DEPLBL", "g/m2");
    }
    if (!isColumnSet("TERRHGTS")) {
        setColumn("TERRHGTS", "ELEV");
    }
    if (!isColumnSet("FLAGPOLE")) {
        setColumn("FLAGPOLE", 0);
    }
    return writeCotab() && (sources.isEmpty() || runbase.NormalizeAreaEmissions(runId));
}

// Each file through a temporary file; on a failure the files written so far are listed
// for removal.
bool RunInputReader::writePendingFiles(QStringList& written)
{
    for (const PendingFile& file : pendingFiles) {
        const QString path = nativePath(projectDir, file.storedPath);
        const WriteResult result = writeTextFile(path, file.lines, LineEnd::CrLf);
        if (!result.ok) {
            return stop("Could not write " + file.storedPath + ": " + result.error);
        }
        written << path;
    }
    return true;
}

bool RunInputReader::stop(const QString& message)
{
    prompter().message(message, Prompter::Icon::Warning);
    return false;
}

bool RunInputReader::stopAt(const QString& message, const StatementLine& line)
{
    return stop(message + QString::number(line.number));
}

bool RunInputReader::incomplete(const StatementLine& line)
{
    return stopAt("Incomplete data at line # ", line);
}

bool RunInputReader::readNumber(const StatementLine& line, int field, double& value)
{
    const QString text = line.fieldAsWritten(field);
    if (text.isEmpty()) {
        return incomplete(line);
    }
    const std::optional<double> number = numberOf(text);
    if (!number) {
        return stopAt("'" + text + "' is not a valid floating point value at line # ", line);
    }
    value = *number;
    return true;
}

bool RunInputReader::isNumberText(const StatementLine& line, const QString& text)
{
    return numberOf(text) || stopAt("'" + text + "' is not a valid floating point value at line # ", line);
}

void RunInputReader::setColumn(const QString& name, const QVariant& value)
{
    cotabValues.insert(name, value);
}

QVariant RunInputReader::column(const QString& name) const
{
    return cotabValues.contains(name) ? cotabValues.value(name) : runRow.value(name);
}

bool RunInputReader::isColumnSet(const QString& name) const
{
    const QVariant value = column(name);
    return !value.isNull() && !IsEmptyOrNull(value.toString());
}

// A number of the line into a cotab column; an optional field may be missing.
bool RunInputReader::setNumberColumn(const QString& name, const StatementLine& line, int field, bool isRequired)
{
    if (!isRequired && line.field(field).isEmpty()) {
        return true;
    }
    double value = 0;
    if (!readNumber(line, field, value)) {
        return false;
    }
    setColumn(name, value);
    return true;
}

// The run's row in one write: the column names come from the handlers' own lists.
bool RunInputReader::writeCotab()
{
    if (cotabValues.isEmpty()) {
        return true;
    }
    QStringList assignments;
    for (auto it = cotabValues.cbegin(); it != cotabValues.cend(); ++it) {
        assignments << "[" + it.key() + "] = ?";
    }
    QSqlQuery query(runbase.database());
    query.prepare("UPDATE cotab SET " + assignments.join(", ") + " WHERE RUNID = ?");
    for (const QVariant& value : cotabValues) {
        query.addBindValue(value);
    }
    query.addBindValue(runId);
    return query.exec() || stop(TRunbase::driverText(query.lastError()));
}

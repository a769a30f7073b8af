// The frame of the input import: loading and accepting the file, the pathway state of the
// line loop, the dispatch to the pathway handlers and the finishing steps.

#include "aermodinputreader.h"

#include "aermodimport/runinputreader.h"
#include "aermodinput/aermodinputwriter.h"
#include "buildings/receptorfile.h"
#include "common/filechanges.h"
#include "common/controltext.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <charconv>
#include <cmath>
#include <exception>

namespace {

constexpr int kMaxFieldNumber = 40;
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

// The columns the import fills with files the run writes in the runs folder.
const char* const kOutputColumns[] = {"EVENTFIL", "ERRORFIL", "SAVEFILE", "SAVEFILE2", "MULTYEAR", "DBGFL1",
                                      "DBGFL2",   "DBGFL3",   "SUMMFIL",  "DMXFL1",    "MSHRFL1"};

// The first of fileName, stem_2.ext, stem_3.ext .. that isTaken leaves free, as stored in folder.
template <typename IsTaken>
QString freeName(const QString& folder, const QString& fileName, const IsTaken& isTaken)
{
    const QFileInfo parts(fileName);
    const QString suffix = parts.suffix().isEmpty() ? QString() : "." + parts.suffix();
    QString free = fileName;
    for (int k = 2; isTaken(free); ++k) {
        free = parts.completeBaseName() + "_" + QString::number(k) + suffix;
    }
    return folder + '\\' + free;
}

bool isSameContent(const QString& path, const QString& otherPath)
{
    QFile file(path);
    QFile other(otherPath);
    return file.open(QIODevice::ReadOnly) && other.open(QIODevice::ReadOnly) && file.readAll() == other.readAll();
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
        const char c = char(text[i].unicode());
        digits[i] = c == 'D' || c == 'd' ? 'E' : c; // Fortran's double-precision exponent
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

QString numberText(const QString& text)
{
    const std::optional<double> value = numberOf(text);
    const bool isPlain = std::none_of(text.begin(), text.end(), [](QChar c) { return c == 'D' || c == 'd' || c == '+'; });
    return !value || isPlain ? text : shortestText(*value);
}

QString shortestText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString wholeNumberText(const QString& text)
{
    const std::optional<double> value = numberOf(text);
    constexpr double kLargestWord = 1e9;
    return value && *value == std::round(*value) && std::fabs(*value) < kLargestWord
        ? QString::number(qint64(*value))
        : text;
}

std::optional<QVector<double>> repeatedNumbers(QStringView text)
{
    const qsizetype star = text.indexOf('*');
    if (star < 0) {
        const std::optional<double> value = numberOf(text);
        return value ? std::optional<QVector<double>>(QVector<double>{*value}) : std::nullopt;
    }
    bool isCount = false;
    const int count = text.left(star).toInt(&isCount);
    const std::optional<double> value = numberOf(text.mid(star + 1));
    constexpr int kLongestRepeat = 10000;
    if (!isCount || count < 1 || count > kLongestRepeat || !value) {
        return std::nullopt;
    }
    return QVector<double>(count, *value);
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

bool ImportRunInput(RunBase& runbase, const QString& projectDir, const QString& inputPath,
                    const QString& runId, const QString& modelVersion, bool* isCancelled)
{
    try {
        RunInputReader reader(runbase, projectDir, runId);
        const bool isRead = reader.read(inputPath, modelVersion);
        if (isCancelled) {
            *isCancelled = reader.isCancelled();
        }
        return isRead;
    } catch (const std::exception& error) {
        prompter().message(QString::fromLocal8Bit(error.what()), Prompter::Icon::Error);
        return false;
    }
}

QString StatementLine::where() const
{
    return "line " + QString::number(number) + (origin.isEmpty() ? QString() : " of " + origin);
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

QStringList StatementLine::fieldsAsWritten() const
{
    if (!text.contains('"')) {
        return fields();
    }
    QStringList all;
    for (int k = 1; !fieldAsWritten(k).isEmpty(); ++k) {
        all << fieldAsWritten(k);
    }
    return all;
}

QStringList StatementLine::fields(bool commasSeparate) const
{
    QString parameters = text.mid(parameterColumn - 1);
    if (commasSeparate) {
        parameters.replace(',', ' ');
    }
    return parameters.split(' ', Qt::SkipEmptyParts);
}

RunInputReader::RunInputReader(RunBase& runbase, const QString& projectDir, const QString& runId)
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
        return stop(RunBase::driverText(query.lastError()));
    }
    if (!query.next()) {
        return stop("Run " + fileRunId + " is not in the run base");
    }
    runRow = query.record();
    query.finish();
    if (!readOtherRunsOutputs()) {
        return false;
    }
    for (int index = 0; index < lines.size(); ++index) {
        if (!statement(lines[index], index + 1, {})) {
            return false;
        }
    }
    if (!finish()) {
        return false;
    }
    if (!isKeptDespiteNotices()) {
        cancelled = true;
        return false;
    }
    QStringList written;
    const bool isWritten = writePendingFiles(written);
    if (!isWritten || !rows.commit()) {
        removeFiles(written);
        return isWritten ? stop(rows.error()) : false;
    }
    return true;
}

// One notice names every file the run names otherwise than the deck and every line the run
// cannot hold; with lines it cannot hold, the user keeps the run without them or keeps nothing.
bool RunInputReader::isKeptDespiteNotices()
{
    const QString renamed = renamedFiles.isEmpty()
        ? QString()
        : "The run keeps the files these lines of the input file name in the project's runs folder:\n"
            + renamedFiles.join('\n');
    if (notices.isEmpty()) {
        if (!renamed.isEmpty()) {
            prompter().message(renamed);
        }
        return true;
    }
    const QString text = (renamed.isEmpty() ? QString() : renamed + "\n\n")
        + "The run has no place for what these lines of the input file say:\n" + notices.join('\n')
        + "\n\nKeep the run without them? No keeps nothing of the import.";
    return prompter().ask(text, Prompter::Buttons::YesNo, Prompter::Icon::Warning) == Prompter::Answer::Yes;
}

bool RunInputReader::loadLines(const QString& inputPath, const QString& modelVersion)
{
    const QString path = nativePath(projectDir, inputPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return stop("The input file could not be read: " + file.errorString());
    }
    deckDir = QFileInfo(path).absolutePath();
    lines = textLines(file.readAll());
    if (lines.isEmpty()) {
        return stop("This file is not a valid input file!");
    }
    // AERMOD reads every line's columns from where line 1 begins (up to three blanks in).
    const QString& first = lines.first();
    while (columnShift < 3 && columnShift < first.size() && first[columnShift] == ' ') {
        ++columnShift;
    }
    if (IsBlank(first)) {
        columnShift = 0;
    }
    const bool hasStart = std::any_of(lines.begin(), lines.end(), [this](const QString& line) {
        return line.mid(columnShift, 11).toUpper() == "CO STARTING";
    });
    if (!hasStart) {
        return stop("This file is not a valid input file for " + modelVersion
                    + ": no line reads CO STARTING, where AERMOD's input begins.");
    }
    if (first.startsWith("**")) {
        headerRunId = headerRunIdOf(first);
    }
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

bool RunInputReader::statement(const QString& written, int number, const QString& origin)
{
    if (isCommentOrBlank(written)) {
        return true;
    }
    const QString text = written.mid(columnShift);
    if (isCommentOrBlank(text)) {
        return true;
    }
    StatementLine line{number, text, text.mid(3, 8).trimmed().toUpper(), 12, origin, {}};
    // What the run keeps of a line goes into other programs' inputs, where it would add lines.
    if (hasControlCharacter(text)) {
        return stopAt("Control character at line # ", line);
    }
    // A keyword of nine letters runs into column 12.
    if (line.keyword == "LOW_WIND" && text.size() > 11 && QStringLiteral("123").contains(text[11])
        && (text.size() == 12 || text[12] == ' ')) {
        line.keyword += text[11];
        line.parameterColumn = 13;
    }
    const QString path = text.left(3).trimmed().toUpper();
    const bool isPathwayId = kPathways.contains(path);
    if (!origin.isEmpty()) {
        // An included file's lines belong to the pathway that includes them.
        if (isPathwayId && path != pathway) {
            return stopAt("The included file has a line of another pathway at line # ", line);
        }
        if (line.keyword == "STARTING" || line.keyword == "FINISHED" || line.keyword == "INCLUDED") {
            return stopAt("Inverted statement order at line # ", line);
        }
    }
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
    line.pathway = pathway;
    return pathwayLine(line);
}

bool RunInputReader::pathwayLine(const StatementLine& line)
{
    if (line.keyword == "FINISHED") {
        mayChangePathway = true;
        return true;
    }
    if (pathway == "EV") {
        if (line.keyword != "INCLUDED") {
            notice(line, "the run has no event pathway (EV " + line.keyword + ")");
        }
        return true;
    }
    if (line.keyword == "INCLUDED" && pathway == "SO") {
        return includedLines(line);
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

// The lines of an included file, read as lines of the pathway that includes them.
bool RunInputReader::includedLines(const StatementLine& line)
{
    const QString name = line.fieldAsWritten(1);
    if (name.isEmpty()) {
        return incomplete(line);
    }
    const QString path = deckFile(name);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return stopAt("The included file " + name + " could not be read at line # ", line);
    }
    constexpr int kDeepestInclude = 1; // AERMOD refuses INCLUDED within an included file
    if (includeDepth >= kDeepestInclude) {
        return stopAt("Inverted statement order at line # ", line);
    }
    ++includeDepth;
    const QStringList included = textLines(file.readAll());
    const QString origin = QFileInfo(name).fileName();
    bool isRead = true;
    for (int index = 0; isRead && index < included.size(); ++index) {
        isRead = statement(included[index], index + 1, origin);
    }
    --includeDepth;
    return isRead;
}

bool RunInputReader::finish()
{
    // The run's include file stands for all its receptors; AERMAP's file goes beside others.
    if (!includedReceptorFile.isEmpty() && hasReceptorLinesOfItsOwn && !isIncludedAermapOutput) {
        cannotHoldReceptors();
    }
    if (!receptorsFitColumns) {
        if (!writeReceptorInclude()) {
            return false;
        }
    } else {
        queueReceptorFiles();
    }
    if (!writePolygonRates() || !writeEmissionFactors() || !writeParticles() || !writeBuildingDimensions()
        || !writeBuoyantLineAverages() || !writeGroupMembers() || !ozoneColumnsOrLines() || !writeKeptLines()) {
        return false;
    }
    wholeMetPeriod();
    // A deck without unit lines has AERMOD's own units: the run stores no factor of its own,
    // so its input has no unit line either.
    if (!cotabValues.contains("EMIFAC")) {
        setColumn("EMIFAC", QVariant());
    }
    if (!cotabValues.contains("EMIFACD")) {
        setColumn("EMIFACD", QVariant());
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
        if (!file.copiedFrom.isEmpty()) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            // A free name: nothing is replaced.
            if (const WriteResult copied = copyReplacing(file.copiedFrom, path); !copied.ok) {
                return stop(copied.error);
            }
            written << path;
            continue;
        }
        const WriteResult result = writeTextFile(path, file.lines, LineEnd::CrLf);
        if (!result.ok) {
            return stop(result.error);
        }
        written << path;
    }
    return true;
}

void RunInputReader::notice(const StatementLine& line, const QString& why)
{
    notices << line.where() + ": " + why;
}

QString RunInputReader::deckFile(const QString& name) const
{
    for (const QString& folder : {deckDir, projectDir}) {
        const QString path = findFileIgnoringCase(nativePath(folder, name));
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

QString RunInputReader::projectFile(const QString& name, const QString& folder)
{
    const QString path = deckFile(name);
    if (path.isEmpty()) {
        return {};
    }
    const QString folderPath = QDir(projectDir).filePath(folder);
    const QFileInfo found(path);
    for (const PendingFile& pending : pendingFiles) {
        if (pending.copiedFrom == path && pending.storedPath.startsWith(folder + '\\')) {
            return pending.storedPath; // named twice in the file: one copy
        }
    }
    if (QFileInfo(found.absolutePath()).canonicalFilePath() == QFileInfo(folderPath).canonicalFilePath()) {
        copiedFiles.insert((folder + '\\' + found.fileName()).toUpper());
        return folder + '\\' + found.fileName();
    }
    // Another file of that name in the folder keeps its name; the copy gets a free one, or
    // the name of the same file already there.
    const auto isTaken = [&](const QString& fileName) {
        const QString onDisk = QDir(folderPath).filePath(fileName);
        return copiedFiles.contains((folder + '\\' + fileName).toUpper())
            || (QFileInfo::exists(onDisk) && !isSameContent(onDisk, path));
    };
    const QString stored = freeName(folder, found.fileName(), isTaken);
    if (QFileInfo::exists(nativePath(projectDir, stored))) {
        return stored;
    }
    copiedFiles.insert(stored.toUpper());
    pendingFiles.push_back({stored, {}, path});
    return stored;
}

QString RunInputReader::inputFile(const StatementLine& line, const QString& name, const QString& folder)
{
    const QString stored = projectFile(name, folder);
    if (!stored.isEmpty()) {
        return stored;
    }
    // The run reads a name from the project folder, not from the deck's.
    if (isInsideProject(name)) {
        return name;
    }
    notice(line, "the file " + name + " is not there to bring into the project, and its name points outside it");
    return {};
}

bool RunInputReader::outputFile(const StatementLine& line, const QString& name, QString& stored)
{
    const QString file = fileNamePart(name);
    if (file.isEmpty() || file == "." || file == "..") {
        return incomplete(line);
    }
    // Two outputs of one name, an output named as a file brought in, or as another run's
    // output or a file already in the runs folder, would write over each other.
    const auto isTaken = [this](const QString& fileName) {
        return copiedFiles.contains(("runs\\" + fileName).toUpper()) || otherRunsOutputs.contains(fileName.toUpper())
            || QFileInfo::exists(QDir(projectDir).filePath("runs/" + fileName));
    };
    stored = freeName("runs", file, isTaken);
    copiedFiles.insert(stored.toUpper());
    noteRenamed(line, name, stored);
    return true;
}

bool RunInputReader::readOtherRunsOutputs()
{
    const QStringList columns(std::begin(kOutputColumns), std::end(kOutputColumns));
    QSqlQuery query(runbase.database());
    query.prepare("SELECT " + columns.join(", ") + " FROM cotab WHERE RUNID <> ?");
    query.addBindValue(runId);
    if (!query.exec()) {
        return stop(RunBase::driverText(query.lastError()));
    }
    while (query.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            if (const QString name = fileNamePart(query.value(i).toString().trimmed()); !name.isEmpty()) {
                otherRunsOutputs.insert(name.toUpper());
            }
        }
    }
    return true;
}

void RunInputReader::noteRenamed(const StatementLine& line, const QString& name, const QString& stored)
{
    if (QDir::cleanPath(fileText(name)) != fileText(stored)) {
        renamedFiles << line.where() + ": " + line.keyword + " " + name + " is " + fileText(stored);
    }
}

void RunInputReader::keepLine(const StatementLine& line, const QString& params, const QString& file,
                              const QString& tail)
{
    keptLines.push_back({line.pathway, line.keyword, params, file, tail});
}

bool RunInputReader::writeKeptLines()
{
    for (const KeptLine& kept : keptLines) {
        if (!insertRow("keyline", {"RUNID", "PATHWAY", "KEYWORD", "PARAMS", "FILENAME", "TAIL"},
                       {runId, kept.pathway, kept.keyword, kept.params, kept.file.isEmpty() ? QVariant() : kept.file,
                        kept.tail.isEmpty() ? QVariant() : kept.tail})) {
            return false;
        }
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
    return stop(message + QString::number(line.number) + (line.origin.isEmpty() ? QString() : " of " + line.origin));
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
    return query.exec() || stop(RunBase::driverText(query.lastError()));
}

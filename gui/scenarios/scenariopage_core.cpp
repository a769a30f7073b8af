/*
 * Turns stored scenarios and their source rates into the files a post-processor run reads, and
 * marks the reports of runs that left sources out. prepareScenarioRun builds every emission block
 * through BuildEmissionBlock before it writes anything, then writes each scenario's AERMOD input,
 * the run list and procnc.cnt. After a run, sourcesNotFoundInLog and scenarioSourcesAmong give the
 * ids that prependInputToReport can put above the report's title, where leftOutNoteOf finds them
 * again. The functions keep no changing state between calls: connection, rows, results and error
 * texts all pass through parameters.
 */
#include "scenariopage_core.h"

#include "aermodinput/aermodinputwriter.h"
#include "aermodinput/aermodlines.h"
#include "aermodinput/runinputtables.h"
#include "common/filechanges.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "projectdb/runfilename.h"
#include "common/textfilereader.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"
#include "scenarioinput/scenarioinputwriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// prependInputToReport writes this text and leftOutNoteOf recognizes it by the same constant, so a
// changed wording makes the notes in reports already on disk unreadable to leftOutNoteOf.
const QString kNotCompleteLine = "This run is not complete: the base file holds no values of these sources, "
                                 "whose emissions the results leave out: ";
// The heading of the report's own part, after the input text put in front of it.
const QString kReportTitle = "Sources included in this run";

// One scenstack row on its way into a block. A refused or unset row carries emission 0, so a test
// for a rate above 0 passes over both.
struct BlockSource
{
    QString id;
    double emission = 0;
    QString refusal; // why its stored rate cannot be run (a text that is no number); the rate then reads 0
    bool isUnset = false; // no rate stored (a plant with none of the chemical there): left out
};

// Where a scenario's emission is, named as the scenario page names its grid.
QString emissionPlace(const QString& baseRunId, const ScenarioRow& scenario, const QString& sourceId = {})
{
    return "Manage Scenarios, Scenario Detail, " + scenario.runFile.trimmed()
        + (sourceId.isEmpty() ? QString() : ", source " + sourceId.trimmed()) + ", Emission (g/s) (run "
        + baseRunId.trimmed() + ")";
}

// Why a value cannot stand in its columns of the block, or empty when everything fits.
QString blockFitProblem(int sequence, int baseRunId, const ScenarioRow& scenario, const QString& reportPath,
                        const std::vector<BlockSource>& sources)
{
    // The bounds are where %10.4f rounds into an eleventh character: 99999.99995 would print as
    // 100000.0000 and -9999.99995 as -10000.0000. A NaN fails both comparisons and so does not
    // fit.
    const auto fitsThreshold = [](double value) { return value > -9999.99995 && value < 99999.99995; };
    // Sequence and source count each have three columns (%3d) in the header.
    if (sequence < 1 || sequence > 999 || sources.size() > 999) {
        return "more than 999 scenarios or sources in one run list";
    }
    if (baseRunId > 99999 || scenario.mrunId > 99999) {
        return "a run id above 99999";
    }
    if (scenario.scenarioId.size() > 5) {
        return "the scenario id \"" + scenario.scenarioId + "\" is longer than 5 characters";
    }
    if (scenario.chemical.size() > kChemicalColumns) {
        return "the chemical name \"" + scenario.chemical + "\" is longer than 40 characters";
    }
    if (!fitsThreshold(scenario.poi) || !fitsThreshold(scenario.poi24)) {
        return "a threshold outside -9999.9999 to 99999.9999";
    }
    if (reportPath.size() > kControlPathColumns) {
        return "the report path " + reportPath + " is longer than 80 characters";
    }
    // Tallyrun reads the list line by line: a line end in a text would add lines.
    if (const QString problem = controlCharacterProblem(
            {{"The scenario id", scenario.scenarioId}, {"The chemical name", scenario.chemical}, {"The report path", reportPath}});
        !problem.isEmpty()) {
        return problem;
    }
    // Ids are measured as stored, blanks included, because the block writes them untrimmed into
    // their 12 columns.
    for (const BlockSource& source : sources) {
        if (source.id.size() > 12) {
            return "the source id \"" + source.id + "\" is longer than 12 characters";
        }
        if (hasControlCharacter(source.id)) {
            return controlCharacterMessage("The source id " + visibleLine(source.id));
        }
        // %16.9f has room for six digits before the point: 999999.999999999 fills all 16 columns,
        // and from 999999.9999999995 on the value would round to 1000000.000000000, which needs
        // 17. The negated comparison refuses a NaN too.
        if (!(source.emission < 999999.9999999995)) {
            return "the emission of source " + source.id + " is 1000000 g/s or more";
        }
    }
    return {};
}

// Appends to sources without clearing it, so callers pass an empty vector. The order by sstackID
// becomes the order of the lines in the block.
bool readBlockSources(QSqlDatabase db, int mrunId, std::vector<BlockSource>& sources, QString& error)
{
    QSqlQuery query(db);
    query.prepare("SELECT sstackSourceID, sstackEmiss FROM scenstack WHERE sstackMRUNID = ? ORDER BY sstackID");
    query.addBindValue(mrunId);
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    while (query.next()) {
        // No rate, as a plant import leaves a source the plant has none of the chemical from,
        // and a rate not above 0 leave the source out; a stored text that is no number (an
        // older run base) is refused where the run is made.
        const QString refusal = numberRefusal(query.value(1));
        // A missing rate is told apart from a bad one by comparing with the kNoValueStored text:
        // missing only leaves the source out, while any other refusal stops the whole scenario in
        // BuildEmissionBlock.
        const bool isUnset = refusal == kNoValueStored;
        const double emission = refusal.isEmpty() ? query.value(1).toDouble() : 0;
        // A stored 0 or negative rate is dropped here, while refused and unset rows are kept with
        // rate 0, so that BuildEmissionBlock can name them in its message.
        if (emission > 0 || !refusal.isEmpty()) {
            sources.push_back({query.value(0).toString(), emission, isUnset ? QString() : refusal, isUnset});
        }
    }
    return true;
}

// A source listed twice: the input would take its first rate, the scenario processor its
// last, and the page's total both, so no such list is run. Ids compare as AERMOD's do.
QString twiceListedSource(const std::vector<BlockSource>& sources)
{
    QSet<QString> seen;
    for (const BlockSource& source : sources) {
        // Trimmed and upper-cased, so "stk1 " and "STK1" count as the same source. The message
        // still gets the id in its stored case.
        const QString id = source.id.trimmed().toUpper();
        if (seen.contains(id)) {
            return source.id.trimmed();
        }
        seen.insert(id);
    }
    return {};
}

QString tooLongPathMessage(const QString& path)
{
    return "The path " + path + " is longer than the 80 characters the scenario processor reads. "
           "Open the project from a folder with a shorter path.";
}

} // namespace

bool readScenarioRow(QSqlDatabase db, int mrunId, ScenarioRow& row, QString& error)
{
    QSqlQuery query(db);
    query.prepare("SELECT mrunID, mrunRunFile, mrunChemical, mrunscenID, mrunPOI, mrunPOI24 FROM mrun "
                  "WHERE mrunID = ?");
    query.addBindValue(mrunId);
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    // A query that runs but finds no row is a failure of its own; row is left as it was.
    if (!query.next()) {
        error = "Scenario run not found";
        return false;
    }
    row = {query.value(0).toInt(),    query.value(1).toString(), query.value(2).toString(),
           query.value(3).toString(), query.value(4).toDouble(), query.value(5).toDouble()};
    return true;
}

namespace {

// Goes through the list with isSameSourceId instead of a set lookup, so that the match follows
// that function's rule and not plain text equality.
bool namesAny(const QString& id, const QStringList& ids)
{
    return std::any_of(ids.begin(), ids.end(),
                       [&id](const QString& other) { return isSameSourceId(id, other); });
}

// The scenario's sources with a rate above zero whose naming by one of ids is isNamed.
bool scenarioSourcesNamed(QSqlDatabase db, int mrunId, const QStringList& ids, bool isNamed,
                          QStringList& chosen, QString& error)
{
    std::vector<BlockSource> sources;
    if (!readBlockSources(db, mrunId, sources, error)) {
        return false;
    }
    chosen.clear();
    for (const BlockSource& source : sources) {
        // The rate test also drops refused and unset rows, since their emission is 0. Comparing
        // with isNamed lets one loop serve both questions: false collects the sources none of the
        // ids names, true those that one of them does.
        if (source.emission > 0 && namesAny(source.id, ids) == isNamed) {
            chosen << source.id.trimmed();
        }
    }
    return true;
}

} // namespace

bool scenarioSourcesNotIn(QSqlDatabase db, int mrunId, const QStringList& ids, QStringList& missing,
                          QString& error)
{
    return scenarioSourcesNamed(db, mrunId, ids, false, missing, error);
}

bool scenarioSourcesAmong(QSqlDatabase db, int mrunId, const QStringList& ids, QStringList& found,
                          QString& error)
{
    return scenarioSourcesNamed(db, mrunId, ids, true, found, error);
}

bool scenarioSourcesNotInBaseRun(QSqlDatabase db, int mrunId, const QString& baseRunId,
                                 QStringList& missing, QString& error)
{
    QSqlQuery query(db);
    query.prepare("SELECT SRCID FROM source WHERE RUNID = ?");
    query.addBindValue(baseRunId);
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    // A base run without sources gives an empty list, and then every scenario source with a rate
    // above zero is reported missing.
    QStringList baseIds;
    while (query.next()) {
        baseIds << query.value(0).toString();
    }
    return scenarioSourcesNotIn(db, mrunId, baseIds, missing, error);
}

QStringList sourcesNotFoundInLog(const QStringList& logLines)
{
    // The captured id may hold blanks and is trimmed afterwards: "  Source STACK1   not found in
    // file" gives "STACK1". Lines with other text after "file" do not match.
    static const QRegularExpression kNotFound(R"(^\s*Source (.*) not found in file\s*$)");
    QStringList ids;
    for (const QString& line : logLines) {
        const QRegularExpressionMatch match = kNotFound.match(line);
        // An id the log repeats is kept once, at its first place. This comparison is exact, so
        // spellings differing in case both stay in the list.
        if (match.hasMatch() && !ids.contains(match.captured(1).trimmed())) {
            ids << match.captured(1).trimmed();
        }
    }
    return ids;
}

QString scenarioFile(const QString& projectDir, const QString& runFile, const QString& extension)
{
    return QDir(projectDir).filePath("sruns/" + withExtension(runFile, extension));
}

// The checks run in a fixed order: driver failure, refused rates, no emission, a source listed
// twice, column widths. Only after the last one is block touched, so a caller can rely on it being
// unchanged for every outcome but Built.
BlockResult BuildEmissionBlock(QSqlDatabase db, int sequence, const QString& baseRunId, const QString& baseFile,
                               const ScenarioRow& scenario, const QString& reportPath, QStringList& block)
{
    std::vector<BlockSource> sources;
    QString error;
    if (!readBlockSources(db, scenario.mrunId, sources, error)) {
        return {BlockOutcome::Failed, error};
    }
    QStringList unset;
    for (const BlockSource& source : sources) {
        // Refusals must be looked for before the erase below: a refused rate reads 0 and would
        // otherwise vanish from the block without a message.
        if (!source.refusal.isEmpty()) {
            return {BlockOutcome::Refused, emissionPlace(baseRunId, scenario, source.id) + ": " + source.refusal};
        }
        if (source.isUnset) {
            unset << source.id.trimmed();
        }
    }
    // From here sources holds only what is written, so the duplicate check, the 999 limit and the
    // count in the header all concern the same rows. An id listed twice passes when only one of
    // its rows has a rate above zero.
    std::erase_if(sources, [](const BlockSource& source) { return !(source.emission > 0); });
    if (sources.empty()) {
        return {BlockOutcome::NoEmission,
                emissionPlace(baseRunId, scenario) + ": no source has an emission above 0 g/s"
                    + (unset.isEmpty() ? QString() : "; no value is stored for " + unset.join(", "))};
    }
    if (const QString twice = twiceListedSource(sources); !twice.isEmpty()) {
        return {BlockOutcome::DoesNotFit, "Scenario " + QString::number(scenario.mrunId) + " lists the source " + twice
                                              + " twice. Keep one emission for it."};
    }
    bool isRunNumber = false;
    // For text that is no whole number toInt returns 0, which passes the width check; isRunNumber
    // then picks the header form.
    const int runNumber = baseRunId.trimmed().toInt(&isRunNumber);
    const QString problem = blockFitProblem(sequence, runNumber, scenario, reportPath, sources);
    if (!problem.isEmpty()) {
        return {BlockOutcome::DoesNotFit, "Scenario " + QString::number(scenario.mrunId)
                                              + " cannot be written to the Multi Run Input File: " + problem};
    }
    QString header;
    // The start of the header depends on the base run: -1 without a base file, 0 when the run id
    // is no number, otherwise "#" with sequence, source count and run id. Sequence 1 with 2
    // sources on run 123 gives "#  1   2   123". Only this last form carries the sequence and the
    // count.
    if (baseFile.isEmpty()) {
        header = Format("%5d", {-1});
    } else if (!isRunNumber) {
        header = Format("%5d", {0});
    } else {
        header = Format("#%3d %3d %5d", {sequence, int(sources.size()), runNumber});
    }
    // The report path comes last and is appended outside Format, so it is neither padded nor cut;
    // blockFitProblem has already held it to 80 characters.
    header += Format("%5d  %-5s  %-40s  %10.4f  %10.4f  ", {scenario.mrunId, scenario.scenarioId, scenario.chemical,
                                                           scenario.poi, scenario.poi24})
        + reportPath;
    block << header;
    for (const BlockSource& source : sources) {
        block << Format("%-12s  %16.9f", {source.id, source.emission});
    }
    return {BlockOutcome::Built, {}};
}

QString pathFrom(const QString& folder, const QString& path)
{
    // With folder <project>/sruns/2, the file <project>/sruns/S1_A.out becomes "../S1_A.out". The
    // 80-column limit therefore applies to this shorter text and not to the full path.
    return QDir(folder).relativeFilePath(QDir::cleanPath(path));
}

QStringList procncLines(const QString& baseFile, int runCount, const QString& listPath)
{
    // The four lines are told apart only by their position, so their order must stay as it is.
    return {baseFile, QString::number(runCount), listPath, "Detailed"};
}

// Works in two passes: the first builds all blocks in memory and returns at the first problem, the
// second writes files. One scenario that cannot run thus stops the whole plan while earlier
// inputs, run list and control file are still untouched.
PreparedRun prepareScenarioRun(RunInputContext& input, const QString& baseFile, const ScenarioRunPlan& plan)
{
    const QString& projectDir = input.projectDir;
    // The base file is resolved against the project folder first and then expressed relative to
    // the working folder, which may be a subfolder.
    const QString baseText = pathFrom(plan.workFolder, nativePath(projectDir, baseFile));
    const QString listText = pathFrom(plan.workFolder, plan.listFile);
    for (const QString& path : {baseText, listText}) {
        if (path.size() > kControlPathColumns) {
            return {PreparedRun::Status::Refused, tooLongPathMessage(path)};
        }
    }
    QStringList runList;
    std::vector<QStringList> blocks;
    for (qsizetype k = 0; k < plan.scenarios.size(); ++k) {
        const ScenarioRow& scenario = plan.scenarios[k];
        const QString report = pathFrom(plan.workFolder, scenarioFile(projectDir, scenario.runFile, ".out"));
        QStringList block;
        // Sequence numbers start at 1 and follow the order of plan.scenarios, which is also the
        // order of the blocks in the run list.
        const BlockResult built = BuildEmissionBlock(input.runbase.database(), int(k + 1), input.currentRunId,
                                                     baseFile, scenario, report, block);
        // Kept apart from the other outcomes because the caller also gets the mrunId of the
        // scenario without emission.
        if (built.outcome == BlockOutcome::NoEmission) {
            return {PreparedRun::Status::NoEmission, built.problem, scenario.mrunId};
        }
        if (built.outcome != BlockOutcome::Built) {
            // A report path that is too long gets the message telling the user to move the
            // project, in place of the block's own text about columns.
            const bool isTooLong = report.size() > kControlPathColumns;
            return {PreparedRun::Status::Refused, isTooLong ? tooLongPathMessage(report) : built.problem};
        }
        runList += block;
        blocks.push_back(block);
    }
    PreparedRun prepared{PreparedRun::Status::Ready, {}, 0, plan.scenarios, {}};
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const ScenarioRow& scenario = plan.scenarios[qsizetype(k)];
        // An earlier run's input must not stand for this one's when this one cannot be written:
        // the report would carry it.
        const QString inputFile = scenarioFile(projectDir, scenario.runFile, ".ain");
        removeFile(inputFile);
        QStringList lines;
        // The first four characters of a "#" header are the mark and the sequence, such as "#  1"
        // for the first scenario. The input is built from the same block that goes into the run
        // list, so both carry the same rates.
        const bool isBuilt = WriteScenarioInput(input, lines, blocks[k].first().left(4), blocks[k]);
        // A missing input does not stop the run: the scenario is listed in inputsMissing and the
        // status can still become Ready.
        if (!isBuilt || !SaveAermodInput(inputFile, lines).ok) {
            prepared.inputsMissing << scenario.mrunId;
        }
    }
    // The control file names the run list, so it is written only once the list is on disk. If the
    // list fails, its result stands in for the control file's and its error is the one reported.
    const WriteResult list = writeTextFile(plan.listFile, runList, LineEnd::CrLf);
    const WriteResult control = list.ok ? writeTextFile(QDir(plan.workFolder).filePath("procnc.cnt"),
                                                        procncLines(baseText, int(blocks.size()), listText),
                                                        LineEnd::CrLf)
                                        : list;
    if (!control.ok) {
        return {PreparedRun::Status::Failed, control.error};
    }
    return prepared;
}

bool stampScenario(QSqlDatabase db, int mrunId, const char* column, QString& error)
{
    static const QStringList kColumns = {"mrunLastRunStart", "mrunLastRunEnd", "mrunLastRunSuccessful"};
    const QString name = QString::fromLatin1(column);
    // A column name cannot be bound as a parameter and is joined into the SQL text, so only these
    // three names are let through. A new stamp column has to be added to kColumns.
    if (!kColumns.contains(name)) {
        error = "Unknown column " + name;
        return false;
    }
    QSqlQuery query(db);
    query.prepare("UPDATE mrun SET " + name + " = date('now') WHERE mrunID = ?");
    query.addBindValue(mrunId);
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    return true;
}

// Reads both files completely before writing, since the report is its own source. A second call on
// the same report would put the input in front again, so call it once for each newly made report.
bool prependInputToReport(const QString& inputFile, const QString& reportFile,
                          const QStringList& sourcesLeftOut, QString& error)
{
    QStringList input;
    QStringList report;
    if (!readTextLines(inputFile, input) || !readTextLines(reportFile, report)) {
        error = "Could not update the output file";
        return false;
    }
    if (!sourcesLeftOut.isEmpty()) {
        // The note goes after the input lines and before the first report line, which keeps it
        // above the title where leftOutNoteOf stops looking.
        input << " " + kNotCompleteLine + sourcesLeftOut.join(", ");
    }
    const WriteResult written = writeTextFile(reportFile, input + report + QStringList{QString()}, LineEnd::CrLf);
    error = written.error;
    return written.ok;
}

QString leftOutNoteOf(const QStringList& reportLines)
{
    for (const QString& line : reportLines) {
        // The title ends the search, so the same words further down in the report are not taken
        // for the note.
        if (line.contains(kReportTitle)) {
            break;
        }
        // The constant ends in a blank that trimming would remove from a line without ids, so only
        // a note that names at least one source matches.
        if (line.trimmed().startsWith(kNotCompleteLine)) {
            return line.trimmed();
        }
    }
    return {};
}

QString scenarioLeftOutNote(const QString& reportOrPlotFile)
{
    // Matches the group number with an optional "yr_" before it, at the end of the name only:
    // "S1_A_yr_2.plf" is cut at "_yr_2.plf", and "S1_2_1.plt" loses just "_1.plt" and gives
    // "S1_2.out". A path without such an ending is opened as it stands.
    static const QRegularExpression kPlotEnding(R"(_(yr_)?\d+\.pl[ft]$)",
                                                QRegularExpression::CaseInsensitiveOption);
    QString report = reportOrPlotFile;
    if (const QRegularExpressionMatch plot = kPlotEnding.match(report); plot.hasMatch()) {
        report = report.left(plot.capturedStart()) + ".out";
    }
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The report's values can run to many megabytes; the note stands above its title.
    QStringList head;
    // Reading stops with the title line; a file that has no title is read to its end.
    while (!file.atEnd()) {
        head << QString::fromLatin1(file.readLine()).trimmed();
        if (head.last().contains(kReportTitle)) {
            break;
        }
    }
    return leftOutNoteOf(head);
}

// The returned counts add up to count, one entry for each worker. A workerLimit of at least 1 is
// required for a positive count, as it is the divisor below; scenarioWorkerLimit gives no less.
std::vector<int> dealScenarios(int count, int workerLimit)
{
    // With 3 scenarios and a limit of 7 this gives 1, 1, 1, so no worker is started without work.
    // A count of 0 or less gives an empty list.
    if (count <= workerLimit) {
        return std::vector<int>(std::size_t(std::max(count, 0)), 1);
    }
    const int each = count / workerLimit;
    std::vector<int> dealt(std::size_t(workerLimit), each);
    // The last worker takes its share and the whole remainder: 10 scenarios over 4 workers give 2,
    // 2, 2 and 10 - 3 * 2 = 4.
    dealt.back() = count - (workerLimit - 1) * each;
    return dealt;
}

int scenarioWorkerLimit(int logicalProcessors)
{
    // 8 processors give 7 workers, 16 also give 7, and 1 still gives 1.
    return std::clamp(logicalProcessors - 1, 1, 7);
}

std::optional<int> progressPercent(const QString& firstLine)
{
    bool isNumber = false;
    const double fraction = firstLine.trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(fraction)) {
        return std::nullopt;
    }
    // Truncated, not rounded, so 0.999 shows 99 and the bar is full only once the fraction reaches
    // 1. Values outside the range are pulled in: 1.2 gives 100, -0.1 gives 0.
    return std::clamp(int(std::trunc(fraction * 100)), 0, 100);
}

namespace {

QStringList firstColumn(QSqlQuery& query)
{
    QStringList values;
    while (query.next()) {
        values << query.value(0).toString();
    }
    return values;
}

} // namespace

QString chemicalNameRefusal(const QString& chemical)
{
    // Exactly 40 characters still pass. blockFitProblem applies the same limit when a run is
    // prepared, so both must keep using kChemicalColumns.
    if (chemical.size() <= kChemicalColumns) {
        return {};
    }
    return QString("The chemical name '%1' is longer than %2 characters: a scenario's chemical has at most %2.")
        .arg(chemical)
        .arg(kChemicalColumns);
}

bool proposeRunFile(QSqlDatabase db, const QString& scenarioText, const QString& chemical, QString& runFile,
                    QString& error)
{
    return proposeRunFileName(db, kScenarioRuns, scenarioText, chemical, runFile, error);
}

bool insertScenario(QSqlDatabase db, const QString& baseRunId, const QString& runFile, const QString& chemical,
                    const QString& scenarioId, int& mrunId, QString& error)
{
    QSqlQuery query(db);
    query.prepare("INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID, DateCreated) "
                  "VALUES (?, ?, ?, ?, DATE())");
    // The placeholders are filled by position, so this list must keep the order of the columns in
    // the INSERT. The thresholds are not set here.
    for (const QString& value : {baseRunId, runFile, chemical, scenarioId}) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        error = RunBase::driverText(query.lastError());
        return false;
    }
    // mrunId is set only after a successful insert; on failure the caller's value stays.
    mrunId = query.lastInsertId().toInt();
    return true;
}

bool deleteScenario(QSqlDatabase db, int mrunId, QString& error)
{
    TransactionGuard transaction(db);
    // The sources go first, then the row they refer to. A failure in either statement returns
    // before the commit, so neither deletion is kept on its own.
    for (const char* sql : {"DELETE FROM scenstack WHERE sstackMRUNID = ?", "DELETE FROM mrun WHERE mrunID = ?"}) {
        QSqlQuery query(db);
        query.prepare(QString::fromLatin1(sql));
        query.addBindValue(mrunId);
        if (!query.exec()) {
            error = RunBase::driverText(query.lastError());
            return false;
        }
    }
    if (!transaction.commit()) {
        error = transaction.error();
        return false;
    }
    return true;
}

QStringList plantChemicals(QSqlDatabase db, const QString& plantId)
{
    QSqlQuery query(db);
    // emiss is addressed through the schema name plant, so the connection must have that database
    // attached.
    query.prepare("SELECT DISTINCT chemname FROM plant.emiss WHERE plantid = ? ORDER BY chemname");
    query.addBindValue(plantId);
    // A failed query gives an empty list, the same as a plant without chemicals; the caller gets
    // no error text.
    return query.exec() ? firstColumn(query) : QStringList{};
}

QStringList usedScenarioIds(QSqlDatabase db, const QString& baseRunId)
{
    QSqlQuery query(db);
    query.prepare("SELECT DISTINCT mrunscenID FROM mrun WHERE mrunRunID = ? ORDER BY mrunscenID");
    query.addBindValue(baseRunId);
    // As in plantChemicals, a failed query and a base run without scenarios both give an empty
    // list.
    return query.exec() ? firstColumn(query) : QStringList{};
}

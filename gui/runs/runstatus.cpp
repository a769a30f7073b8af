#include "runstatus.h"

#include "aermodinput/aermodinputwriter.h"
#include "aermodinput/inputage.h"
#include "aermodinput/inputrefusals.h"
#include "appstate/modelversion.h"
#include "buildings/buildingfile.h"
#include "buildings/buildingpage_core.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "met/meteorologypage_core.h"
#include "multibasecheck.h"
#include "projectdb/runbase.h"
#include "projectdb/textfields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>

namespace {

struct Check
{
    QString status;
    QString comment;
    // Where the writer's refusals name what this check, failed, names already: a refusal
    // whose field starts with one of these is not told twice.
    QStringList coveredFields = {};

    bool covers(const QString& refusal) const
    {
        return std::any_of(coveredFields.begin(), coveredFields.end(), [&refusal](const QString& field) {
            return refusal.startsWith(field + " (") || refusal.startsWith(field + ",");
        });
    }
};

// Reads the run's cotab row by column name.
class RunRow
{
public:
    explicit RunRow(const QSqlRecord& record) : record(record) {}

    QString text(const char* column) const { return record.value(column).toString(); }
    // "Empty" in the checks: empty, blanks only or "NULL".
    bool isEmpty(const char* column) const { return IsEmptyOrNull(text(column)); }
    bool isEmptyText(const char* column) const { return text(column).isEmpty(); }
    bool isTrue(const char* column) const
    {
        const QVariant value = record.value(column);
        return !value.isNull() && value.toBool();
    }
    float number(const char* column) const { return numberOf(record.value(column)); }

    // An empty value or one that is not a number reads as 0.
    static float numberOf(const QVariant& value)
    {
        const QString text = value.toString();
        return IsEmptyOrNull(text) ? 0.0F : text.trimmed().toFloat();
    }

private:
    const QSqlRecord& record;
};

QString changeExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + extension);
}

// The value of a one-value query, or no value when it fails.
std::optional<QVariant> queryValue(const QSqlDatabase& database, const QString& sql,
                                   const QString& runId, QString* error = nullptr)
{
    QSqlQuery query(database);
    if (!query.prepare(sql)) {
        if (error != nullptr) {
            *error = query.lastError().text();
        }
        return std::nullopt;
    }
    query.addBindValue(runId);
    if (!query.exec() || !query.next()) {
        if (error != nullptr) {
            *error = query.lastError().text();
        }
        return std::nullopt;
    }
    return query.value(0);
}

bool hasDepositionData(const RunRow& run, const RunStatusContext& context,
                       bool treatAsParticulate)
{
    if (treatAsParticulate) {
        const auto diameter = queryValue(context.database,
            "SELECT max(srcdeps.pdiam) FROM srcdeps JOIN source "
            "ON source.runSRCID = srcdeps.runsrcid WHERE source.runid = ?",
            context.currentRunId);
        return diameter && RunRow::numberOf(*diameter) != 0.0F;
    }
    const auto henry = queryValue(context.database,
        "SELECT max(depos.HENRY) FROM depos WHERE depos.RUNID = ?", context.currentRunId);
    const float henryConstant = henry ? RunRow::numberOf(*henry) : 0.0F;
    return !(run.number("DEPV") == 0.0F && henryConstant == 0.0F);
}

// The comment on the run's gas deposition parameters where AERMOD would refuse them, as
// Create Input File refuses them; empty where the input takes none or AERMOD takes them.
QString gasDepositionComment(const RunRow& run, const RunStatusContext& context, bool treatAsParticulate)
{
    const bool isGas = run.isTrue("MODELODEPOS") || run.isTrue("MODELODDEP")
        || (run.isTrue("MODELOWDEP") && !treatAsParticulate);
    if (!isGas || run.number("DEPV") > 0.0F) {
        return {};
    }
    QSqlQuery query(context.database);
    query.prepare("SELECT * FROM depos WHERE RUNID = ? ORDER BY rowid LIMIT 1");
    query.addBindValue(context.currentRunId);
    if (!query.exec() || !query.next()) {
        return {};
    }
    const UnreadValue refused = gasDepositionRefusal(RowValues(query.record()), run.text("POLLUTID").trimmed());
    return refused.isFound() ? "; " + refused.field.section(", ", 1) + ": " + refused.refusal : QString();
}

// The comment on a background sector of the plant base short of a value, as Create Input File
// refuses it; empty where the run writes no such lines or the plant base is not at hand.
QString backgroundComment(const RunRow& run, const RunStatusContext& context)
{
    const QString model = run.text("MODEL");
    RunInputTables tables(context.database);
    std::vector<KeptLine> kept;
    if (run.isEmpty("BKGFLAG") || ModelVersionOf(model) < 13350 || !tables.keptLines(context.currentRunId, kept)
        || std::any_of(kept.begin(), kept.end(), [](const KeptLine& line) { return line.keyword == "BACKGRND"; })) {
        return {};
    }
    const int sectors = model.mid(1, 5) >= "13350" && run.number("BGSECTORS") > 0 ? int(run.number("BGSECTORS")) : 1;
    for (int sector = 1; sector <= sectors; ++sector) {
        BackgroundSector values;
        if (!tables.backgroundSector(run.text("PLANT"), run.text("POLLUTID"), sector, values)) {
            return {}; // no plant base attached here: Create Input File says what it finds
        }
        const UnreadValue refused = backgroundSectorRefusal(run.text("POLLUTID"), sector, run.text("BKGFLAG"), values);
        if (refused.isFound()) {
            return "; " + refused.field + ": " + refused.refusal;
        }
    }
    return {};
}

bool hasUrbanSource(const RunStatusContext& context)
{
    const auto count = queryValue(context.database, "SELECT count(*) FROM source WHERE runid = ? AND URBAN = 1",
                                  context.currentRunId);
    return count && count->toLongLong() > 0;
}

bool isDepositionRequested(const RunRow& run)
{
    return run.isTrue("MODELODEPOS") || run.isTrue("MODELODDEP") || run.isTrue("MODELOWDEP");
}

void decideParticulate(const RunRow& run, ParticulateDecision& particulate)
{
    if (isDepositionRequested(run)) {
        decideParticulateOf(run.text("POLLUTID"), particulate);
    }
}

Check controlCheck(const RunRow& run, const RunStatusContext& context,
                   const ParticulateDecision& particulate)
{
    const bool depositionRequested = isDepositionRequested(run);
    const QString pollutant = run.text("POLLUTID");
    const bool isMulti = pollutant == "MULTI" || pollutant == "MULTIU";
    // No factor stored is AERMOD's own units: the input then has no unit line.
    const bool hasOwnUnits = run.isEmpty("EMIFAC");
    const bool isUrban = run.isTrue("MODELOURBAN");
    const QString gasDeposition = gasDepositionComment(run, context, particulate.treatAsParticulate);
    const QString background = backgroundComment(run, context);
    const QString depositionField = "Control Specs, Deposition Parameters";
    const struct
    {
        bool passes;
        QString comment;
        QString coveredField; // the writer's field of the same problem
    } tests[] = {
        {run.isTrue("MODELOCONC") || depositionRequested,
         "Select Concentration or Deposition Keyword", {}},
        {!run.isEmpty("AVERTIME1"), "; Averaging Time not set", {}},
        {!run.isEmpty("POLLUTID"), "; \nPollutant not specified", "Control Specs, Run Control Settings, Pollutant"},
        {run.isEmpty("POLLUTID") || !isMulti || !run.isEmptyText("BASEFILE"),
         "; \nBase file is not specified!", "Control Specs, Run Control Settings, Base Run Path"},
        {hasOwnUnits || run.number("EMIFAC") > 0.0F, "; \nEmission Factor not specified", {}},
        {hasOwnUnits || !run.isEmpty("EMILBL"), "; Emission units not specified", {}},
        {hasOwnUnits || !run.isEmpty("CONLBL"), "; Concentration units not specified", {}},
        {!run.isEmpty("TERRHGTS"), "; Terrain not specified", {}},
        // AERMOD's regulatory default sets FLAT aside (W206), which the input check names.
        {!run.isEmpty("TERRHGTS"), "; Default option requires terrain data", {}},
        {!depositionRequested
             || hasDepositionData(run, context, particulate.treatAsParticulate),
         "; Deposition Data is not Supplied", depositionField},
        {gasDeposition.isEmpty(), gasDeposition, depositionField},
        {!isUrban || !run.isEmpty("POPULATION"), "; Urban population not specified",
         "Control Specs, Run Options, Population"},
        {!isUrban || hasUrbanSource(context), "; No source is marked Urban for the urban run", kUrbanRunField},
        {background.isEmpty(), background, "Time Variation of Background"},
    };
    Check check{"Incomplete", {}};
    for (const auto& test : tests) {
        if (!test.passes) {
            check.comment += test.comment;
            check.coveredFields << test.coveredField;
        }
    }
    if (check.comment.isEmpty()) {
        return {kStatusComplete, " "};
    }
    if (run.isEmptyText("MODEL") || run.text("MODEL") == "AERMOD") {
        check.comment += "; Model version is not Specified";
    }
    check.comment.prepend(' ');
    if (check.comment.startsWith(" ;")) {
        check.comment.remove(0, 2);
    }
    check.coveredFields.removeAll(QString());
    return check;
}

Check sourcesCheck(const RunStatusContext& context)
{
    QString error;
    const auto count = queryValue(context.database,
        "SELECT count(*) FROM source WHERE runid = ?", context.currentRunId, &error);
    if (!count) {
        return {"Incomplete", error};
    }
    if (count->toLongLong() > 0) {
        return {kStatusComplete, "Total of " + count->toString() + " Sources are defined"};
    }
    return {"Incomplete", " "};
}

// The integer on the fifth line of a building input file.
std::optional<int> buildingCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (int line = 1; line < 5; ++line) {
        if (file.readLine().isEmpty()) {
            return std::nullopt;
        }
    }
    bool isNumber = false;
    const int count = QString::fromLatin1(file.readLine()).trimmed().toInt(&isNumber);
    return isNumber ? std::optional<int>(count) : std::nullopt;
}

Check buildingsCheck(const RunRow& run, const QString& projectDir)
{
    if (run.isEmpty("BUILDINGFL")) {
        return {kStatusComplete, "No buildings are included in this run"};
    }
    const QString path = nativePath(projectDir, run.text("BUILDINGFL"));
    if (!QFileInfo::exists(path)) {
        return {"No Building Data", "Building Input File not defined"};
    }
    if (!QFileInfo::exists(changeExtension(path, ".out"))) {
        return {"Incomplete", "Building Output File not available", {"Buildings"}};
    }
    const std::optional<int> count = buildingCount(path);
    if (!count) {
        return {"Incomplete", "Number of buildings not readable on line 5 of the Building Input File",
                {"Buildings"}};
    }
    return {kStatusComplete, "Total of " + QString::number(*count) + " Buildings are defined"};
}

Check receptorsCheck(const RunRow& run, const QString& projectDir)
{
    const char* files[] = {"GDPFILNAM", "GDCFILNAM", "BOUNDFIL", "RGRIDFIL", "INCLUDE"};
    bool noneNamed = run.isEmptyText("GCNAME") && run.isEmptyText("GPNAME");
    bool isMissing = false;
    for (const char* column : files) {
        noneNamed = noneNamed && run.isEmptyText(column);
        isMissing = isMissing
            || (!run.isEmpty(column)
                && !QFileInfo::exists(nativePath(projectDir, run.text(column))));
    }
    if (noneNamed) {
        return {"Incomplete", "No Receptor Data"};
    }
    if (isMissing) {
        return {"Incomplete", "Receptor file is missing"};
    }
    return {kStatusComplete, " "};
}

Check meteorologyCheck(const RunRow& run, const QString& projectDir)
{
    const bool isNamed = !run.isEmptyText("METFILE");
    const bool isPresent = isNamed && QFileInfo::exists(nativePath(projectDir, run.text("METFILE")));
    bool hasPeriod = true;
    QStringList period;
    for (const char* column : kPeriodColumns) {
        hasPeriod = hasPeriod && !run.isEmpty(column);
        period << run.text(column);
    }
    // A run without a period of its own reads the whole met file.
    const bool isWholeFile = !hasPeriod && run.isTrue("WHOLEMET");
    hasPeriod = hasPeriod || isWholeFile;
    // A period AERMOD cannot run (letters in a year, an end before the start) is no period.
    const QString periodProblem = simulationPeriodProblem(period);
    // Nor is one outside the met file's dates: AERMOD stops at the file's end.
    const std::optional<QString> outsideFile =
        isPresent && !isWholeFile ? periodOutsideFile(period, nativePath(projectDir, run.text("METFILE")))
                                  : std::nullopt;
    if (isPresent && hasPeriod && periodProblem.isEmpty() && !outsideFile) {
        return {kStatusComplete, isWholeFile ? "Whole met file: no period is set" : " "};
    }
    // The files and the period, which the writer's refusals of the same field name too.
    Check check{" ", " ", {"Meteorology, Meteorology Input"}};
    if (isNamed && !isPresent) {
        check.status = "Incomplete";
        check.comment = "Met File is missing";
    } else if (!isNamed) {
        check.status = "No File Specified";
        check.comment = "Select a Met File";
    }
    if (!hasPeriod) {
        check.status = "Incomplete";
        check.comment += "; Meteorology Period not set";
    } else if (!periodProblem.isEmpty()) {
        check.status = "Incomplete";
        check.comment += "; " + periodProblem;
    } else if (outsideFile) {
        check.status = "Incomplete";
        check.comment += "; " + *outsideFile;
    }
    return check;
}

bool hasLongTermAverage(const RunRow& run)
{
    QStringList periods = run.text("AVERTIMEX").split(' ', Qt::SkipEmptyParts);
    for (const char* column : {"AVERTIME1", "AVERTIME2", "AVERTIME3"}) {
        periods << run.text(column);
    }
    return std::any_of(periods.begin(), periods.end(), [](const QString& period) {
        return period.trimmed().toUpper() == "PERIOD" || period.trimmed().toUpper() == "ANNUAL";
    });
}

Check outputCheck(const RunRow& run)
{
    // AERMOD prints the tables of PERIOD and ANNUAL averages without an output keyword.
    bool noneRequested = !run.isTrue("DAYT1") && !hasLongTermAverage(run);
    for (const char* column : {"RECT11", "RECT12", "RECT13", "PLTFL1NAM", "TOXXFL1NAM",
                               "PSTFL1NAM", "RANKFL1NAM"}) {
        noneRequested = noneRequested && run.isEmptyText(column);
    }
    if (noneRequested) {
        return {"No Output Specified", "Specify at least one output type"};
    }
    return {kStatusComplete, " "};
}

// A run without its building input file is created without buildings.
bool isGroupReady(int row, const QString& status)
{
    return status == kStatusComplete || (row == kBuildingsRow && status == "No Building Data");
}

bool areGroupsComplete(const QStringList& statuses)
{
    bool isReady = true;
    for (int row = kControlRow; row <= kOutputRow; ++row) {
        isReady = isReady && isGroupReady(row, statuses[row - 1]);
    }
    return isReady;
}

// The row of the page a refusal names first ("Sources, STK1, ..."); none when it names no page.
std::optional<int> namedRowOf(const QString& refusal)
{
    const std::pair<const char*, int> kPages[] = {{"Control Specs", kControlRow}, {"Sources", kSourcesRow},
                                                  {"Buildings", kBuildingsRow},   {"Receptors", kReceptorsRow},
                                                  {"Meteorology", kMeteorologyRow}, {"Output Specs", kOutputRow}};
    for (const auto& [page, row] : kPages) {
        if (refusal.startsWith(QLatin1String(page) + ',') || refusal.startsWith(QLatin1String(page) + " (")) {
            return row;
        }
    }
    return std::nullopt;
}

// Each of Create Input File's messages in the row of its page (Control where it names none),
// one line each: in place of the comment of a row whose own check passed, after the comment
// of one whose check failed, unless that check names the same problem.
void showInputRefusals(const QStringList& refusals, const std::vector<Check>& checks, RunStatus& status)
{
    QSet<int> givenRows;
    for (const QString& refusal : refusals) {
        const int row = namedRowOf(refusal).value_or(kControlRow);
        const Check& own = checks[std::size_t(row - 1)];
        if (own.covers(refusal)) {
            continue;
        }
        QString& comment = status.statusComments[row - 1];
        const bool isOwnReady = isGroupReady(row, own.status);
        comment = isOwnReady && !givenRows.contains(row) ? refusal : comment + '\n' + refusal;
        if (isOwnReady) {
            status.statusTexts[row - 1] = "Incomplete";
        }
        givenRows.insert(row);
    }
}

// Each stored value Create Input File would leave out, in the row of its page, after the
// row's comment: it refuses nothing.
void showLeftOutValues(const QStringList& leftOut, RunStatus& status)
{
    for (const QString& value : leftOut) {
        QString& comment = status.statusComments[namedRowOf(value).value_or(kControlRow) - 1];
        comment = comment.trimmed().isEmpty() ? value : comment + '\n' + value;
    }
}

// An update writes the sources chosen at Create Input File; the check cannot know them yet.
void noteUpdateSources(const QSqlRecord& run, RunStatus& status)
{
    if (RunBase::IsBaseRunUpdate(run)) {
        status.statusComments[kSourcesRow - 1] +=
            "; an update run: every source is checked, and the input holds those chosen at Create Input File";
    }
}

Check createInputCheck(const QStringList& statuses, const QString& runFilePath)
{
    if (!areGroupsComplete(statuses)) {
        return {"Can Not Create Input File", "Fill in the missing data"};
    }
    QString comment = "Create Input from Manage Run";
    if (QFileInfo::exists(runFilePath)) {
        comment += QStringLiteral(": ") + "Will overwrite existing file";
    }
    return {kCanCreateInputFile, comment};
}

Check runModelCheck(const QString& runFilePath, bool isInputOlder)
{
    if (!QFileInfo::exists(runFilePath)) {
        return {"Model can not be run", "First create the input file"};
    }
    if (isInputOlder) {
        return {kModelCanBeRun, kInputOlderThanPages};
    }
    if (QFileInfo::exists(changeExtension(runFilePath, ".out"))) {
        return {kModelCanBeRun, "Model already run: To rerun the model go to Manage Run"};
    }
    return {kModelCanBeRun, "Go to Manage Run"};
}

} // namespace

RunInputCheck createInputCheck(RunInputContext& context, const QString& programFolder)
{
    RunBase& runbase = context.runbase;
    const QSqlRecord run = runbase.currentRun();
    const QString runText = " (run " + context.currentRunId.trimmed() + "): ";
    QStringList refusals;
    // The building downwash copied into the input is BPIPPRM's for the BPIP input file; a
    // multi base run makes that file again at Create Input File, for the run's stacks, any
    // other run must have it up to date.
    if (!IsEmptyOrNull(run.value("BUILDINGFL").toString())) {
        if (!runbase.IsMultiBaseRun()) {
            if (const QString stale = staleBpipInputProblem(runbase.database(), context.projectDir, context.currentRunId);
                !stale.isEmpty()) {
                refusals << "Buildings" + runText + stale + " Then Run BPIP, and create the input file.";
            }
        } else if (QFileInfo::exists(nativePath(context.projectDir, bpipInputName(context.currentRunId)))
                   && pointSources(runbase.database(), context.currentRunId).isEmpty()) {
            refusals << "Buildings" + runText + "Create Input File runs BPIPPRM again on the BPIP input file "
                    + fileText(bpipInputName(context.currentRunId))
                    + " for the run's stacks, and the run has none: add a POINT, POINTCAP or POINTHOR source, "
                      "or delete the buildings.";
        }
    }
    if (const QString baseFile = updateBaseFileProblem(run, context.projectDir); !baseFile.isEmpty()) {
        refusals << "Control Specs, Run Control Settings, Base Run Path" + runText + baseFile;
    }
    // An update's sources are picked at Create Input File, which refuses them then.
    if (!RunBase::IsBaseRunUpdate(run)) {
        if (const PostcastRefusal postcast = multiBaseInputRefusal(runbase.database(), run, programFolder, {});
            !postcast.text.isEmpty()) {
            refusals << postcast.page + runText + postcast.text;
        }
    }
    const RunInputCheck written = CheckRunInput(context);
    return {refusals + written.refusals, written.leftOut};
}

QStringList statusColumnTitles()
{
    return {" Input Path", " Status", " Comments"};
}

QStringList statusRowTitles()
{
    return {" Control",    " Sources",      " Buildings",     " Receptors",
            " Meteorology", " Output Specs", " Create Input?", " Run Model?"};
}

QStringList incompleteInputs(const RunStatus& status)
{
    const QStringList groups = statusRowTitles();
    QStringList lines;
    for (int row = 0; row < status.statusTexts.size() && row < kOutputRow; ++row) {
        if (isGroupReady(row + 1, status.statusTexts[row])) {
            continue;
        }
        // A refusal of the input writer names its page itself ("Sources, STK1, ...").
        const QString comment = status.statusComments.value(row);
        lines << (namedRowOf(comment) == row + 1 ? comment : groups[row].trimmed() + ": " + comment);
    }
    return lines;
}

void decideParticulateOf(const QString& pollutant, ParticulateDecision& particulate)
{
    if (particulate.particulateDecided) {
        return;
    }
    const std::optional<bool> byName = particulateByName(pollutant);
    particulate.treatAsParticulate =
        byName ? *byName : prompter().confirm("Treat this substance as particulate?");
    particulate.particulateDecided = true;
}

std::optional<bool> particulateByName(const QString& pollutant)
{
    if (hasParticulatePrefix(pollutant)) {
        return true;
    }
    if (pollutant == "SO2" || pollutant == "NO2" || pollutant == "CO") {
        return false;
    }
    return std::nullopt;
}

bool hasParticulatePrefix(const QString& pollutant)
{
    return pollutant.left(4).toUpper() == "PART" || pollutant.left(3) == "TSP"
        || pollutant.left(2).toUpper() == "PM";
}

std::optional<RunStatus> evaluateRunStatus(const QSqlRecord& record,
                                           const RunStatusContext& context,
                                           ParticulateDecision& particulate)
{
    if (context.currentRunId.isEmpty()) {
        return std::nullopt;
    }
    const RunRow run(record);
    decideParticulate(run, particulate);
    const QString runFilePath = nativePath(context.projectDir, context.runFile);
    const std::vector<Check> checks = {
        controlCheck(run, context, particulate),
        sourcesCheck(context),
        buildingsCheck(run, context.projectDir),
        receptorsCheck(run, context.projectDir),
        meteorologyCheck(run, context.projectDir),
        outputCheck(run),
    };
    RunStatus status;
    for (const Check& check : checks) {
        status.statusTexts << check.status;
        status.statusComments << check.comment;
    }
    // Every refusal of every page at once, also beside a group's own gaps.
    if (context.inputCheck) {
        const RunInputCheck input = context.inputCheck(particulate.treatAsParticulate);
        showInputRefusals(input.refusals, checks, status);
        showLeftOutValues(input.leftOut, status);
    }
    noteUpdateSources(record, status);
    const bool isInputOlder =
        isInputOlderThanPages(context.database, context.projectDir, context.currentRunId, context.runFile);
    for (const Check& check : {createInputCheck(status.statusTexts, runFilePath),
                               runModelCheck(runFilePath, isInputOlder)}) {
        status.statusTexts << check.status;
        status.statusComments << check.comment;
    }
    return status;
}

QString statusCellText(int row, const QString& status)
{
    return row <= kOutputRow && status == kStatusComplete ? status.toUpper() : status;
}

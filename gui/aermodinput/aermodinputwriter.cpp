/*
 * Builds a run's AERMOD input in memory and, when asked to write, saves it in one step after the
 * whole text has succeeded. The free functions each make one RunInputWriter: for writing the file,
 * for a scenario's lines, or for a check that collects refusals. The pathway methods append to one
 * shared list of lines, and later steps search that list to add ALPHA or to find a missing urban
 * source, so they must follow the pathways. Refusals pass through stop, fail and failValue, which
 * show, return or collect them depending on the mode.
 */
#include "aermodinputwriter.h"

#include "aermodinput/inputrefusals.h"
#include "aermodinput/runinputwriter.h"
#include "aermodinput/setuprules.h"
#include "appstate/modelversion.h"
#include "projectdb/textfields.h"
#include "common/controltext.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "projectdb/fieldrules.h"
#include "projectdb/runbase.h"
#include "projectdb/runchanges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// While the writer checks, what the program around it would show (the plant base's own
// attach failure) is kept with the writer's messages rather than shown; nothing is asked.
class KeptMessages : public Prompter
{
public:
    // Holds a reference to the writer's own list, so it must not outlive the writer; the writer's
    // destructor takes it out of use.
    explicit KeptMessages(QStringList& kept) : kept(kept) {}

    void message(const QString& text, Icon /*icon*/) override { kept << text; }
    Answer ask(const QString& text, Buttons /*buttons*/, Icon /*icon*/, std::optional<Answer> /*answer*/) override
    {
        kept << text;
        // Cancel keeps a check from agreeing to anything on the user's behalf. The question is
        // kept as a message and so counts as a refusal.
        return Answer::Cancel;
    }
    std::optional<QString> input(const QString& /*caption*/, const QString& /*prompt*/,
                                 const QString& /*value*/) override
    {
        return std::nullopt;
    }
    QStringList chooseFiles(const FileRequest& /*request*/) override { return {}; }

private:
    QStringList& kept;
};

} // namespace

// A dot counts only after the last separator. "runs\case.inp" with ".out" gives "runs\case.out",
// while in "runs\a.b\case" the dot belongs to the folder and the extension is added at the end.
QString withExtension(const QString& storedPath, const QString& extension)
{
    const qsizetype dot = storedPath.lastIndexOf('.');
    const qsizetype separator = std::max({storedPath.lastIndexOf('\\'), storedPath.lastIndexOf('/'),
                                          storedPath.lastIndexOf(':')});
    return (dot > separator ? storedPath.left(dot) : storedPath) + extension;
}

WriteRunInputResult WriteRunInput(RunInputContext& context, bool depositionRequested,
                                  const std::function<bool()>& beforeSave)
{
    RunInputWriter writer(context);
    return writer.write(depositionRequested, beforeSave);
}

// The lines are handed back, not saved, and the caller's list is left as it was when the build
// fails. Passing false means the particulate question is not asked.
WriteRunInputResult BuildScenarioLines(RunInputContext& context, const ScenarioEmission& scenario,
                                       QStringList& lines)
{
    RunInputWriter writer(context, &scenario);
    const WriteRunInputResult result = writer.buildLines(false);
    if (result.isWritten) {
        // The closing rule parts the input from the report it is put before.
        lines = writer.takeLines();
        lines << "" << "" << "" << QString(93, '*') << "";
    }
    return result;
}

QStringList RunInputRefusals(RunInputContext& context)
{
    return CheckRunInput(context).refusals;
}

RunInputCheck CheckRunInput(RunInputContext& context)
{
    // Marks the classification as settled so that the build does not ask for it. The mark stays in
    // the caller's context afterwards.
    context.particulateDecided = true;
    RunInputWriter writer(context, nullptr, RunInputWriter::Mode::Check);
    // The result is not needed: what was refused is read from the writer's lists.
    writer.buildLines(true);
    return {writer.refusals(), writer.leftOutValues()};
}

std::optional<QStringList> RunInputLines(RunInputContext& context)
{
    context.particulateDecided = true;
    RunInputWriter writer(context, nullptr, RunInputWriter::Mode::Check);
    // In this mode one collected message is enough for isWritten to be false, so lines come back
    // just for a run without refusals.
    if (!writer.buildLines(true).isWritten) {
        return std::nullopt;
    }
    return writer.takeLines();
}

RunInputWriter::RunInputWriter(RunInputContext& context, const ScenarioEmission* scenario, Mode mode)
    : context(context)
    , scenario(scenario)
    , isChecking(mode == Mode::Check)
    , tables(context.runbase.database())
{
    if (isChecking) {
        // The program's prompter is replaced for the life of this writer and the former one is
        // held in shownPrompter. A second prompter installed meanwhile must be put back before
        // this writer goes.
        shownPrompter = installPrompter(std::make_unique<KeptMessages>(toldMessages));
    }
}

RunInputWriter::~RunInputWriter()
{
    // Set just by a checking writer, so a writing one leaves the program's prompter alone.
    if (shownPrompter) {
        installPrompter(std::move(shownPrompter));
    }
}

// The order protects the old file: build the whole text, let the caller agree, save, and only then
// record the input and deal with the output of the earlier one. A stop before the save leaves the
// disk as it was.
WriteRunInputResult RunInputWriter::write(bool depositionRequested, const std::function<bool()>& beforeSave)
{
    const WriteRunInputResult built = buildLines(depositionRequested);
    if (!built.isWritten) {
        return built;
    }
    if (beforeSave && !beforeSave()) {
        // The empty failure tells the caller that there is nothing to report: beforeSave itself
        // turned the save down.
        return {false, {}};
    }
    if (!saveRunFile()) {
        return {false, failure};
    }
    // Unrecorded, the file is taken for one older than the data: Create Input File again.
    recordInputCreated(context.runbase.database(), context.currentRunId, fileDigest(projectPath(context.runFile)));
    // A caller that deals with the old files itself (beforeSave) has settled the output too.
    if (!beforeSave) {
        dealWithOlderOutput();
    }
    return {true, {}};
}

// Makes the whole text in lines without saving it. The run's row and kept lines are read first
// because the steps after them draw on both.
WriteRunInputResult RunInputWriter::buildLines(bool depositionRequested)
{
    if (!tables.cotabRow(context.currentRunId, cotab) || !readKeptLines()) {
        return {false, tables.lastError()};
    }
    // Must come before the pathways, since the gas deposition lines depend on the answer. Without
    // a deposition request the context's present classification is used unasked.
    if (depositionRequested && !context.particulateDecided) {
        classifyPollutant();
    }
    isParticulate = scenario ? scenario->hasParticleData : context.treatAsParticulate;
    lines << "**AERMOD Input File Created by Brevolan on: "
                 + context.locale.toString(context.today, QLocale::ShortFormat) + "  for Run ID "
                 + context.currentRunId;
    if (!pathwayLines()) {
        return {false, failure};
    }
    // The test reads the finished lines, so it has to wait until both the control and the source
    // pathway are in.
    if (isUrbanWithoutUrbanSource() && !goesOn(failValue(kUrbanRunField, kNoUrbanSource))) {
        return {false, failure};
    }
    // Source lines such as METHOD_2 can call for ALPHA, so this cannot be settled when MODELOPT is
    // first written.
    addAlphaOptionWhereNeeded();
    if (!goesOn(setupLines())) {
        return {false, failure};
    }
    lines << "OU FINISHED"
          << ""
          << "**NOTE** Auxiliary Output Files (such as PLOTFILE) are listed only for the ALL source group."
          << "**NOTE** To create these files for other groups, you must edit the input file inserting the "
          << "**NOTE** desired group and changing the file name for each added group to a unique file name.";
    // A line end in a stored text would add lines to AERMOD's input: the file is refused.
    if (const QString problem = keywordLinesProblem(lines); !problem.isEmpty()) {
        stop(problem);
        // The message has been told by stop, so the failure stays empty and is not reported twice.
        return {false, {}};
    }
    // Checking has gone on past every refusal: the lines of a refused run are no input.
    return {toldMessages.isEmpty(), {}};
}

// AERMOD's pathways in their fixed order: control, sources, receptors, meteorology, output. When
// writing, the first refusal ends the chain.
bool RunInputWriter::pathwayLines()
{
    if (!goesOn(controlPathway())) {
        return false;
    }
    lines << "SO STARTING";
    if (!goesOn(sourceRecords()) || !goesOn(sourceTail()) || !goesOn(receptorPathway())
        || !goesOn(meteorologyPathway())) {
        return false;
    }
    return outputPathway();
}

// Turns a refusal into a stop when writing and into a step onwards when checking, so that one
// check can gather the refusals of several pathways.
bool RunInputWriter::goesOn(bool isDone) const
{
    return isDone || isChecking;
}

// AERMOD takes gas deposition and METHOD_2 only under the ALPHA option (E198): a run that
// asks for them gets it. Under DFAULT it gets nothing, and AERMOD says why (E196, E197).
void RunInputWriter::addAlphaOptionWhereNeeded()
{
    // AERMOD before ALPHA had gas deposition and METHOD_2 without it.
    if (!takesModelOption(ModelVersionOf(cotab.text("MODEL")), "ALPHA")) {
        return;
    }
    // Each entry has the three leading blanks and the closing blank of the written line. The match
    // is on the start of a line, so a keyword inside a file name or a title does not count.
    static const QStringList kAlphaKeywords = {"   GDSEASON ", "   GDLANUSE ", "   GASDEPDF ",
                                               "   GASDEPVD ", "   GASDEPOS ", "   METHOD_2 "};
    const auto needsAlpha = [](const QString& line) {
        return std::any_of(kAlphaKeywords.begin(), kAlphaKeywords.end(),
                           [&line](const QString& keyword) { return line.startsWith(keyword); });
    };
    const qsizetype options = IndexOfContaining(lines, "   MODELOPT ");
    if (options < 0 || !std::any_of(lines.begin(), lines.end(), needsAlpha)) {
        return;
    }
    // The 12 characters skipped are the three blanks, MODELOPT and the blank after it. Splitting
    // into words keeps a longer word that merely contains ALPHA from matching.
    const QStringList words = lines[options].mid(12).split(' ', Qt::SkipEmptyParts);
    if (!words.contains("ALPHA") && !words.contains("DFAULT")) {
        // The flag must be set before the words are built again; modelOptionWords reads it and
        // puts ALPHA in its usual place.
        isAlphaAdded = true;
        lines[options] = "   MODELOPT " + modelOptionWords();
    }
}

// Looks at the written text and not at the run's row, so lines kept from an imported file count as
// well.
bool RunInputWriter::isUrbanWithoutUrbanSource() const
{
    const auto startsWith = [this](const char* keyword) {
        return std::any_of(lines.begin(), lines.end(),
                           [keyword](const QString& line) { return line.startsWith(QLatin1String(keyword)); });
    };
    return startsWith("   URBANOPT ") && !startsWith("   URBANSRC ");
}

// Names that start with PART or PM in any letter case, or with TSP in capitals, are particulate:
// PM25 is. SO2, NO2 and CO are gases, and for other names the user decides. The answer goes into
// the context, where the caller can read it.
void RunInputWriter::classifyPollutant()
{
    const QString pollutant = cotab.text("POLLUTID");
    if (pollutant.left(4).toUpper() == "PART" || pollutant.left(3) == "TSP"
        || pollutant.left(2).toUpper() == "PM") {
        context.treatAsParticulate = true;
    } else if (pollutant == "SO2" || pollutant == "NO2" || pollutant == "CO") {
        context.treatAsParticulate = false;
    } else {
        context.treatAsParticulate = prompter().confirm("Treat this substance as particulate?");
    }
}

bool RunInputWriter::saveRunFile()
{
    const WriteResult saved = SaveAermodInput(projectPath(context.runFile), lines);
    return saved.ok || fail(saved.error);
}

// Output from before this save no longer matches the input. It is moved or deleted, as the user
// answers: for runs\case.inp, runs\case.out becomes runs\case.bao.
void RunInputWriter::dealWithOlderOutput()
{
    const QString output = projectPath(withExtension(context.runFile, ".out"));
    if (!QFileInfo::exists(output)) {
        return;
    }
    const QString backup = withExtension(context.runFile, ".bao");
    const QString question = backupQuestion("output", shownPath(withExtension(context.runFile, ".out"), context.currentRunId),
                                            shownPath(backup), QFileInfo::exists(projectPath(backup)), "moves",
                                            "deletes it");
    if (prompter().confirm(question)) {
        if (const WriteResult moved = moveReplacing(output, projectPath(backup)); !moved.ok) {
            // The user asked for a backup: never discard the output it would have kept.
            prompter().message("The present output file could not be backed up and was kept: " + output + "\n"
                                   + moved.error,
                               Prompter::Icon::Warning);
        }
        return;
    }
    // Reached when the user wants no backup. A failed delete is just a warning, since the new
    // input is already saved.
    if (const WriteResult removed = removeFile(output); !removed.ok) {
        prompter().message(removed.error, Prompter::Icon::Warning);
    }
}

// For refusals the user is told of at once: failure stays empty, unlike with fail, whose text the
// caller reports. It returns false so that a method can refuse in one statement.
bool RunInputWriter::stop(const QString& message, const QString& field)
{
    tell(message, field);
    return false;
}

void RunInputWriter::tell(const QString& message, const QString& field)
{
    if (!isChecking) {
        prompter().message(message);
    } else if (field.isEmpty()) {
        toldMessages << message;
    } else {
        // The text has the same form as in failValue, because keepMessage recognises a field by
        // this beginning.
        keepMessage(field + " (run " + context.currentRunId.trimmed() + "): " + message, field);
    }
}

// A field is named once: a zero side after the side left empty says nothing new.
void RunInputWriter::keepMessage(const QString& text, const QString& field)
{
    // The " (run " belongs to the comparison: without it a field named Height would be taken for
    // one named Height 2.
    const QString head = field + " (run ";
    if (std::none_of(toldMessages.begin(), toldMessages.end(),
                     [&head](const QString& told) { return told.startsWith(head); })) {
        toldMessages << text;
    }
}

QStringList RunInputWriter::refusals() const
{
    return toldMessages;
}

// Notes a value that the input does without. It is no refusal: the list is apart from
// toldMessages, so isWritten is not affected, and outside a check nothing is noted.
void RunInputWriter::leaveOut(const QString& field, const QString& why)
{
    if (isChecking) {
        toldLeftOut << field + " (run " + context.currentRunId.trimmed() + "): " + why;
    }
}

// Returns the text through failure when writing and shows nothing; when checking it joins the
// other messages.
bool RunInputWriter::fail(const QString& text)
{
    if (isChecking) {
        toldMessages << text;
    } else {
        failure = text;
    }
    return false;
}

bool RunInputWriter::failValue(const QString& field, const QString& refusal)
{
    const QString text = field + " (run " + context.currentRunId.trimmed() + "): " + refusal;
    if (isChecking) {
        keepMessage(text, field);
        return false;
    }
    return fail(text);
}

// An unset column passes, as there is no number to misread. Only a stored value that is refused as
// a number gives false.
bool RunInputWriter::readsStored(const char* column, const QString& field)
{
    if (!cotab.isSet(column)) {
        return true;
    }
    const QString refusal = numberRefusal(cotab.value(column), columnKey("cotab", column));
    return refusal.isEmpty() || failValue(field, refusal);
}

QString RunInputWriter::projectPath(const QString& storedPath) const
{
    return nativePath(context.projectDir, storedPath);
}

// The file a stored path names, found without regard to letter case: run bases made on
// Windows hold "met\DAY.SFC" for met/day.sfc.
QString RunInputWriter::existingPath(const QString& storedPath) const
{
    return findFileIgnoringCase(projectPath(storedPath));
}

// A stored path as written into the input file, naming the file as it is found on disk
// (AERMOD opens names with their exact case).
QString RunInputWriter::existingFileText(const QString& storedPath) const
{
    const QString exact = projectPath(storedPath);
    const QString found = findFileIgnoringCase(exact);
    // With the letter case already right, the stored text is used, and no new relative path has to
    // be worked out.
    if (found == exact) {
        return fileText(storedPath);
    }
    const QString relative = QDir(context.projectDir).relativeFilePath(found);
    // A path that climbs out of the project folder is given in full. For a project in D:/p,
    // D:/p/met/day.sfc becomes met/day.sfc, but D:/met/day.sfc would start with ".." and stays
    // whole.
    return relative.startsWith("..") ? found : relative;
}

bool RunInputWriter::isExistingFile(const char* column) const
{
    return cotab.isSet(column) && QFileInfo(existingPath(cotab.text(column))).isFile();
}

QString RunInputWriter::modelVersionText() const
{
    // Skips the first character of MODEL and takes the five after it. The result is compared as
    // text with versions such as "13350", which holds while both have five digits.
    return cotab.text("MODEL").mid(1, 5);
}

bool RunInputWriter::readKeptLines()
{
    // The second read is skipped when the first fails, so lastError still tells of the one that
    // went wrong.
    return tables.keptLines(context.currentRunId, keptLines)
        && tables.hasFlatSources(context.currentRunId, hasFlatSources);
}

bool RunInputWriter::hasKeptLines(const QString& pathway, const QString& keyword) const
{
    return std::any_of(keptLines.begin(), keptLines.end(), [&](const KeptLine& kept) {
        return kept.pathway == pathway && kept.keyword == keyword;
    });
}

// Joins keyword, parameters, file and tail, passing over empty parts so that no double blank
// arises. An output line also gets the file name that keptOutputFile gives it. An index past the
// end throws.
QString keptLineText(const QString& runId, const std::vector<KeptLine>& keptLines, std::size_t index)
{
    const KeptLine& kept = keptLines.at(index);
    QString text = kept.keyword;
    for (const QString& part : {kept.params, kept.file.isEmpty() ? QString() : keywordPath(fileText(kept.file)), kept.tail}) {
        if (!part.isEmpty()) {
            text += ' ' + part;
        }
    }
    if (kept.pathway != "OU") {
        return text;
    }
    const auto isEarlierOfKeyword = [&kept](const KeptLine& other) {
        return other.pathway == "OU" && other.keyword == kept.keyword;
    };
    // Counts the output lines of this keyword before this one: the third of them gets 2. The count
    // follows the stored order, so the list must be passed whole and unsorted.
    const auto earlier = std::count_if(keptLines.begin(), keptLines.begin() + qsizetype(index), isEarlierOfKeyword);
    if (const QString file = keptOutputFile(runId, kept.keyword, int(earlier)); !file.isEmpty()) {
        text += ' ' + keywordPath(file);
    }
    return text;
}

// The kept lines of a pathway in stored order: of the keywords named, or of all others.
void RunInputWriter::keptLineTexts(const QString& pathway, const QStringList& keywords, bool areOthers)
{
    for (std::size_t i = 0; i < keptLines.size(); ++i) {
        const KeptLine& kept = keptLines[i];
        // The comparison with areOthers turns the choice round. With the ozone keywords and
        // areOthers true, OZONEVAL gives true != true and is skipped, while another keyword gives
        // false != true and is written. No keywords means the whole pathway.
        if (kept.pathway == pathway && (keywords.isEmpty() || keywords.contains(kept.keyword) != areOthers)) {
            lines << "   " + keptLineText(context.currentRunId, keptLines, i);
        }
    }
}

QString fileNamePart(const QString& path)
{
    // With no separator the index is -1 and the whole text is returned. The colon covers a drive
    // without a slash, as in "C:day.sfc".
    const qsizetype separator = std::max({path.lastIndexOf('\\'), path.lastIndexOf('/'), path.lastIndexOf(':')});
    return path.mid(separator + 1);
}


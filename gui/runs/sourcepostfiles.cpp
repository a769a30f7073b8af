/*
 * Rewrites an AERMOD input so that the run writes the hourly values of each source, and describes
 * the resulting files to Postcast. prepareSourcePostfiles leads: it reads the run folder's input
 * copy, passes the lines through withSourcePostfiles, saves them over the copy, makes the output
 * folder and writes postcast.cnt. The lists in SourcePostfiles run in parallel, so one index gives
 * a source, its group and its file. Title, units and first year are taken from the lines as first
 * read, before the additions.
 */
#include "sourcepostfiles.h"

#include "aermodfiles.h"
#include "aermodinput/aermodlines.h"
#include "common/calendaryear.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"
#include "runfolders.h"
#include "runperiod.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

namespace {

// AERMOD gives out file units up to a few hundred (and more for many groups); these lie
// far above them, so no unit of the run's own files can be one of them.
constexpr int kReceptorFileUnit = 20000;
// Follows the plot file's unit directly, so the unit of source s is 20001 + s and never meets
// 20000.
constexpr int kFirstPostfileUnit = 20001;
// With the leading P this fills the eight characters AERMOD allows a group name.
constexpr int kGroupNameDigits = 7;

// The keyword of a line (columns 4-11) and its parameters (from column 13).
QString keywordOf(const QString& line)
{
    return line.mid(3, 8).trimmed().toUpper();
}

QStringList parametersOf(const QString& line)
{
    // Column 12 is the blank after the keyword and is dropped with the other blanks; a line that
    // ends before it gives an empty list, so callers test for that before first().
    static const QRegularExpression kBlanks("\\s+");
    return line.mid(11).split(kBlanks, Qt::SkipEmptyParts);
}

// The pathway each line belongs to: columns 1-2 of the last line that names one.
QStringList pathwaysOf(const QStringList& lines)
{
    QStringList pathways;
    QString pathway;
    for (const QString& line : lines) {
        // Comment lines and lines with blank first columns leave the pathway as it was: after "SO
        // STARTING", an indented LOCATION line still counts as SO.
        if (!line.startsWith("**") && line.size() >= 2 && !line.left(2).trimmed().isEmpty()) {
            pathway = line.left(2).toUpper();
        }
        // One entry is added for every line, comments too, so the indexes match those of the
        // input.
        pathways << pathway;
    }
    return pathways;
}

// Names "P0000001", "P0000002", ... that no group of the input has.
QStringList newGroupNames(const QStringList& lines, qsizetype count)
{
    QSet<QString> taken;
    for (const QString& line : lines) {
        if (keywordOf(line) == "SRCGROUP" && !parametersOf(line).isEmpty()) {
            // Compared in capitals, so a group written p0000001 also blocks P0000001.
            taken.insert(parametersOf(line).first().toUpper());
        }
    }
    QStringList names;
    // The number moves on past taken names while the list does not grow: with P0000001 taken, a
    // count of 2 gives P0000002 and P0000003.
    for (int number = 1; names.size() < count; ++number) {
        const QString name = "P" + QString::number(number).rightJustified(kGroupNameDigits, '0');
        if (!taken.contains(name)) {
            names << name;
        }
    }
    return names;
}

// The averaging periods with 1 hour for the POSTFILEs and a long-term one for the plot
// file; periodName gets the long-term one.
QString averagingLine(const QString& line, QString& periodName)
{
    QStringList periods = parametersOf(line);
    const bool hasHour = periods.contains("1");
    // An ANNUAL already in the input serves as the long-term period, so PERIOD is not put beside
    // it. "3 24" becomes "1 3 24 PERIOD", and "1 ANNUAL" stays as it is.
    periodName = periods.contains("ANNUAL", Qt::CaseInsensitive) ? "ANNUAL" : "PERIOD";
    const bool hasLongTerm = periods.contains(periodName, Qt::CaseInsensitive);
    if (hasHour && hasLongTerm) {
        return line;
    }
    if (!hasHour) {
        periods.prepend("1");
    }
    if (!hasLongTerm) {
        periods << periodName;
    }
    return "   AVERTIME " + periods.join(' ');
}

// The input's own message file (AERMOD's ERRORS.LST for an ERRORFIL without a name); none
// when it has no ERRORFIL line.
QString inputMessageFile(const QStringList& lines)
{
    // A named file anywhere in the input wins; the second loop is reached only when no ERRORFIL
    // line gave a name.
    for (const NamedFile& file : aermodNamedFiles(lines)) {
        if (file.keyword == "ERRORFIL") {
            return file.path;
        }
    }
    for (const QString& line : lines) {
        if (keywordOf(line) == "ERRORFIL") {
            return "ERRORS.LST";
        }
    }
    return {};
}

} // namespace

QString postfileFolder()
{
    return "postfiles";
}

SourcePostfiles withSourcePostfiles(const QStringList& inputLines)
{
    SourcePostfiles result;
    result.lines = inputLines;
    const QStringList pathways = pathwaysOf(inputLines);
    // Stays so for an input without an AVERTIME line, since only averagingLine changes it.
    QString periodName = "PERIOD";
    for (qsizetype i = 0; i < inputLines.size(); ++i) {
        const QString keyword = keywordOf(inputLines[i]);
        if (pathways[i] == "SO" && keyword == "LOCATION" && !parametersOf(inputLines[i]).isEmpty()) {
            // Capitals match the keys of the emissions table, which prepareSourcePostfiles looks
            // up by these ids.
            result.sourceIds << parametersOf(inputLines[i]).first().toUpper();
        } else if (pathways[i] == "CO" && keyword == "AVERTIME") {
            result.lines[i] = averagingLine(inputLines[i], periodName);
        }
    }
    const qsizetype controlEnd = IndexOfLine(result.lines, "CO FINISHED");
    const qsizetype sourcesEnd = IndexOfLine(result.lines, "SO FINISHED");
    const qsizetype outputEnd = IndexOfLine(result.lines, "OU FINISHED");
    // A missing end line has a negative index and so fails the order test as well. The lines are
    // set back because the AVERTIME line may already have been replaced.
    if (result.sourceIds.isEmpty() || controlEnd < 0 || sourcesEnd < controlEnd || outputEnd < sourcesEnd) {
        result.lines = inputLines;
        return result;
    }
    result.hasSources = true;
    result.messageFile = inputMessageFile(inputLines);
    const QStringList groups = newGroupNames(inputLines, result.sourceIds.size());
    // The first group alone is enough for the plot file, as every group is calculated at the same
    // receptors.
    result.receptorFile = postfileFolder() + "/receptors.plt";
    QStringList outputLines{QString("   PLOTFILE %1 %2 %3 %4")
                                .arg(periodName, groups.first(), result.receptorFile)
                                .arg(kReceptorFileUnit)};
    std::vector<SourceGroup> sourceGroups;
    for (qsizetype s = 0; s < groups.size(); ++s) {
        sourceGroups.push_back({groups[s], {result.sourceIds[s]}});
        result.postfiles << postfileFolder() + "/" + groups[s] + ".pst";
        outputLines << QString("   POSTFILE 1 %1 UNFORM %2 %3")
                           .arg(groups[s], result.postfiles.last())
                           .arg(kFirstPostfileUnit + s);
    }
    QStringList groupLines;
    SourceGroupLines(groupLines, sourceGroups);
    // Insertion runs from the end of the input to its start, OU, then SO, then CO, so the indexes
    // found earlier stay valid. Within a block the last line goes in first, because each insertion
    // at the same index pushes the former ones down.
    for (qsizetype n = outputLines.size() - 1; n >= 0; --n) {
        result.lines.insert(outputEnd, outputLines[n]);
    }
    for (qsizetype n = groupLines.size() - 1; n >= 0; --n) {
        result.lines.insert(sourcesEnd, groupLines[n]);
    }
    // An input with its own message file keeps it; a second ERRORFIL is not added.
    if (result.messageFile.isEmpty()) {
        result.messageFile = postfileFolder() + "/aermod.msg";
        result.lines.insert(controlEnd, "   ERRORFIL " + result.messageFile);
    }
    return result;
}

QString inputTitle(const QStringList& inputLines)
{
    for (const QString& line : inputLines) {
        if (keywordOf(line) == "TITLEONE") {
            // Taken as one text instead of through parametersOf, so blanks inside the title are
            // kept.
            return line.mid(12).trimmed();
        }
    }
    return {};
}

QString concentrationUnits(const QStringList& inputLines)
{
    for (const QString& line : inputLines) {
        const QString keyword = keywordOf(line);
        // The label of the concentrations is the third field, after the factor and the emission
        // label; a shorter line is passed over.
        if ((keyword == "CONCUNIT" || keyword == "EMISUNIT") && parametersOf(line).size() >= 3) {
            return parametersOf(line).last();
        }
    }
    return "MICROGRAMS/M**3";
}

int firstYearOfInput(const QStringList& inputLines, const QString& folder)
{
    bool isNumber = false;
    // The year is the first word of the period's start; an empty or unreadable text fails the
    // conversion and gives 0.
    const int year = runPeriodTexts(inputLines, folder).start.section(' ', 0, 0).toInt(&isNumber);
    return isNumber ? widenedYear(year, 50) : 0;
}

QStringList postcastControlLines(const PostcastFiles& files, bool isUpdate, int firstYear,
                                 const QString& title, const QString& units,
                                 const std::vector<PostcastSource>& sources)
{
    QStringList lines{files.resultFile, isUpdate ? "UPDATE" : "NEW", QString::number(firstYear),
                      files.receptorFile, title, units, files.messageFile};
    for (const PostcastSource& source : sources) {
        // The id fills columns 1-12, the rate is set right in columns 15-30 and the file name
        // starts at column 33. A rate of 1.5 is written as 1.500000000E+00.
        lines << source.id.leftJustified(12) + "  "
                + QString::number(source.emission, 'E', 9).rightJustified(16) + "  "
                + source.postfile;
    }
    return lines;
}

QString prepareSourcePostfiles(const QString& projectDir, const QString& runFile, int process,
                               const QString& resultFile, bool isUpdate,
                               const QHash<QString, double>& emissions)
{
    const QDir runFolder(runFolderOf(projectDir, process));
    const QString copyPath = runFolder.filePath(fileText(runFile));
    QStringList lines;
    if (!readTextLines(copyPath, lines)) {
        return "cannot read " + copyPath;
    }
    const SourcePostfiles added = withSourcePostfiles(lines);
    if (!added.hasSources) {
        return "the input " + copyPath + " models no source";
    }
    // The additions go over the copy itself, so each call needs a fresh one: an input already
    // extended would get a second set of groups and files.
    const WriteResult saved = SaveAermodInput(copyPath, added.lines);
    if (!saved.ok) {
        return saved.error;
    }
    if (!runFolder.mkpath(postfileFolder())) {
        return "cannot make " + runFolder.filePath(postfileFolder());
    }
    std::vector<PostcastSource> sources;
    for (qsizetype s = 0; s < added.sourceIds.size(); ++s) {
        // A source without an entry in emissions gets the rate 0 and is still listed.
        sources.push_back({added.sourceIds[s], emissions.value(added.sourceIds[s]), added.postfiles[s]});
    }
    const PostcastFiles files{runFolder.relativeFilePath(resultFile), added.receptorFile, added.messageFile};
    return writeControlFile(runFolder.filePath("postcast.cnt"),
                            postcastControlLines(files, isUpdate, firstYearOfInput(lines, runFolder.path()),
                                                 inputTitle(lines), concentrationUnits(lines), sources));
}

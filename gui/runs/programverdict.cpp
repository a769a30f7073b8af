/*
 * Judges a finished model run by combining how the process ended with what the program wrote. The
 * verdict functions scan the output through forEachLine, gather the lines that matter, then settle
 * one reason. A bad process end from endReason comes first, and the tests of the output count only
 * while the reason is still empty, so their order decides which cause the user reads. Standard
 * error is added only to a verdict that has a reason, and failureText joins it all into one
 * message.
 */
#include "programverdict.h"

#include "programrun.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Why a program that did not end by itself with code 0 failed, before its words are read.
QString endReason(const ProgramResult& result)
{
    // An empty string means the process end itself gives no cause for failure, and the verdict
    // functions then go on to the output. Exit code 0 gives the empty string; exit code 2 gives
    // "The program ended with exit code 2."
    switch (result.end) {
    case ProgramEnd::Exited:
        return result.code == 0 ? QString() : QString("The program ended with exit code %1.").arg(result.code);
    case ProgramEnd::Crashed:
        return QString("The program crashed (exit code %1).").arg(result.code);
    case ProgramEnd::Terminated:
        return "The program was stopped before it ended.";
    case ProgramEnd::Missing:
        return "The program " + result.programPath + " could not be found.";
    case ProgramEnd::LaunchFailed:
        return "The program " + result.programPath + " could not be started. " + result.errorText;
    }
    return {};
}

// The fatal lines of standard error (a Fortran runtime error), trimmed and without blanks.
QStringList errorOutputLines(const ProgramResult& result)
{
    QStringList lines;
    for (const QString& line : result.errorOutput.split('\n')) {
        // Trimming also removes the carriage return that a CR LF line keeps after the split at
        // line feeds. It would remove a leading tab too, so the tab test below looks at the
        // untrimmed line.
        const QString text = line.trimmed();
        // gfortran's backtrace: "#0 0x7f... in ???" lines, each perhaps with a tab-indented
        // "at file:line" line
        const bool isBacktrace = text.startsWith('#') || line.startsWith('\t');
        // The limit counts the lines gathered here, apart from the fatal lines the verdict may
        // already hold when a caller appends these.
        if (!text.isEmpty() && !isBacktrace && lines.size() < kVerdictFatalLines) {
            lines << text;
        }
    }
    return lines;
}

// Reads a text file line by line (it may be large: AERMOD output of many receptors),
// handing each line without its line end to take; false when the file cannot be opened.
template <typename Take>
bool forEachLine(const QString& path, Take take)
{
    QFile file(path);
    // Opened without text mode, so line ends arrive as they stand in the file and are cut off
    // below.
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // A loop, because a CR LF line ends in two characters: the line feed goes first, then the
        // carriage return.
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        // Latin-1 gives one character for each byte, so a stray byte in the output cannot make the
        // decoding fail or shift columns.
        take(QString::fromLatin1(line));
    }
    // An empty file also gives true, though take is not called: callers learn that the file was
    // there, and must test its words separately.
    return true;
}

// Keeps the first distinct fatal lines: the message summary repeats the setup's.
class FatalLines
{
public:
    // Lines are compared after trimming, so the same message with another indent counts as a
    // repeat. A repeat does not use up one of the places, and once the limit is reached further
    // lines are ignored.
    void add(const QString& line)
    {
        const QString text = line.trimmed();
        if (lines.size() < kVerdictFatalLines && !seen.contains(text)) {
            seen.insert(text);
            lines << text;
        }
    }
    QStringList lines;

private:
    // Holds the same texts as lines, for a quick test; lines itself keeps the order in which they
    // came.
    QSet<QString> seen;
};

// AERMOD and AERMAP: " CO E500       4 DATFIL:..." (pathway, code, input line, text).
ProgramVerdict finishesVerdict(const ProgramResult& result, const QString& outputFile,
                               const QString& program)
{
    ProgramVerdict verdict;
    // At most one blank may stand before the two capitals, and the code needs E with three digits:
    // " CO E500 " matches, " CO W320 " does not.
    static const QRegularExpression fatal(R"(^\s?[A-Z]{2} E\d{3}\s)");
    const QString success = "*** " + program + " Finishes Successfully ***";
    const QString successPlain = program + " Finishes Successfully";
    bool saysSuccess = false;
    FatalLines fatalLines;
    const bool isRead = forEachLine(outputFile, [&](const QString& line) {
        // The form with asterisks may stand anywhere in the line, but the plain form must be the
        // whole line, so a sentence that merely contains those words is not taken for success.
        if (line.contains(success) || line.trimmed() == successPlain) {
            saysSuccess = true;
        } else if (fatal.match(line).hasMatch()) {
            fatalLines.add(line);
        }
    });
    verdict.fatalLines = fatalLines.lines;
    verdict.reason = endReason(result);
    if (verdict.reason.isEmpty() && !isRead) {
        verdict.reason = program + " wrote no output file " + outputFile + ".";
    } else if (verdict.reason.isEmpty() && !saysSuccess && verdict.fatalLines.isEmpty()) {
        verdict.reason = program + " did not say that it finished successfully in " + outputFile + ".";
    }
    if (!result.errorOutput.isEmpty() && !verdict.reason.isEmpty()) {
        verdict.fatalLines << errorOutputLines(result);
    }
    // The empty reason is not enough here: a run with exit code 0 and an E-line has no reason, yet
    // it failed.
    verdict.isSuccess = verdict.reason.isEmpty() && saysSuccess && verdict.fatalLines.isEmpty();
    return verdict;
}

// What SCREEN3 said of answers it did not take: its words of refusal (and of a fatal set-up),
// and a prompt it asked again at once (an answer it could not read, in no words at all).
struct Screen3Refusals
{
    QStringList lines;
    // The first line of the block that was asked twice; empty when no prompt was repeated.
    QString repeatedPrompt;
};

// Works on the whole dialogue in two passes: the first drops blank lines and collects refusals,
// the second looks for a block of lines that is followed at once by its exact copy.
Screen3Refusals screen3Refusals(const QString& promptText)
{
    static const QStringList refusalWords = {"CAN NOT BE PROCESSED", "TRY AGAIN", "START OVER",
                                             "NOT ABOVE STACK HEIGHT", "SUBDIVIDE AREA", "FATAL"};
    // A result row: a distance with its decimal point ("    100.   0.2177E-01 ...").
    static const QRegularExpression resultRow(R"(^-?\d+\.(\s|$))");
    // The longest block compared, in non-blank lines; it also bounds the work done for each start.
    constexpr qsizetype kLongestPrompt = 20;
    QStringList lines;
    FatalLines refused;
    for (const QString& line : promptText.split('\n')) {
        const QString text = line.trimmed();
        if (text.isEmpty()) {
            continue;
        }
        lines << text;
        // A line holding two of the phrases is offered twice, and FatalLines keeps it once.
        for (const QString& words : refusalWords) {
            if (text.contains(words)) {
                refused.add(text);
            }
        }
    }
    // Compares the block at start with the equally long block right after it. The blocks must
    // match line for line, hold no result row, and contain at least one "ENTER", so repeated
    // headings or table rows do not count as a prompt.
    const auto isRepeatedPrompt = [&lines](qsizetype start, qsizetype size) {
        bool asks = false;
        for (qsizetype i = start; i < start + size; ++i) {
            if (lines[i] != lines[i + size] || resultRow.match(lines[i]).hasMatch()) {
                return false;
            }
            asks = asks || lines[i].contains("ENTER");
        }
        return asks;
    };
    // The earliest start wins, then the shortest block. With the lines "A", "ENTER X", "ENTER X",
    // start 0 finds nothing; start 1 with size 1 satisfies 1 + 2 <= 3, matches, and "ENTER X" is
    // returned. The bound keeps both blocks inside the list.
    for (qsizetype start = 0; start < lines.size(); ++start) {
        for (qsizetype size = 1; size <= kLongestPrompt && start + 2 * size <= lines.size(); ++size) {
            if (isRepeatedPrompt(start, size)) {
                return {refused.lines, lines[start]};
            }
        }
    }
    return {refused.lines, {}};
}

} // namespace

QString ProgramVerdict::failureText(const QString& headline) const
{
    if (isSuccess) {
        return {};
    }
    QStringList text{headline};
    if (!reason.isEmpty()) {
        text << reason;
    }
    text << fatalLines;
    return text.join('\n');
}

QString aermodFailedHeadline()
{
    return "The AERMOD run did not complete successfully.";
}

// The name passed on is both the word looked for in the success line and the name shown in the
// reasons, so it must be spelled as the program writes it.
ProgramVerdict aermodVerdict(const ProgramResult& result, const QString& outputFile)
{
    return finishesVerdict(result, outputFile, "AERMOD");
}

ProgramVerdict aermapVerdict(const ProgramResult& result, const QString& outputFile)
{
    return finishesVerdict(result, outputFile, "AERMAP");
}

ProgramVerdict aermetVerdict(const ProgramResult& result, const QStringList& reportFiles)
{
    ProgramVerdict verdict;
    // "UPPERAIR   E05     UPPER_PATH ..."; checks of the whole input name no pathway
    // ("            E07     READINP    NO PATHS LISTED FOR 2").
    static const QRegularExpression fatal(R"(^\s*(?:[A-Z_]+\s+)?E\d{2}\s)");
    bool saysSuccess = false;
    bool saysFailure = false;
    bool isRead = false;
    // Shared by all the files, so a message found in both the report and the messages file is kept
    // once.
    FatalLines fatalLines;
    for (const QString& file : reportFiles) {
        // The call stands to the left of the "or" on purpose: the other way round, the first file
        // read would stop the later ones from being scanned.
        isRead = forEachLine(file, [&](const QString& line) {
            if (line.contains("AERMET FINISHED UN-SUCCESSFULLY")) {
                saysFailure = true;
            } else if (line.contains("AERMET FINISHED SUCCESSFULLY")) {
                saysSuccess = true;
            } else if (fatal.match(line).hasMatch()) {
                fatalLines.add(line);
            }
        }) || isRead;
    }
    verdict.fatalLines = fatalLines.lines;
    verdict.reason = endReason(result);
    if (verdict.reason.isEmpty() && !isRead) {
        verdict.reason = "AERMET wrote no report or messages file (" + reportFiles.join(", ") + ").";
    } else if (verdict.reason.isEmpty() && (saysFailure || !saysSuccess)) {
        verdict.reason = saysFailure ? "AERMET FINISHED UN-SUCCESSFULLY"
                                     : "AERMET did not say that it finished successfully.";
    }
    if (!verdict.reason.isEmpty()) {
        verdict.fatalLines << errorOutputLines(result);
    }
    verdict.isSuccess = verdict.reason.isEmpty();
    return verdict;
}

ProgramVerdict bpipprmVerdict(const ProgramResult& result, const QString& outputFile,
                              const QStringList& stackIds)
{
    ProgramVerdict verdict;
    // Captures the word after BUILDHGT, the stack name. A stack with several such lines still
    // gives one entry in the set.
    static const QRegularExpression buildingLine(R"(^\s*SO\s+BUILDHGT\s+(\S+))",
                                                 QRegularExpression::CaseInsensitiveOption);
    QSet<QString> stacksWithTable;
    const bool isRead = forEachLine(outputFile, [&](const QString& line) {
        const QRegularExpressionMatch match = buildingLine.match(line);
        if (match.hasMatch()) {
            stacksWithTable.insert(match.captured(1).toUpper());
        }
    });
    verdict.reason = endReason(result);
    if (verdict.reason.isEmpty() && !isRead) {
        verdict.reason = "BPIPPRM wrote no output file " + outputFile + ".";
    }
    QStringList missing;
    for (const QString& id : stackIds) {
        // Both sides are in capitals, so letter case does not matter. An id "STACKNORTH1" is found
        // as itself or as "STACKNOR"; an id of 8 characters or fewer gives the same test twice.
        if (!stacksWithTable.contains(id.toUpper()) && !stacksWithTable.contains(id.left(8).toUpper())) {
            missing << id;
        }
    }
    if (verdict.reason.isEmpty() && !missing.isEmpty()) {
        verdict.reason = "BPIPPRM wrote no building dimensions for: " + missing.join(", ") + ".";
    }
    if (!verdict.reason.isEmpty()) {
        verdict.fatalLines = errorOutputLines(result);
    }
    verdict.isSuccess = verdict.reason.isEmpty();
    return verdict;
}

ProgramVerdict screen3Verdict(const ProgramResult& result, const QString& outputFile,
                              const QString& promptText)
{
    ProgramVerdict verdict;
    bool hasSummary = false;
    const bool isRead = forEachLine(outputFile, [&](const QString& line) {
        // Once the heading has been seen, later lines cannot unset it.
        hasSummary = hasSummary || line.contains("SUMMARY OF SCREEN MODEL RESULTS");
    });
    // The prompt asked again comes first: the answer out of place that led to the rest.
    const Screen3Refusals refusals = screen3Refusals(promptText);
    if (!refusals.repeatedPrompt.isEmpty()) {
        verdict.fatalLines << "SCREEN3 asked again: " + refusals.repeatedPrompt;
    }
    verdict.fatalLines << refusals.lines;
    verdict.reason = endReason(result);
    // A refusal outranks a missing file or summary, and it fails the run even when a summary was
    // written, because the results may then belong to other answers than those meant.
    if (verdict.reason.isEmpty() && !verdict.fatalLines.isEmpty()) {
        verdict.reason = "SCREEN3 refused an answer.";
    } else if (verdict.reason.isEmpty() && !isRead) {
        verdict.reason = "SCREEN3 wrote no output file " + outputFile + ".";
    } else if (verdict.reason.isEmpty() && !hasSummary) {
        verdict.reason = "SCREEN3 wrote no summary of results in " + outputFile + ".";
    }
    if (!verdict.reason.isEmpty()) {
        verdict.fatalLines << errorOutputLines(result);
    }
    verdict.isSuccess = verdict.reason.isEmpty();
    return verdict;
}

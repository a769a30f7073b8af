#pragma once
// Whether a model program did its job, read from the program's own words. The public
// AERMOD, AERMET and AERMAP end with exit code 0 after fatal errors, so an exit code alone
// says nothing; BPIPPRM and SCREEN3 say yes only through what their output holds. Every
// caller that starts one of them judges the run here.

#include <QString>
#include <QStringList>

struct ProgramResult;

struct ProgramVerdict
{
    bool isSuccess = false;
    // The program's first fatal message lines as it wrote them (AERMOD's E-lines with their
    // input line numbers), without repeats; empty when it gave none.
    QStringList fatalLines;
    // Why the run failed when the program gave no fatal line of its own (no output, no word
    // of success, a crash); empty on success.
    QString reason;

    // The headline, then the reason and the fatal lines, one a line; empty on success.
    QString failureText(const QString& headline) const;
};

// How many fatal lines a verdict keeps: the first ones name the cause, the rest follow it.
inline constexpr int kVerdictFatalLines = 10;

// AERMOD (and AERMAP, same layout): "*** AERMOD Finishes Successfully ***" in its output
// file and no fatal "PW Ennn" line.
ProgramVerdict aermodVerdict(const ProgramResult& result, const QString& outputFile);
ProgramVerdict aermapVerdict(const ProgramResult& result, const QString& outputFile);

// AERMET: "AERMET FINISHED SUCCESSFULLY" in its report or messages file (either may be
// named; the first one present is read), fatal lines "PATHWAY Enn ...".
ProgramVerdict aermetVerdict(const ProgramResult& result, const QStringList& reportFiles);

// BPIPPRM: its output (BPIP.OUT) holds a BUILDHGT table for every stack of the input. The
// public program keeps 8 characters of a stack name, so an id is found whole or by those.
ProgramVerdict bpipprmVerdict(const ProgramResult& result, const QString& outputFile,
                              const QStringList& stackIds);

// SCREEN3: SCREEN.OUT ends with its "SUMMARY OF SCREEN MODEL RESULTS" table. Its standard
// output (promptText) must hold no refusal ("TRY AGAIN", "CAN NOT BE PROCESSED", "FATAL",
// ...) and no prompt asked again at once with nothing worked out between: SCREEN3 asks again,
// in no words, for an answer it cannot read, and every answer after it is out of place.
ProgramVerdict screen3Verdict(const ProgramResult& result, const QString& outputFile,
                              const QString& promptText = {});

// The headlines the callers show above a failed verdict.
QString aermodFailedHeadline(); // "The AERMOD run did not complete successfully."

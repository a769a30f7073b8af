#pragma once
// BPIPPRM run from the building page, apart from the worker that runs it: the checks before
// the start, the report at the end, the earlier output kept until a new one exists, and the
// question about the run's AERMOD input file once BPIPPRM has given new building dimensions
// (a failed run leaves it as it was).

#include <QByteArray>
#include <QString>

#include <optional>

struct BpipResult;

// The status row present while a run goes on.
inline const QString kBpipRunning = "BPIP is running";

// Why BPIPPRM cannot start for the run: the file BUILDINGFL names, or the BPIP input file
// it is given, is missing. Empty when it can start.
QString bpipStartProblem(const QString& projectDir, const QString& runId, const QString& buildingFl);

// Success: the run was judged successful and its output file exists.
bool bpipSucceeded(const BpipResult& result, const QString& projectDir, const QString& runId);

// "BPIP completed execution", or "BPIP returned error value:  " + BPIPPRM's words or the
// text of the library's result.
QString bpipEndMessage(const BpipResult& result, bool succeeded);

// The run's BPIPPRM output and summary as they were before a run, put back when the run
// leaves no output of its own.
class BpipOutputKeeper
{
public:
    BpipOutputKeeper(const QString& projectDir, const QString& runId);
    // After a failed run: the earlier files back, or, without any, no partial output left.
    // The error of a file that could not be put back; empty when all are back.
    QString restore() const;

private:
    QString outputPath;
    QString summaryPath;
    std::optional<QByteArray> output;
    std::optional<QByteArray> summary;
};

// Whether the run file names an AERMOD input file that exists and does not hold the building
// dimensions of the run's BPIPPRM output (the same dimensions, under the sources' ids, in any
// order and spacing): only then is there one to ask about.
bool isRunFileBehindBpip(const QString& projectDir, const QString& runFile, const QString& runId);

// The question after BPIPPRM gave new building dimensions: it names the run's AERMOD input
// file and what each answer does to it (Yes moves it to its .bak name, No leaves it as it is).
QString runFileBackupQuestion(const QString& projectDir, const QString& runFile);

// Yes to that question: the run file moved to its .bak name, replacing an earlier backup in
// one step. What became of it, for the user.
QString backUpRunFile(const QString& projectDir, const QString& runFile);

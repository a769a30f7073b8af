/*
 * Checks an AERMAP job, prepares its files and runs the terrain program on them. runAermap is the
 * main path and calls most of the other functions in a fixed order: the input file must exist, its
 * run mode is set, aermap.cnt is written and an old output file is removed, all before the program
 * starts. Input and output paths both derive from the job's run file name. Afterwards the exit
 * code, the age of the output file and the program's own messages together decide what is
 * reported.
 */
#include "aermapsubmitpage_core.h"

#include "aermapjob.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "runs/modelprograms.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList verifyMapJob(const AermapJob& job)
{
    const AermapDataFiles& m = job.mfiles;
    // Each row pairs a failure condition with its text. All conditions are worked out here and
    // none ends the check, so the user sees everything that is missing in one pass. With data type
    // "DEM" and no DEM files the DEM row fails while the NED row passes, since each list matters
    // for its own type alone. The leading line break sets the messages apart in the panel.
    const struct
    {
        bool fails;
        const char* line;
    } checks[] = {
        {job.mjobid.runfile.isEmpty(), "\nYou must specify a name for the aermap run file. (e.g. plant1.inp)"},
        {job.mappc.terrhgts.isEmpty(),
         "\nYou must specify the type of terrain processing (EXTRACT or user PROVIDED)"},
        {m.datatp.isEmpty(), "\nYou must specify the type of input terrain data"},
        {m.datatp == "DEM" && m.demfiles.isEmpty(), "\nYou must include at least one DEM file"},
        {m.datatp == "NED" && m.nedfiles.isEmpty(), "\nYou must include at least one NED file"},
        {m.included.isEmpty() && m.grids.isEmpty() && !m.buildings && !m.boundary && !m.sources,
         "\nAt least one type of receptor file or source location must be specified"},
        {job.ofiles.receptor.isEmpty() && job.ofiles.sourcloc.isEmpty(),
         "\nAt least one type of output file must be specified"},
        {job.domain.xuser.isEmpty() || job.domain.xutm.isEmpty() || !isDatumChosen(job.domain.nada),
         "\nThe anchor point information must be completed"},
    };
    QStringList lines;
    for (const auto& check : checks) {
        if (check.fails) {
            lines << QString::fromLatin1(check.line);
        }
    }
    return lines;
}

QString mapInputPath(const QString& projectDir, const AermapJob& job)
{
    return nativePath(projectDir, job.mjobid.runfile);
}

QString mapOutputPath(const QString& projectDir, const AermapJob& job)
{
    return mapFilePath(projectDir, job.mjobid.runfile, ".out");
}

QStringList aermapControlLines(const QString& inputPath, const QString& outputPath)
{
    return {inputPath, outputPath};
}

QString setMapRunMode(const QString& inputPath, MapRunMode mode)
{
    const bool isTest = mode == MapRunMode::Test;
    // Looks for the line of the opposite mode: a test searches for RUN and turns it into NOT. A
    // file already in the wanted mode has no match, so it is not rewritten and the result is
    // empty, the same as after a successful change.
    const QString search = isTest ? "   RUNORNOT RUN" : "   RUNORNOT NOT";
    QStringList lines;
    if (!readTextLines(inputPath, lines)) {
        return "Cannot read " + inputPath;
    }
    // Starts at 1, so the file's first line is never taken for the run mode line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Compares the start of the line exactly, with its three leading blanks and capitals. The
        // whole line is then replaced, so text following the keyword is not kept.
        if (lines[i].size() >= search.size() && lines[i].left(search.size()) == search) {
            lines[i] = isTest ? "   RUNORNOT NOT" : "   RUNORNOT RUN";
            // Rewrites the complete file, giving all its lines CR LF ends, and stops at this first
            // match.
            const WriteResult written = writeTextFile(inputPath, lines, LineEnd::CrLf);
            return written.ok ? QString() : written.error;
        }
    }
    return {};
}

std::optional<MapProgram> mapProgramFor(const QString& programDir, const QString& projectDir,
                                        const QString& inputPath, const QString& outputPath)
{
    // Tested first, so it wins when both programs are present. It gets no arguments because it
    // takes the paths from aermap.cnt.
    if (QFileInfo(programDir + "/Grelton").isFile()) {
        return MapProgram{"Grelton", {}};
    }
    if (QFileInfo(programDir + "/aermap").isFile()) {
        const QDir project(projectDir);
        // Relative paths work because runAermap starts the program in the project folder:
        // <project>/mrecs/plant1.inp is passed as mrecs/plant1.inp.
        return MapProgram{"aermap", {project.relativeFilePath(inputPath), project.relativeFilePath(outputPath)}};
    }
    return std::nullopt;
}

namespace {

// Written by this run: an older file (a test run writes none) does not count.
bool isWrittenSince(const QString& path, const QDateTime& start)
{
    const QFileInfo info(path);
    // Compared in whole seconds, since a file system may store times more coarsely than the clock:
    // a start at 5.7 s and a file stamped 5.0 s both count as 5, so the file is accepted.
    return info.isFile() && info.lastModified().toSecsSinceEpoch() >= start.toSecsSinceEpoch();
}

} // namespace

QString runAermap(const AermapJob& job, const MapRunRequest& request,
                  const std::function<void(const QString&)>& addStatus)
{
    const QString input = mapInputPath(request.projectDir, job);
    const QString output = mapOutputPath(request.projectDir, job);
    if (!QFileInfo(input).isFile()) {
        addStatus("\nYou must first create the input file!");
        return {};
    }
    // The mode is changed in the job's input file itself and stays there after the run; the next
    // run in the other mode switches it back.
    if (const QString error = setMapRunMode(input, request.mode); !error.isEmpty()) {
        return error;
    }
    const WriteResult control =
        writeTextFile(request.projectDir + "/aermap.cnt", aermapControlLines(input, output), LineEnd::CrLf);
    if (!control.ok) {
        return control.error;
    }
    const bool isProcessing = request.mode == MapRunMode::Processing;
    if (isProcessing) {
        // A processing run begins without an output file, so a leftover cannot be taken for its
        // result. A failed removal ends the run before anything is started.
        if (const WriteResult removed = removeFile(output); !removed.ok) {
            return removed.error;
        }
    }
    addStatus("\nAERMAP process has been started");
    // Taken before the launch, so that a file the program writes cannot be older than this time.
    const QDateTime start = QDateTime::currentDateTime();
    const std::optional<MapProgram> program = mapProgramFor(request.programDir, request.projectDir, input, output);
    if (!program) {
        addStatus("");
        addStatus(programNotFoundMessage("AERMAP", request.programDir, {"Grelton", "aermap"})
                  + " Error launching Grelton Procedure!");
        if (isProcessing) {
            addStatus("\nOutput File not found");
        }
        // Empty although nothing ran: the status lines have already told the user, and a text
        // returned here would bring up a message box as well.
        return {};
    }
    ProgramStart setup;
    setup.programDir = request.programDir;
    setup.programName = program->name;
    setup.arguments = program->arguments;
    setup.workingFolder = request.projectDir;
    ProgramRun run(setup);
    const ProgramResult result = run.startAndWait();
    // A failed launch does not return here; it goes on to the verdict, so the failure headline and
    // reason follow these lines.
    if (result.end == ProgramEnd::Missing || result.end == ProgramEnd::LaunchFailed) {
        addStatus("");
        addStatus(result.errorText + " Error launching Grelton Procedure!");
    } else if (result.code != 0) {
        // The unsigned cast shows a negative code as its 32-bit value, for example -1 as
        // 4294967295.
        addStatus("\nProgram returned code " + QString::number(quint32(result.code)));
    }
    // AERMAP ends with code 0 after fatal errors: its own words say whether it did the job,
    // and an output file older than this start (a test run keeps the last one) says nothing.
    const bool isWritten = isWrittenSince(output, start);
    if (!isWritten && isProcessing) {
        addStatus("\nOutput File not found");
    }
    // The verdict gets the output path only for a file from this run; an empty path keeps it from
    // judging an older one.
    const ProgramVerdict verdict = aermapVerdict(result, isWritten ? output : QString());
    if (verdict.isSuccess) {
        addStatus("\nOutput File created: " + output);
        return {};
    }
    addStatus("\n" + aermapFailedHeadline());
    // The missing output file is named as the reason only when the program itself ended well;
    // after a failed launch or run the verdict's reason is used instead.
    const QString reason =
        isWritten || !result.isSuccess() ? verdict.reason : "AERMAP wrote no output file " + output + ".";
    if (!reason.isEmpty()) {
        addStatus(reason);
    }
    for (const QString& line : verdict.fatalLines) {
        addStatus(line);
    }
    if (isWritten) {
        addStatus("AERMAP's messages are in " + output);
    }
    return {};
}

QString aermapFailedHeadline()
{
    return "The AERMAP run did not complete successfully.";
}

/*
 * Runs BPIPPRM once on a run's building input and accepts the result only when the output holds
 * the input's stacks. launch removes old results, reads the stack ids and derives the names
 * BPIPPRM gets, then takes the library or, when that does not load, the program in its own work
 * folder. A library call that returns 0 and a program that ran both pass through keepOutput, which
 * judges the output and stores it under the run's ids. Each route ends in finish, which acts once:
 * result, end handler, ended, then deletion if start was used. Set the end handler before
 * starting.
 */
#include "bpipprmrun.h"

#include "buildings/bpipinput.h"
#include "buildings/buildingfile.h"
#include "buildings/receptorfile.h"
#include "common/filechanges.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "programrun.h"
#include "programverdict.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <exception>

namespace {

using BpipEntry = int (*)();

// The public program's fixed file names in its working folder.
const QString kProgramInput = "BPIP.INP";
const QString kProgramOutput = "BPIP.OUT";
const QString kProgramSummary = "BPIP.SUM";

// What BPIPPRM says when it stops on an option it does not know: its last words.
constexpr int kStopWords = 2;

QString wordsOf(const ProgramVerdict& verdict)
{
    return (QStringList{verdict.reason} + verdict.fatalLines).join('\n');
}

} // namespace

BpipprmRun::BpipprmRun(const QString& programDir, const QString& projectDir,
                       const QString& runId, QObject* parent)
    : QObject(parent), programDir(programDir), projectDir(projectDir), runId(runId),
      library(QDir(programDir).filePath("libCobbwell.so"))
{
}

BpipprmRun::~BpipprmRun()
{
    // The thread's function writes libraryResult and libraryFailure, so the members must outlive
    // it; disconnecting first keeps libraryEnded from running during destruction.
    if (libraryThread != nullptr) {
        libraryThread->disconnect(this);
        libraryThread->wait();
    }
}

QString BpipprmRun::inputPath() const
{
    return fileText(bpipInputName(runId));
}

QString BpipprmRun::outputPath() const
{
    return fileText(bpipOutputName(runId));
}

QString BpipprmRun::summaryPath() const
{
    return fileText(bpipSummaryName(runId));
}

QString BpipprmRun::workFolder() const
{
    return QDir(projectDir).filePath("bld/" + runFileId(runId) + "bpip");
}

void BpipprmRun::start()
{
    deletesItself = true;
    launch();
}

BpipResult BpipprmRun::startAndWait()
{
    launch();
    if (!isEnded) {
        // A library call cannot be stopped; a program can.
        waitUntilEnded(this, [this] {
            if (program) {
                program->terminate();
            }
        });
    }
    return result;
}

void BpipprmRun::launch()
{
    if (isStarted) {
        return;
    }
    isStarted = true;
    const QDir project(projectDir);
    // A stale output must never pass for the new one.
    if (const WriteResult removed = removeFiles({project.filePath(outputPath()), project.filePath(summaryPath())});
        !removed.ok) {
        finishLater({kNoControlFile, removed.error});
        return;
    }
    // The stacks the output must hold; an input that does not read leaves none, and BPIPPRM
    // then says what is wrong with it.
    QStringList lines;
    // The ids are taken before the lines are moved away. inputLines stays unset when the file
    // cannot be read, and prepareWorkFolder then writes no BPIP.INP.
    if (readTextLines(project.filePath(inputPath()), lines)) {
        stackIds = bpipStackIds(lines).value_or(QStringList());
        inputLines = std::move(lines);
    }
    stackNames = bpipStackNames(stackIds);
    // The library reads its files from bpiprun.cnt in the current folder.
    const QString controlFile = project.filePath("bpiprun.cnt");
    const WriteResult written = writeBuildingFile(controlFile, bpipControlLines(runId));
    if (!written.ok) {
        finishLater({kNoControlFile, written.error});
        return;
    }
    // A library that is absent or does not load leads to the program; one that loads without the
    // function BPIPPRM is an error instead.
    if (QFileInfo(library.fileName()).isFile() && library.load()) {
        callLibrary();
    } else {
        startProgram();
    }
}

void BpipprmRun::callLibrary()
{
    const auto entry = reinterpret_cast<BpipEntry>(library.resolve("BPIPPRM"));
    if (entry == nullptr) {
        finishLater({kNoEntry, "The BPIPPRM library " + library.fileName() + " has no function BPIPPRM"});
        return;
    }
    // The library reads bpiprun.cnt from the process's current folder, which the
    // user-interface thread keeps at the project folder while a run base is open.
    QDir::setCurrent(projectDir);
    libraryThread = QThread::create([this, entry] {
        try {
            libraryResult = entry();
        } catch (const std::exception& error) {
            libraryFailure = QString::fromLocal8Bit(error.what());
        } catch (...) {
            libraryFailure = "Unknown exception in the BPIPPRM library";
        }
    });
    libraryThread->setParent(this);
    connect(libraryThread, &QThread::finished, this, &BpipprmRun::libraryEnded);
    libraryThread->start(QThread::LowPriority);
}

void BpipprmRun::libraryEnded()
{
    // Reads what the thread wrote without a lock, because the call has returned by now. The
    // failure text is tested first, as libraryResult keeps its initial 0 after an exception.
    if (!libraryFailure.isEmpty()) {
        finish({kLaunchFailed, libraryFailure});
    } else if (libraryResult != 0) {
        finish({libraryResult, {}}); // the library's own codes have their texts
    } else {
        // The returned 0 is presented as a program that exited, so that keepOutput judges both
        // routes by the same test.
        ProgramResult ending;
        ending.end = ProgramEnd::Exited;
        ending.programPath = library.fileName();
        const QDir project(projectDir);
        // The library reads the input itself, with the run's ids.
        finish(keepOutput(ending, project.filePath(outputPath()), project.filePath(summaryPath()), stackIds));
    }
}

QString BpipprmRun::prepareWorkFolder()
{
    const QDir work(workFolder());
    if (!QDir().mkpath(work.path())) {
        return "Could not prepare the BPIPPRM work folder " + workFolder();
    }
    // A BPIP.OUT left from an earlier run could be judged as this run's output, so a file that
    // cannot be removed stops the run.
    if (const WriteResult removed =
            removeFiles({work.filePath(kProgramInput), work.filePath(kProgramOutput), work.filePath(kProgramSummary)});
        !removed.ok) {
        return "Could not prepare the BPIPPRM work folder " + workFolder() + ": " + removed.error;
    }
    if (!inputLines) {
        return {}; // BPIPPRM says itself that its input is missing
    }
    BpipInputRead read;
    // When no rewritten input is given, the lines go in as read.
    const std::optional<QStringList> given = bpipProgramInput(*inputLines, stackNames, read);
    const WriteResult written = writeBuildingFile(work.filePath(kProgramInput), given.value_or(*inputLines));
    return written.ok ? QString() : "Could not prepare the BPIPPRM work folder " + workFolder() + ": " + written.error;
}

void BpipprmRun::startProgram()
{
    if (const QString problem = prepareWorkFolder(); !problem.isEmpty()) {
        finishLater({kNoControlFile, problem});
        return;
    }
    program = new ProgramRun({programDir, "bpipprm", {}, workFolder(), {}, kMissing, kLaunchFailed}, this);
    program->setOutputLineHandler([this](const QByteArray& line) {
        if (!line.trimmed().isEmpty()) {
            programWords << QString::fromLatin1(line).trimmed();
        }
    });
    program->setEndHandler([this](const ProgramResult& ending) { programEnded(ending); });
    program->start();
}

void BpipprmRun::programEnded(const ProgramResult& ending)
{
    if (ending.end == ProgramEnd::Missing) {
        finish({kMissing, "Bpipprm executable not fould."});
    } else if (ending.end == ProgramEnd::LaunchFailed) {
        finish({kLaunchFailed, ending.errorText});
    } else {
        // A program that ran, even with a non-zero exit code, goes on to keepOutput, where its
        // output and words decide the message.
        const QDir work(workFolder());
        finish(keepOutput(ending, work.filePath(kProgramOutput), work.filePath(kProgramSummary), stackNames));
    }
}

BpipResult BpipprmRun::keepOutput(const ProgramResult& ending, const QString& output,
                                  const QString& summary, const QStringList& names)
{
    // On the program route the run's own output file is written only after the verdict and the
    // tables have passed, so a refused output stays in the work folder.
    const ProgramVerdict verdict = bpipprmVerdict(ending, output, names);
    if (!verdict.isSuccess) {
        QString words = wordsOf(verdict);
        if (ending.code == 0 && !programWords.isEmpty()) { // BPIPPRM stopped on its input's options
            // With 5 lines printed, mid starts at 5 - 2 = 3 and gives the last two; with 1 line,
            // the max turns -1 into 0 and that line is given. The library route collects no such
            // lines.
            words += '\n' + programWords.mid(std::max<qsizetype>(0, programWords.size() - kStopWords)).join('\n');
        }
        // A non-zero exit code is passed on; a program that exits with 0 but fails the verdict
        // gets kNoOutput, 53.
        return {ending.code != 0 ? ending.code : kNoOutput, words};
    }
    QStringList lines;
    std::optional<QStringList> underIds;
    if (readTextLines(output, lines)) {
        underIds = outputUnderIds(lines, stackIds, stackNames);
    }
    if (!underIds) {
        return {kNoOutput, "BPIPPRM's output " + output + " does not hold the tables of the stacks in input order."};
    }
    const QDir project(projectDir);
    const WriteResult written = writeTextFile(project.filePath(outputPath()), *underIds, LineEnd::Lf);
    if (!written.ok) {
        return {kNoOutput, written.error};
    }
    // For the library both paths are the same file, already in place, and the copy is skipped.
    if (summary != project.filePath(summaryPath())) {
        if (const WriteResult copied = copyReplacing(summary, project.filePath(summaryPath())); !copied.ok) {
            return {kNoOutput, copied.error};
        }
    }
    return {};
}

void BpipprmRun::finishLater(BpipResult outcome)
{
    // Lets start return before the end handler runs. The queued call is tied to this object and is
    // dropped if the object is deleted first.
    QMetaObject::invokeMethod(
        this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
}

void BpipprmRun::finish(BpipResult outcome)
{
    if (isEnded) {
        return;
    }
    isEnded = true;
    result = outcome;
    if (endHandler) {
        endHandler(result);
    }
    library.unload();
    emit ended();
    if (deletesItself) {
        deleteLater();
    }
}

/*
 * Runs BPIPPRM once for one run id. launch clears old output, writes bpiprun.cnt and takes the
 * library when it loads, else the program; a library without the entry point ends the run with an
 * error and does not fall back to the program. Both routes, and the failures before them, end in
 * finish, which stores the result, calls the end handler, emits ended and, after start, has the
 * object delete itself. Set the end handler before starting.
 */
#include "bpipmodelrun.h"

#include "buildings/buildingfile.h"
#include "common/projectpath.h"
#include "common/textfilewriter.h"
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <exception>

namespace {

using BpipEntry = int (*)();

} // namespace

BPIPModelRun::BPIPModelRun(const QString& programDir, const QString& projectDir,
                           const QString& runId, QObject* parent)
    : QObject(parent), programDir(programDir), projectDir(projectDir), runId(runId),
      library(QDir(programDir).filePath("libCobbwell.so"))
{
}

BPIPModelRun::~BPIPModelRun()
{
    if (libraryThread != nullptr) {
        // The thread's function writes members of this object, so it must end before they go. The
        // disconnect comes first, so that finish is not called on an object being destroyed.
        libraryThread->disconnect(this);
        libraryThread->wait();
    }
}

QString BPIPModelRun::inputPath() const
{
    return fileText(bpipInputName(runId));
}

QString BPIPModelRun::outputPath() const
{
    return fileText(bpipOutputName(runId));
}

QString BPIPModelRun::summaryPath() const
{
    return fileText(bpipSummaryName(runId));
}

void BPIPModelRun::start()
{
    deletesItself = true;
    launch();
}

BpipResult BPIPModelRun::startAndWait()
{
    // On a run that was already started launch does nothing, and on an ended one the stored result
    // is returned without waiting.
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

void BPIPModelRun::launch()
{
    if (isStarted) {
        return;
    }
    isStarted = true;
    const QDir project(projectDir);
    // A stale output must never pass for the new one.
    QFile::remove(project.filePath(outputPath()));
    QFile::remove(project.filePath(summaryPath()));
    // The library reads its files from bpiprun.cnt in the current folder; the program is
    // given them on its command line.
    const QString controlFile = project.filePath("bpiprun.cnt");
    const WriteResult written = writeBuildingFile(controlFile, bpipControlLines(runId));
    if (!written.ok) {
        // Queued, so that the end handler runs from the event loop after start has returned, not
        // inside the call.
        QMetaObject::invokeMethod(
            this,
            [this, controlFile, written] {
                finish({kNoControlFile, "Could not write " + controlFile + ": " + written.error});
            },
            Qt::QueuedConnection);
        return;
    }
    if (QFileInfo(library.fileName()).isFile() && library.load()) {
        callLibrary();
    } else {
        startProgram();
    }
}

void BPIPModelRun::callLibrary()
{
    const auto entry = reinterpret_cast<BpipEntry>(library.resolve("BPIPPRM"));
    if (entry == nullptr) {
        const QString text = "The BPIPPRM library " + library.fileName() + " has no function BPIPPRM";
        QMetaObject::invokeMethod(
            this, [this, text] { finish({kNoEntry, text}); }, Qt::QueuedConnection);
        return;
    }
    // The library reads bpiprun.cnt from the process's current folder, which the
    // user-interface thread keeps at the project folder while a run base is open.
    QDir::setCurrent(projectDir);
    libraryThread = QThread::create([this, entry] {
        // An exception leaving the thread's function would end the whole application, so its text
        // is kept for the finished handler.
        try {
            libraryResult = entry();
        } catch (const std::exception& error) {
            libraryFailure = QString::fromLocal8Bit(error.what());
        } catch (...) {
            libraryFailure = "Unknown exception in the BPIPPRM library";
        }
    });
    libraryThread->setParent(this);
    connect(libraryThread, &QThread::finished, this, [this] {
        // Runs in this object's thread once the library call is over, so both members can be read
        // without a lock.
        if (!libraryFailure.isEmpty()) {
            finish({kLaunchFailed, libraryFailure});
        } else {
            finish({libraryResult, {}});
        }
    });
    libraryThread->start(QThread::LowPriority);
}

void BPIPModelRun::startProgram()
{
    program = new ProgramRun({programDir, "bpipprm", {inputPath(), outputPath(), summaryPath()},
                              projectDir, {}, kMissing, kLaunchFailed},
                             this);
    program->setEndHandler([this](const ProgramResult& ending) {
        if (ending.end == ProgramEnd::Missing) {
            finish({kMissing, "Bpipprm executable not fould."});
        } else {
            finish({ending.code, ending.errorText});
        }
    });
    program->start();
}

void BPIPModelRun::finish(BpipResult outcome)
{
    if (isEnded) {
        return;
    }
    isEnded = true;
    // Code 0 alone does not count: without an output file it becomes kNoOutput, 53. Other codes
    // pass unchanged.
    if (outcome.isSuccess() && !QFileInfo::exists(QDir(projectDir).filePath(outputPath()))) {
        outcome = {kNoOutput, "BPIPPRM wrote no output file " + outputPath()};
    }
    result = outcome;
    if (endHandler) {
        endHandler(result);
    }
    library.unload();
    emit ended();
    // The callers of finish still use this object, so the deletion waits for the event loop.
    if (deletesItself) {
        deleteLater();
    }
}

// Scenario batches of the scenario page: 20 scenarios post-processed by Tallyrun in one
// worker (one thread, then all cores), then dealt over seven workers side by side (the page's
// batch), on a base of 2000 receptors x 30 sources x 8760 hours. Prints the wall times, the
// speed-ups, and whether the reports of both ways are identical.
// Arguments: hours receptors sources scenarios workers (defaults 8760 2000 30 20 7).

// Before any Qt header: the fixture has a member named slots, a Qt keyword.
#include "benchresultfile.h"
#include "resultfixture.h"
#include "tempfolder.h"

#include "benchrunbase.h"
#include "common/textfilewriter.h"
#include "scenarios/scenariopage_core.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

// Five characters, right-aligned: the same text is stored in mrun and handed to
// BuildEmissionBlock, so both have to come from here to match.
QString runId() { return "    1"; }

// Scenario k emits from every source, each at its own rate.
std::vector<ScenarioRow> addScenarios(RunBase& runbase, int scenarios, int sources)
{
    std::vector<ScenarioRow> rows;
    QSqlQuery insert(runbase.database());
    for (int k = 1; k <= scenarios; ++k) {
        // Prepared anew for each scenario, because the loop over the sources below puts its own
        // statement into the same query object.
        insert.prepare("INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) VALUES (?, ?, ?, ?)");
        const QString runFile = QString("B_chem%1").arg(k);
        insert.addBindValue(runId());
        insert.addBindValue(runFile);
        insert.addBindValue(QString("Chemical %1").arg(k));
        insert.addBindValue("B");
        insert.exec();
        // The new row's key has to be read before the query is prepared again. It ties the
        // scenstack rows to this scenario and goes into the returned row.
        const int mrunId = insert.lastInsertId().toInt();
        for (int s = 1; s <= sources; ++s) {
            insert.prepare("INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackEmiss) VALUES (?, ?, ?)");
            insert.addBindValue(mrunId);
            insert.addBindValue(QString("SRC%1").arg(s));
            // The remainder lies in 0 to 19, so the rates run from 0.1 to 2.0. Scenario 1, source
            // 1 gives 7 + 3 = 10, plus 1 is 11, so 1.1. Along the sources the pattern recurs after
            // 20.
            insert.addBindValue(0.1 * ((k * 7 + s * 3) % 20 + 1));
            insert.exec();
        }
        rows.push_back({mrunId, runFile, QString("Chemical %1").arg(k), "B", 0, 0});
    }
    return rows;
}

// Writes a worker folder's run list and procnc.cnt as the page does.
bool prepareWorker(RunBase& runbase, const QString& project, const QString& folder,
                   const std::vector<ScenarioRow>& rows)
{
    QDir().mkpath(folder);
    QStringList list;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The report's place depends on the project and the run file, not on the worker folder;
        // the folder just sets what the path is written relative to. Both ways of running
        // therefore write to the same reports, and reportsOf needs no folder.
        const QString report = pathFrom(folder, scenarioFile(project, rows[k].runFile, ".out"));
        // Block numbers start at 1 in each folder, whatever the scenario's place in the whole
        // batch. A block that is not built ends the preparation before any file is written.
        if (BuildEmissionBlock(runbase.database(), int(k + 1), runId(), "runs/base.nc1", rows[k], report, list)
                .outcome != BlockOutcome::Built) {
            return false;
        }
    }
    const QString base = pathFrom(folder, project + "/runs/base.nc1");
    // The control file is written only after the run list succeeded, and the count it carries is
    // the number of blocks appended to that list.
    return writeTextFile(folder + "/batchfile.mrn", list, LineEnd::CrLf).ok
        && writeTextFile(folder + "/procnc.cnt", procncLines(base, int(rows.size()), "batchfile.mrn"), LineEnd::CrLf)
               .ok;
}

// Starts Tallyrun in every folder at once and waits for all; wall seconds, or -1 when one failed.
double runSideBySide(const std::string& tallyrun, const std::vector<std::string>& folders, int threads)
{
    // putenv keeps the pointer it is given instead of copying the text, so this string has to live
    // until the child calls execl.
    const std::string setting = "TALLYRUN_THREADS=" + std::to_string(threads);
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout); // a child would print what is still buffered
    std::vector<pid_t> children;
    for (const std::string& folder : folders) {
        // The child never returns to this loop: it either becomes Tallyrun or leaves through
        // _exit, which skips the exit handlers and buffers it shares with the parent.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Tallyrun gets no arguments, so the working folder with its procnc.cnt is all that
            // tells one child's work from another's.
            if (::chdir(folder.c_str()) != 0) {
                ::_exit(127);
            }
            ::putenv(const_cast<char*>(setting.c_str()));
            std::freopen("/dev/null", "w", stdout);
            ::execl(tallyrun.c_str(), tallyrun.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        children.push_back(pid);
    }
    bool isSuccess = true;
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The wait stands outside the condition, so the remaining children are still reaped after
        // one has failed. Status 127, from a failed chdir or execl, counts as a failure like any
        // other nonzero status.
        isSuccess = isSuccess && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Taken after the last child has been reaped, so the slowest folder sets the time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return isSuccess ? seconds : -1;
}

// The reports, without their first line (it holds the date).
std::map<std::string, std::string> reportsOf(const QString& project, const std::vector<ScenarioRow>& rows)
{
    // Keyed by run file, so two batches compare equal whatever order their scenarios finished in.
    std::map<std::string, std::string> reports;
    for (const ScenarioRow& row : rows) {
        QFile file(scenarioFile(project, row.runFile, ".out"));
        file.open(QIODevice::ReadOnly);
        file.readLine();
        reports[row.runFile.toStdString()] = file.readAll().toStdString();
    }
    return reports;
}

} // namespace

// Runs the whole batch in one folder first, then the same scenarios dealt over several. The second
// way overwrites the reports of the first, so those are read into memory in between.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Arguments go by position, so setting the scenario count means giving the three sizes before
    // it as well.
    const auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    const int hours = arg(1, 8760);
    const int receptors = arg(2, 2000);
    const int sources = arg(3, 30);
    const int scenarios = arg(4, 20);
    const int workerLimit = arg(5, 7);
    const int cores = QThread::idealThreadCount();

    TempFolder temp;
    const QString project = QString::fromStdString((temp / "project").string());
    QDir().mkpath(project + "/runs");
    std::vector<std::string> ids;
    for (int s = 1; s <= sources; ++s) {
        ids.push_back("SRC" + std::to_string(s));
    }
    ids.push_back(""); // the blank slot that ends the named ones
    ResultFixture fixture = makeResultFixture(std::size_t(receptors), ids, hourlyStamps(2019010101, std::size_t(hours)));
    fixture.writtenRecords.assign(std::size_t(hours), false);
    const std::filesystem::path base = (project + "/runs/base.nc1").toStdString();
    writeResultFile(base, fixture);
    // Needs the file that writeResultFile has just made. The slot count includes the blank one: 30
    // sources make 31 slots.
    writeValues(base, std::size_t(hours), ids.size(), std::size_t(receptors));
    auto runbase = benchRunBase(QString::fromStdString((temp / "databases").string()), "scenarios_bench");
    if (!runbase) {
        return 0;
    }
    const std::vector<ScenarioRow> rows = addScenarios(*runbase, scenarios, sources);
    // The program is looked up beside this one: a benchmark at build/bench/scenarios_bench finds
    // build/bin/Tallyrun.
    const std::string tallyrun =
        (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "Tallyrun").string();
    std::printf("scenarios_bench: %d hours x %d receptors x %d sources, %d scenarios, %d cores\n", hours, receptors,
                sources, scenarios, cores);

    const QString alone = project + "/sruns/1";
    prepareWorker(*runbase, project, alone, rows);
    const double oneThread = runSideBySide(tallyrun, {alone.toStdString()}, 1);
    const double oneWorker = runSideBySide(tallyrun, {alone.toStdString()}, cores);
    // Both runs above used the same run list, so what is read here comes from the later one, on
    // all cores.
    const auto oneWorkerReports = reportsOf(project, rows);

    // The first dealt worker uses the folder name sruns/1 again; removing it keeps the list of the
    // whole batch out of that worker's way.
    QDir(alone).removeRecursively();
    const std::vector<int> dealt = dealScenarios(scenarios, workerLimit);
    std::vector<std::string> folders;
    // Index of the first scenario not dealt yet. With counts of 3 and 3 at the start, folder 1
    // takes rows 0 to 2 and folder 2 takes rows 3 to 5. The counts must not add up to more than
    // the rows there are.
    std::size_t first = 0;
    for (std::size_t j = 0; j < dealt.size(); ++j) {
        const QString folder = project + "/sruns/" + QString::number(j + 1);
        prepareWorker(*runbase, project, folder,
                      std::vector<ScenarioRow>(rows.begin() + long(first), rows.begin() + long(first + dealt[j])));
        first += std::size_t(dealt[j]);
        folders.push_back(folder.toStdString());
    }
    // The cores are shared out in whole threads, with at least one for each worker: 16 cores over
    // 7 workers give 2 threads each, 4 cores over 7 workers give 1.
    const int threadsEach = std::max(1, cores / int(dealt.size()));
    const double workers = runSideBySide(tallyrun, folders, threadsEach);
    const bool isIdentical = reportsOf(project, rows) == oneWorkerReports;

    // A failed batch has the time -1 and shows as a speed-up of 0.
    const auto speedUp = [workers](double alone) { return workers > 0 ? alone / workers : 0.0; };
    const std::string spread = std::to_string(dealt.size()) + " workers, " + std::to_string(threadsEach) + " threads each";
    std::printf("%-30s%8.2f s\n", "one worker, 1 thread", oneThread);
    std::printf("%-30s%8.2f s\n", ("one worker, " + std::to_string(cores) + " threads").c_str(), oneWorker);
    std::printf("%-30s%8.2f s\n", spread.c_str(), workers);
    // The linear figure is the number of threads running at once, capped by the cores: 7 workers
    // with 2 threads on 16 cores give 14, 7 workers with 1 thread on 4 cores give 4.
    std::printf("%-30s%8.2f x (linear: %d)\n", "speed-up on one thread", speedUp(oneThread),
                std::min(int(dealt.size()) * threadsEach, cores));
    std::printf("%-30s%8.2f x\n", "speed-up on one worker", speedUp(oneWorker));
    std::printf("%-30s%s\n", "reports identical", isIdentical ? "yes" : "no");
    return 0;
}

// What the sweep of file changes is made of: a row per call site that changes a file, the
// stage it works on, and what each answer to its question leaves. The rows are kept in groups,
// one a file, and run by one table test.
#pragma once

#include "../programfixture.h"
#include "../runs/runpagefixture.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

namespace filechangessweep {

using A = Prompter::Answer;

const Columns kPoint = {{"XS", 500000.5}, {"YS", 4800000.25}, {"ZS", 12.5}, {"HT", 30},
                        {"MEMISS", 1},    {"STTEMP", 20},      {"STVEL", 5}};
// What a row works on: the folder whose files are compared, the prompter that answers, and
// the command as the user gives it.
class Stage
{
public:
    virtual ~Stage() = default;
    virtual QString folder() const = 0;
    virtual ScriptedPrompter& prompter() = 0;
    virtual void act() = 0;
};

// The run page's core over one run (runs/one.inp) with a stack, and programs of stand-ins.
class RunPageStage : public Stage
{
public:
    using Command = std::function<void(RunPageFixture&)>;
    RunPageStage(const Command& arrange, Command command) : command(std::move(command))
    {
        page.run.addSource("STK1", "POINT", kPoint);
        arrange(page);
    }
    QString folder() const override { return page.run.projectDir(); }
    ScriptedPrompter& prompter() override { return page.run.env.prompter(); }
    void act() override { command(page); }

    RunPageFixture page;

private:
    Command command;
};

// The program over runs 1 (alpha, SO2) and 2 (multi, MULTI with its base file).
class WindowStage : public Stage, public ProgramFixture
{
public:
    using Command = std::function<void(WindowStage&)>;
    WindowStage(const std::function<void(RunBase&)>& seed, const Command& arrange, Command command)
        : ProgramFixture([&seed](RunBase& base) {
              addRun(base, "    1", "SO2");
              addRun(base, "    2", "MULTI");
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\alpha.inp' WHERE RUNID = '    1'",
                          "UPDATE cotab SET RUNFILE = 'runs\\multi.inp', BASEFILE = 'runs\\multi.nc1' "
                          "WHERE RUNID = '    2'"});
              seed(base);
          })
        , command(std::move(command))
    {
        arrange(*this);
        env.prompter().clear();
    }
    QString folder() const override { return window->projectDir; }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override { command(*this); }
    void write(const QString& file, const QByteArray& bytes) { writeFixture(projectFile(file), bytes); }
    void selectRun(int row)
    {
        runbase().runCursor().moveTo(row);
        QCoreApplication::processEvents();
    }

private:
    Command command;
};

// A project folder holding the files of run 1, for the commands that take their files as
// arguments.
class FolderStage : public Stage
{
public:
    explicit FolderStage(std::function<void(const QString& folder)> command) : command(std::move(command)) {}
    QString folder() const override { return env.filePath("project"); }
    ScriptedPrompter& prompter() override { return env.prompter(); }
    void act() override { command(folder()); }

    TestEnvironment env;

private:
    std::function<void(const QString&)> command;
};

// What one answer leaves: each file made, changed or deleted ("runs/one.bak changed"),
// leaving out the files the command writes as its own (own: a pattern of relative paths).
struct Outcome
{
    A answer;
    QStringList changes;
    QString own = {};
};

struct Row
{
    const char* site; // the unit, and the command that reaches it
    std::function<std::unique_ptr<Stage>()> stage;
    std::vector<A> before; // the answers to the questions asked first
    QString question;      // "@" for the folder; empty: the command names the files, and asks nothing
    std::vector<Outcome> outcomes;
};

inline std::function<std::unique_ptr<Stage>()> onRunPage(const RunPageStage::Command& arrange,
                                                          const RunPageStage::Command& command)
{
    return [=] { return std::make_unique<RunPageStage>(arrange, command); };
}

inline std::function<std::unique_ptr<Stage>()> inWindow(const std::function<void(RunBase&)>& seed,
                                                         const WindowStage::Command& arrange,
                                                         const WindowStage::Command& command)
{
    return [=] { return std::make_unique<WindowStage>(seed, arrange, command); };
}

// Run AERMOD of run 1 in one process of AERMOD's stand-in, its input written for the pollutant.
inline void standInRun(RunPageFixture& page, const QByteArray& pollutant)
{
    page.programs.install("tessock_standin", "Tessock_A21112");
    page.main.maxProcessors = 1;
    page.run.writeFile("runs/one.inp", runFileText(pollutant));
}

// The groups of rows beside the table's own: the model programs' outputs and job files, the
// commands that import, copy or rerun runs, and the files the windows save.
std::vector<Row> programRows();
std::vector<Row> runRows();
std::vector<Row> saveRows();

} // namespace filechangessweep

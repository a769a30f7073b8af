#include "screen3/screen3window.h"

#include "../programfixture.h"
#include "../runs/programfolder.h"
#include "appstate/workingstate.h"
#include "common/modal.h"
#include "common/textfilereader.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "projectdb/textfileviewer.h"
#include "runs/programrun.h"
#include "scenarios/linechartdialog.h"
#include "screen3/screen3receptoreditor.h"
#include "screen3/screen3sourcedialog.h"
#include "screenfixture.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class ScreenWindowTest : public ::testing::Test
{
protected:
    ScreenWindowTest()
    {
        state.projectDir = env.filePath("project");
        state.settingsDir = env.filePath("settings");
        state.programDir = programs.path();
        QDir().mkpath(state.projectDir + "/runs");
        programs.install("screen3_standin", "screen3");
    }
    ~ScreenWindowTest() override
    {
        installModalHandler({});
        ProgramRun::setWaitLimit(0);
    }

    QString runs(const QString& name) const { return state.projectDir + "/runs/" + name; }

    // Each modal dialog is handed to answer, then ends with its own result.
    void answerDialogs(std::function<void(QDialog&)> answer)
    {
        installModalHandler([answer](QDialog& dialog) {
            answer(dialog);
            return dialog.result();
        });
    }

    void typePointSource(Screen3Window& form)
    {
        form.edit("edruntit")->setText("Stack at the mill");
        form.box("csourcetype")->setCurrentText("POINT");
        form.check("rbfull")->click();
        form.check("rbautomated")->click();
        form.edit("edstart")->setText("100");
        form.edit("edend")->setText("1000");
        form.values().source = screenValues({}, {{"ht", "30"}, {"memiss", "1"}, {"stdia", "2"},
                                                 {"stvel", "15"}, {"sttemp", "400"}})
                                   .source;
    }

    TestEnvironment env;
    ProgramFolder programs{env};
    WorkingState state;
};

// The walks that run the public SCREEN3 when this machine has it, else the stand-in.
using ScreenWindowPublic = ScreenWindowTest;

// The first distance table of SCREEN.OUT and its maximum, read word by word (the window
// reads fixed columns).
struct OutputTable
{
    QVector<QPointF> rows;
    std::optional<QPointF> maximum;
};

QPointF rowPoint(const QString& line)
{
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    return {words.value(0).toDouble(), words.value(1).toDouble()};
}

OutputTable firstTable(const QString& screenOut)
{
    const QStringList lines = QString::fromLatin1(readAll(screenOut)).split('\n');
    OutputTable table;
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].trimmed().startsWith("DIST")) {
        ++i;
    }
    for (i += 3; i < lines.size() && !lines[i].trimmed().isEmpty(); ++i) {
        table.rows << rowPoint(lines[i]);
    }
    for (qsizetype m = 0; m + 1 < lines.size(); ++m) {
        if (lines[m].contains("MAXIMUM 1-HR CONCENTRATION")) {
            table.maximum = rowPoint(lines[m + 1]);
            break;
        }
    }
    return table;
}

// The table as the plot should draw it: every row, the maximum where it lies between two.
QVector<QPointF> plotOf(const OutputTable& table)
{
    QVector<QPointF> points;
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const double before = i == 0 ? 0 : table.rows[i - 1].x();
        if (table.maximum && before < table.maximum->x() && table.maximum->x() < table.rows[i].x()) {
            points << *table.maximum;
        }
        points << table.rows[i];
    }
    return points;
}

// What the plot window showed: its line and its maximum point.
struct ShownPlot
{
    QVector<QPointF> points;
    std::optional<QPointF> maximum;
};

ShownPlot shownPlot(LineChartDialog& plot)
{
    ShownPlot shown{plot.Series1->points(), std::nullopt};
    for (QAbstractSeries* series : plot.Chart1->series()) {
        if (auto* maximum = qobject_cast<QScatterSeries*>(series); maximum && maximum->count() == 1) {
            shown.maximum = maximum->at(0);
        }
    }
    return shown;
}

} // namespace

// Tools > Screen3 before any work on a run base: source detail, automated distances, Run,
// View Output and View Plot, each dialog answered as the user would; with the public SCREEN3
// when this machine has it.
TEST(ScreenProgramPublic, ANewUserRunsAPointSourceAndLooksAtTheResults)
{
    ProgramFixture program([](RunBase&) {});
    ProgramFolder programs(program.env);
    programs.installModel("screen3", "screen3_standin", "screen3");
    program.window->programDir = programs.path();
    const QString runs = program.projectFile("runs");
    QStringList seen;
    ShownPlot shown;
    const auto walk = [&](Screen3Window& form) {
        form.edit("edruntit")->setText("Stack at the mill");
        form.box("csourcetype")->setCurrentText("POINT");
        form.bsrcdetail->click();
        EXPECT_EQ(form.values().sourceValue("stvel"), "         3.2");
        form.check("rbfull")->click();
        form.check("rbsimple")->click();
        form.edit("edterht")->setText("10");
        form.check("rbautomated")->click();
        form.edit("edstart")->setText("100");
        form.edit("edend")->setText("1000");
        form.bautorec->click();
        const auto trigger = [&form](const QString& text) {
            for (QAction* action : form.menu->findChildren<QAction*>()) {
                if (action->text().remove('&') == text) {
                    action->trigger();
                }
            }
        };
        // Run, View Output and View Plot are commands of the bar itself, after the File menu.
        QStringList bar;
        for (QAction* entry : form.menu->actions()) {
            bar << entry->text().remove('&');
            EXPECT_EQ(entry->menu() == nullptr, entry->text() != "File") << entry->text().toStdString();
        }
        EXPECT_EQ(bar, (QStringList{"File", "Run", "View Output", "View Plot"}));
        trigger("Run");
        trigger("View Output");
        trigger("View Plot");
    };
    installModalHandler([&](QDialog& dialog) {
        seen << dialog.windowTitle();
        if (auto* form = dynamic_cast<Screen3Window*>(&dialog)) {
            walk(*form);
        } else if (auto* detail = dynamic_cast<Screen3SourceDialog*>(&dialog)) {
            const QStringList typed = {"1", "30", "2", "400", "", "10"};
            for (int row = 0; row < typed.size(); ++row) {
                detail->srcdet->item(row, 1)->setText(typed[row]);
            }
            detail->bdone->click();
        } else if (auto* list = dynamic_cast<Screen3ReceptorEditor*>(&dialog)) {
            EXPECT_EQ(list->datagrid->rowCount(), 11);
            EXPECT_EQ(list->datagrid->item(1, 0)->text(), "   100");
        } else if (auto* viewer = dynamic_cast<TextFileViewer*>(&dialog)) {
            EXPECT_TRUE(viewer->fileconts->isReadOnly());
            EXPECT_EQ(viewer->fileName(), runs + "/SCREEN.OUT");
        } else if (auto* plot = dynamic_cast<LineChartDialog*>(&dialog)) {
            EXPECT_EQ(plot->bottomAxis->titleText(), "Distance");
            shown = shownPlot(*plot);
        }
        return dialog.result();
    });
    program.window->findChild<QAction*>("Screen31")->trigger();
    EXPECT_EQ(seen, QStringList({"Screen Model", "Source Detail", "Automated Receptor Review/Edit",
                                 "Model Output File", "Plot"}));
    EXPECT_EQ(program.env.prompter().texts(), QStringList({"Screen3 completed execution"}));
    EXPECT_TRUE(readAll(runs + "/screen.inp").startsWith("Stack at the mill\nP   \n1\n30\n2\n"));
    EXPECT_TRUE(readAll(runs + "/SCREEN.OUT").contains("\n Stack at the mill "));
    const OutputTable table = firstTable(runs + "/SCREEN.OUT");
    EXPECT_EQ(table.rows.size(), 10); // 100 m to 1000 m
    EXPECT_EQ(shown.points, plotOf(table));
    EXPECT_EQ(shown.maximum, table.maximum);
}

// Every set-up of the golden answer files, run from the window: SCREEN3 ends with its
// summary, and the plot draws every row of the first table and SCREEN3's own maximum.
TEST_F(ScreenWindowPublic, EverySetUpRunsFromTheWindow)
{
    programs.installModel("screen3", "screen3_standin", "screen3");
    writeReceptorLists(runs({}));
    Screen3Window form(state, nullptr);
    for (const ScreenSetUp& setUp : screenSetUps()) {
        SCOPED_TRACE(setUp.golden);
        env.prompter().clear();
        form.values() = setUp.values;
        form.RestoreForm();
        form.brunClick();
        EXPECT_EQ(env.prompter().texts(), QStringList({"Screen3 completed execution"}));
        EXPECT_TRUE(readAll(runs("SCREEN.OUT")).contains("*** SUMMARY OF SCREEN MODEL RESULTS ***"));
        ShownPlot shown;
        answerDialogs([&shown](QDialog& dialog) {
            if (auto* plot = dynamic_cast<LineChartDialog*>(&dialog)) {
                shown = shownPlot(*plot);
            }
        });
        form.ViewPlot1Click();
        const OutputTable table = firstTable(runs("SCREEN.OUT"));
        EXPECT_FALSE(table.rows.isEmpty());
        EXPECT_EQ(shown.points, plotOf(table));
        EXPECT_EQ(shown.maximum, table.maximum);
    }
}

// Set-ups SCREEN3 refuses: the window shows SCREEN3's words, never completion.
TEST_F(ScreenWindowPublic, RefusedSetUpsShowScreen3sWords)
{
    programs.installModel("screen3", "screen3_standin", "screen3");
    const Entries stack = {{"memiss", "1.5"}, {"ht", "20"}, {"stdia", "2"}, {"stvel", "15"}, {"sttemp", "400"}};
    struct Case
    {
        const char* name;
        ScreenValues values;
        const char* start;
        const char* words;
    };
    const Case cases[] = {
        // One that is no number is the window's to refuse before SCREEN3 runs.
        {"an emission rate that is no number",
         screenValues({{"csourcetype", "POINT"}, {"rbfull", "Y"}},
                      {{"memiss", "lots"}, {"ht", "20"}, {"stdia", "2"}, {"stvel", "15"}, {"sttemp", "400"}}),
         "Screen Model, Source Detail, Emission Rate (g/s) (job screen.inp): 'lots' is not a valid floating point value", ""},
        {"a stack top inside its building",
         screenValues({{"csourcetype", "POINT"}, {"rbfull", "Y"}, {"rbschulman", "Y"}, {"edbht", "25"},
                       {"edbwid", "30"}, {"edblen", "40"}, {"edstl", "0.2"}, {"edstw", "0.1"}},
                      stack),
         "Screen3 did not complete successfully.\nSCREEN3 refused an answer.\n"
         "FATAL:  Stack-top was placed INSIDE building:",
         ""},
    };
    Screen3Window form(state, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompter().clear();
        form.values() = c.values;
        form.RestoreForm();
        form.brunClick();
        ASSERT_EQ(env.prompter().texts().size(), 1);
        EXPECT_TRUE(env.prompter().lastText().startsWith(c.start)) << env.prompter().lastText().toStdString();
        EXPECT_TRUE(env.prompter().lastText().contains(c.words)) << env.prompter().lastText().toStdString();
    }
}

namespace {

const Entries kStack = {{"memiss", "1.5"}, {"ht", "30"}, {"stdia", "2"}, {"stvel", "15"}, {"sttemp", "400"}};
const Entries kShed = {{"memiss", "1.5"}, {"ht", "10"}, {"syinit", "3"}, {"szinit", "1.5"}};

// Job STK1, a stack, or job VOL1, a shed, on the form as the user types them.
void showJob(Screen3Window& form, const char* runId)
{
    const bool isStack = QString(runId) == "STK1";
    form.values() = screenValues({{"edrunid", runId}, {"edruntit", isStack ? "Stack" : "Shed"},
                                  {"csourcetype", isStack ? "POINT" : "VOLUME"}, {"rbfull", "Y"},
                                  {"rbautomated", "Y"}, {"edstart", "100"}, {"edend", "1000"}},
                                 isStack ? kStack : kShed);
    form.RestoreForm();
}

} // namespace

// The folder keeps one answer file, one output and one saved set-up whatever the job: a Run
// or Save of one job over the files of another asks first, naming them, and No keeps every
// byte of them. A job's own files are written again without a question.
TEST_F(ScreenWindowPublic, AJobWritesOverAnothersFilesOnlyAfterAQuestion)
{
    programs.installModel("screen3", "screen3_standin", "screen3");
    const QString runQuestion =
        "Run writes this job's answers (run VOL1) and SCREEN3's output over runs/screen.inp, runs/SCREEN.OUT, "
        "runs/SCREEN.DAT, which another job's run made.\n"
        "Yes runs this job and writes over them; No keeps them and runs nothing.";
    const QString saveQuestion =
        "File > Save writes this job's set-up (run VOL1) over runs/screen.tmp, which holds the set-up another job "
        "saved (run STK1).\nYes saves this job's set-up over it; No keeps it and saves nothing.";
    const QString saved = "The set-up is saved in runs/screen.tmp; File > Open reads it back.";
    const QStringList files = {"screen.inp", "SCREEN.OUT", "SCREEN.DAT", "screen.tmp"};
    const auto folder = [&] {
        QStringList bytes;
        for (const QString& file : files) {
            bytes << (QFile::exists(runs(file)) ? QString::fromLatin1(readAll(runs(file))) : QString("none"));
        }
        return bytes;
    };
    for (const Prompter::Answer answer : {Prompter::Answer::No, Prompter::Answer::Yes}) {
        SCOPED_TRACE(answer == Prompter::Answer::No ? "No" : "Yes");
        env.prompter().clear();
        for (const QString& file : files) {
            QFile::remove(runs(file));
        }
        Screen3Window form(state, nullptr);
        showJob(form, "STK1");
        form.brunClick();
        form.Save1Click();
        form.brunClick(); // its own files
        EXPECT_EQ(env.prompter().texts(),
                  QStringList({"Screen3 completed execution", saved, "Screen3 completed execution"}));
        const QStringList stack = folder();
        ASSERT_TRUE(stack[1].contains(" Stack "));

        env.prompter().clear();
        form.NewRunClick();
        showJob(form, "VOL1");
        env.prompter().queueAnswer(answer);
        form.brunClick();
        env.prompter().queueAnswer(answer);
        form.Save1Click();
        if (answer == Prompter::Answer::No) {
            EXPECT_EQ(env.prompter().texts(), QStringList({runQuestion, saveQuestion}));
            EXPECT_EQ(env.prompter().defaultAnswerOf("Run writes"), Prompter::Answer::No);
            EXPECT_EQ(env.prompter().defaultAnswerOf("File > Save"), Prompter::Answer::No);
            EXPECT_EQ(folder(), stack) << "not a byte of STK1's files changed";
            continue;
        }
        EXPECT_EQ(env.prompter().texts(), QStringList({runQuestion, "Screen3 completed execution", saveQuestion, saved}));
        EXPECT_TRUE(readAll(runs("SCREEN.OUT")).contains(" Shed "));
        EXPECT_TRUE(readAll(runs("screen.tmp")).startsWith("edrunid=VOL1\r\n"));
        // VOL1's files now: changed and run again, then saved again, without a question.
        env.prompter().clear();
        form.edit("edend")->setText("2000");
        form.brunClick();
        form.Save1Click();
        EXPECT_EQ(env.prompter().texts(), QStringList({"Screen3 completed execution", saved}));
    }
}

namespace {

enum class JobExit { CloseBox, Escape, NewRun, Open };

const char* exitName(JobExit exit)
{
    switch (exit) {
    case JobExit::CloseBox: return "close box";
    case JobExit::Escape: return "Escape";
    case JobExit::NewRun: return "File > New Run";
    case JobExit::Open: return "File > Open";
    }
    return "";
}

// The exit as the user takes it: the close box, Escape in the field typed into, or the File
// menu's command.
void leaveJob(Screen3Window& form, JobExit exit)
{
    const auto trigger = [&form](const QString& text) {
        for (QAction* action : form.menu->findChildren<QAction*>()) {
            if (action->text() == text) {
                action->trigger();
            }
        }
    };
    switch (exit) {
    case JobExit::CloseBox: form.close(); break;
    case JobExit::Escape:
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_Escape);
        break;
    case JobExit::NewRun: trigger("New Run"); break;
    case JobExit::Open: trigger("Open"); break;
    }
    QApplication::processEvents();
}

QString unsavedQuestion(JobExit exit, const QString& job)
{
    const QString head = "Save the current Data?\nThis job" + job + " is not saved: ";
    switch (exit) {
    case JobExit::CloseBox:
    case JobExit::Escape:
        return head + "closing the window drops it.\nYes saves it in runs/screen.tmp first; "
                      "No closes the window without saving it; Cancel keeps the window open.";
    case JobExit::NewRun:
        return head + "File > New Run drops it.\nYes saves it in runs/screen.tmp first; "
                      "No starts a new run without saving it; Cancel keeps it on the form.";
    case JobExit::Open:
        return head + "File > Open puts the set-up saved in runs/screen.tmp in its place.\n"
                      "Yes saves it in runs/screen.tmp first, and Open reads it back; "
                      "No opens the saved set-up without saving it; Cancel keeps it on the form.";
    }
    return {};
}

} // namespace

// A job typed and not saved leaves the form (close box, Escape, File > New Run, File > Open)
// only after "Save the current Data?", as the AERMAP window asks: Yes saves it first, No drops
// it, Cancel keeps it on the form. A job saved, or untouched since it was opened or made new,
// leaves without a question. The End typed (2000, over the 1000 saved) is followed to the
// form and to screen.tmp.
TEST_F(ScreenWindowTest, AJobNotSavedIsDroppedOnlyAfterAQuestion)
{
    const QString saved = "The set-up is saved in runs/screen.tmp; File > Open reads it back.";
    enum class Start { SavedThenTyped, TypedNeverSaved, Saved, Opened, New };
    struct Case
    {
        Start start;
        std::optional<Prompter::Answer> answer; // none: no question
    };
    QVector<Case> cases;
    for (const auto answer : {Prompter::Answer::Yes, Prompter::Answer::No, Prompter::Answer::Cancel}) {
        cases.append({Start::SavedThenTyped, answer});
    }
    cases.append({Start::TypedNeverSaved, Prompter::Answer::Yes});
    for (const Start start : {Start::Saved, Start::Opened, Start::New}) {
        cases.append({start, std::nullopt});
    }
    const char* startNames[] = {"saved, then 2000 typed", "typed, never saved", "saved", "opened", "new"};
    const char* answerNames[] = {"Ok", "Cancel", "Yes", "No"};
    const auto savedEnd = [this] {
        QStringList lines;
        readTextLines(runs("screen.tmp"), lines);
        return lines.value(27);
    };
    for (const JobExit exit : {JobExit::CloseBox, JobExit::Escape, JobExit::NewRun, JobExit::Open}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(exitName(exit)) + ", " + startNames[int(c.start)] + ", "
                         + (c.answer ? answerNames[int(*c.answer)] : "no question"));
            QFile::remove(runs("screen.tmp"));
            if (c.start != Start::TypedNeverSaved) {
                Screen3Window saving(state, nullptr);
                showJob(saving, "STK1");
                saving.Save1Click();
            }
            Screen3Window form(state, nullptr);
            form.show();
            QApplication::setActiveWindow(&form);
            if (c.start == Start::SavedThenTyped || c.start == Start::Saved || c.start == Start::Opened) {
                leaveJob(form, JobExit::Open);
            }
            if (c.start == Start::TypedNeverSaved) {
                showJob(form, "STK1");
            }
            QLineEdit* end = form.edit("edend");
            end->setFocus();
            if (c.start == Start::SavedThenTyped || c.start == Start::TypedNeverSaved || c.start == Start::Saved) {
                end->selectAll();
                QTest::keyClicks(end, "2000");
            }
            if (c.start == Start::Saved) {
                form.Save1Click();
            }
            const QByteArray setUpBefore = QFile::exists(runs("screen.tmp")) ? readAll(runs("screen.tmp")) : "none";
            // Open without a saved set-up opens nothing, so it drops nothing and asks nothing.
            const bool isOpenOfNothing = exit == JobExit::Open && c.start == Start::TypedNeverSaved;
            const bool isAsked = !isOpenOfNothing && c.answer.has_value();
            const Prompter::Answer answer = c.answer.value_or(Prompter::Answer::Ok);
            env.prompter().clear();
            if (isAsked) {
                env.prompter().queueAnswer(answer);
            }
            leaveJob(form, exit);

            const bool isSaved = isAsked && answer == Prompter::Answer::Yes;
            const bool isKept = (isAsked && answer == Prompter::Answer::Cancel) || isOpenOfNothing;
            QStringList texts;
            if (isAsked) {
                texts << unsavedQuestion(exit, " (run STK1)");
                EXPECT_EQ(env.prompter().defaultAnswerOf("Save the current Data?"), Prompter::Answer::Yes);
            }
            if (isSaved) {
                texts << saved;
            }
            if (isOpenOfNothing) {
                texts << "Could not find saved file";
            }
            EXPECT_EQ(env.prompter().texts(), texts);
            EXPECT_TRUE(env.prompter().allAnswersUsed());
            if (isSaved) {
                EXPECT_EQ(savedEnd(), "edend=2000");
                EXPECT_TRUE(readAll(runs("screen.tmp")).startsWith("edrunid=STK1\r\n"));
            } else {
                EXPECT_EQ(QFile::exists(runs("screen.tmp")) ? readAll(runs("screen.tmp")) : "none", setUpBefore);
            }
            const bool isClosing = exit == JobExit::CloseBox || exit == JobExit::Escape;
            EXPECT_EQ(form.isVisible(), !isClosing || isKept);
            // What the form shows after: the job kept, a new run, or the set-up opened.
            const QString shown = isKept ? "2000"
                : exit == JobExit::NewRun ? ""
                : exit == JobExit::Open ? savedEnd().mid(QString("edend=").size())
                : end->text();
            EXPECT_EQ(end->text(), shown);
            if (!isKept) {
                env.prompter().clear();
                form.close();
                EXPECT_EQ(env.prompter().texts(), QStringList()) << "the job left is saved or new";
            }
        }
    }
}

// A field the window fills (File > New Run empties it, File > Open puts the saved value in),
// then given a text it refuses, shows what the window put there once it is left again, never
// a value typed before the fill.
TEST_F(ScreenWindowTest, AFieldFilledByTheWindowShowsWhatItHoldsAfterARefusal)
{
    Screen3Window form(state, nullptr);
    form.show();
    QApplication::setActiveWindow(&form);
    QLineEdit* flagpole = form.edit("edflag");
    const auto typeAndLeave = [flagpole](const QString& text) {
        flagpole->setFocus();
        flagpole->selectAll();
        QTest::keyClicks(flagpole, text);
        QTest::keyClick(flagpole, Qt::Key_Tab);
        QApplication::processEvents();
    };
    typeAndLeave("1.5");
    form.Save1Click();
    for (const auto& [exit, filled] : {std::pair{JobExit::NewRun, ""}, std::pair{JobExit::Open, "1.5"}}) {
        SCOPED_TRACE(exitName(exit));
        typeAndLeave("2"); // taken, and dropped with the job at the question
        env.prompter().queueAnswer(Prompter::Answer::No);
        leaveJob(form, exit);
        ASSERT_EQ(flagpole->text().toStdString(), filled);
        env.prompter().clear();
        typeAndLeave("x");
        EXPECT_EQ(env.prompter().texts(),
                  QStringList{"Screen Model, Flagpole Ht (m) (job screen.inp): 'x' is not a valid floating point value"});
        QTest::keyClick(flagpole, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(flagpole->text().toStdString(), filled);
        EXPECT_EQ(env.prompter().texts().size(), 1);
    }
}

// File > Open writes the receptor list saved with the set-up back into its file unasked only
// where the file is not there or holds that list already; over one holding other receptors it
// asks first, naming it: No keeps every byte of it and opens nothing.
TEST_F(ScreenWindowTest, OpenWritesOverAReceptorListOnlyAfterAQuestion)
{
    writeFixture(runs("discrec.csv"), kDiscreteReceptors);
    {
        Screen3Window saving(state, nullptr);
        showJob(saving, "STK1");
        saving.check("rbdiscrete")->click();
        saving.Save1Click();
    }
    const QByteArray setUp = readAll(runs("screen.tmp"));
    ASSERT_TRUE(setUp.contains("\r\nDiscrete Receptors\r\n"));
    const QByteArray usersList = receptorList({"900,4", "1200,6"});
    const QString question =
        "File > Open writes the receptor lists saved in runs/screen.tmp (run STK1) over runs/discrec.csv, which "
        "holds another list.\nYes writes over them and opens the set-up; No keeps them and opens nothing.";
    struct Case
    {
        const char* name;
        std::optional<QByteArray> list; // discrec.csv before Open; none: no file
        std::optional<Prompter::Answer> answer; // none: no question
        QByteArray listAfter;
        QString runIdShown;
    };
    const Case kCases[] = {
        {"another list, No", usersList, Prompter::Answer::No, usersList, ""},
        {"another list, Yes", usersList, Prompter::Answer::Yes, kDiscreteReceptors, "STK1"},
        {"the saved list", kDiscreteReceptors, std::nullopt, kDiscreteReceptors, "STK1"},
        {"no list", std::nullopt, std::nullopt, kDiscreteReceptors, "STK1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(runs("discrec.csv"));
        if (c.list) {
            writeFixture(runs("discrec.csv"), *c.list);
        }
        Screen3Window form(state, nullptr);
        env.prompter().clear();
        if (c.answer) {
            env.prompter().queueAnswer(*c.answer);
        }
        leaveJob(form, JobExit::Open);
        EXPECT_EQ(env.prompter().texts(), c.answer ? QStringList{question} : QStringList());
        if (c.answer) {
            EXPECT_EQ(env.prompter().defaultAnswerOf("File > Open writes"), Prompter::Answer::No);
        }
        EXPECT_EQ(readAll(runs("discrec.csv")), c.listAfter);
        EXPECT_EQ(readAll(runs("screen.tmp")), setUp);
        EXPECT_EQ(form.edit("edrunid")->text(), c.runIdShown);
        EXPECT_EQ(form.check("rbdiscrete")->isChecked(), !c.runIdShown.isEmpty());
    }
}

// The receptor list asks before its close box or Escape drops receptors typed and not saved,
// at the close box a height still being typed into its cell alone among them: Yes saves them
// (the cell's text with them), No drops them, Cancel keeps the window open with them. Escape in
// the cell's editor puts the cell back, as in every window; the next Escape has nothing to ask
// about. A list as loaded or as saved, or a text the cell refuses, closes without a question.
TEST_F(ScreenWindowTest, ReceptorListAsksBeforeReceptorsNotSavedAreDropped)
{
    const QByteArray loaded = receptorList({"500,12", "800,3"}, 3);
    enum class Edit { Entered, InCell, Refused, Saved, Untouched };
    enum class Exit { CloseBox, Escape, EscapeTwice };
    using Answer = Prompter::Answer;
    struct Case
    {
        Exit exit;
        Edit edit;
        std::optional<Answer> answer; // none: no question
        bool isOpen;
    };
    QVector<Case> cases = {
        {Exit::Escape, Edit::InCell, std::nullopt, true},
        {Exit::EscapeTwice, Edit::InCell, std::nullopt, false},
        {Exit::CloseBox, Edit::Refused, std::nullopt, false},
        {Exit::EscapeTwice, Edit::Refused, std::nullopt, false},
    };
    for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
        for (const Exit exit : {Exit::CloseBox, Exit::Escape}) {
            cases.append({exit, Edit::Entered, answer, answer == Answer::Cancel});
        }
        cases.append({Exit::CloseBox, Edit::InCell, answer, answer == Answer::Cancel});
    }
    for (const Exit exit : {Exit::CloseBox, Exit::Escape}) {
        for (const Edit edit : {Edit::Saved, Edit::Untouched}) {
            cases.append({exit, edit, std::nullopt, false});
        }
    }
    const char* exitNames[] = {"close box", "Escape", "Escape twice"};
    const char* editNames[] = {"entered", "still in its cell", "refused in its cell", "saved", "untouched"};
    const char* answerNames[] = {"Ok", "Cancel", "Yes", "No"};
    Screen3Window form(state, nullptr);
    form.edit("edrunid")->setText("R1");
    const QString question = "Screen Model, Discrete Receptor Data Entry, receptor list (run R1) has changes that "
                             "are not saved in discrec.csv. Save them?";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(exitNames[int(c.exit)]) + ", " + editNames[int(c.edit)] + ", "
                     + (c.answer ? answerNames[int(*c.answer)] : "no question"));
        writeFixture(runs("discrec.csv"), loaded);
        Screen3ReceptorEditor list(runs(""), "discrec.csv", &form);
        list.setWindowTitle("Discrete Receptor Data Entry");
        list.show();
        QApplication::setActiveWindow(&list);
        list.datagrid->setFocus();
        // Entered: a third receptor, each cell ended with Enter; else the second's height.
        const bool isEntered = c.edit == Edit::Entered || c.edit == Edit::Saved;
        const QModelIndex height = list.datagrid->model()->index(isEntered ? 3 : 2, 1);
        const QString heightTyped = c.edit == Edit::Refused ? "x" : "7";
        if (isEntered) {
            typeInCell(list.datagrid, list.datagrid->model()->index(3, 0), "600", Leaving::Enter);
        }
        if (c.edit != Edit::Untouched) {
            typeInCell(list.datagrid, height, heightTyped, isEntered ? Leaving::Enter : Leaving::Not);
        }
        if (c.edit == Edit::Saved) {
            list.bsave->click();
        }
        const QByteArray typed = isEntered ? receptorList({"500,12", "800,3", "600,7"}, 2)
                                           : receptorList({"500,12", "800,7"}, 3);
        env.prompter().clear();
        if (c.answer) {
            env.prompter().queueAnswer(*c.answer);
        }
        if (c.exit == Exit::CloseBox) {
            list.close();
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            settleEvents();
            if (c.exit == Exit::EscapeTwice) {
                EXPECT_EQ(env.prompter().texts(), QStringList()) << "the first Escape only ends the cell";
                EXPECT_EQ(list.datagrid->item(2, 1)->text(), "3") << "the cell put back";
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        }
        settleEvents();
        EXPECT_EQ(env.prompter().texts(), c.answer ? QStringList{question} : QStringList());
        EXPECT_TRUE(env.prompter().allAnswersUsed());
        EXPECT_EQ(list.isVisible(), c.isOpen);
        const bool isSaved = c.answer == Answer::Yes || c.edit == Edit::Saved;
        EXPECT_EQ(readAll(runs("discrec.csv")), isSaved ? typed : loaded);
        if (c.isOpen) {
            // What the height's cell shows: its editor's text while it is still open.
            const auto* editor = qobject_cast<QLineEdit*>(list.datagrid->indexWidget(height));
            const bool isPutBack = c.exit == Exit::Escape && c.edit == Edit::InCell;
            EXPECT_EQ(editor ? editor->text() : list.datagrid->item(height.row(), 1)->text(), isPutBack ? "3" : "7");
        }
    }
}

// Edit of the automated distances builds autorec.csv from Start and End over a list the
// window built (for any range) unasked; over one edited by hand only on a Yes naming it: No
// shows the list it holds and keeps every byte of it.
TEST_F(ScreenWindowTest, AutomatedDistancesBuiltOverAListEditedByHandOnlyAfterAQuestion)
{
    const auto bytesOf = [](const QStringList& lines) { return (lines.join("\r\n") + "\r\n").toLatin1(); };
    const QByteArray built = bytesOf(automatedDistanceLines("100", "500").lines);
    const QByteArray otherRange = bytesOf(automatedDistanceLines("150", "300").lines);
    const QByteArray handEdited = receptorList({"   100,0", "   250,3", "   500,0"});
    const QString question = "Edit builds the automated distances from Start (m) and End (m) into runs/autorec.csv, "
                             "which holds a list edited by hand.\nYes builds them over it; No shows the list it holds.";
    struct Case
    {
        const char* name;
        std::optional<QByteArray> held; // autorec.csv before Edit; none: no file
        std::optional<Prompter::Answer> answer; // none: no question
        QByteArray fileAfter;
        QString secondRowShown;
    };
    const Case kCases[] = {
        {"no list", std::nullopt, std::nullopt, built, "   200"},
        {"a list built for another range", otherRange, std::nullopt, built, "   200"},
        {"a list edited by hand, No", handEdited, Prompter::Answer::No, handEdited, "   250"},
        {"a list edited by hand, Yes", handEdited, Prompter::Answer::Yes, built, "   200"},
    };
    Screen3Window form(state, nullptr);
    form.check("rbsimple")->click();
    form.check("rbautomated")->click();
    form.edit("edstart")->setText("100");
    form.edit("edend")->setText("500");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(runs("autorec.csv"));
        if (c.held) {
            writeFixture(runs("autorec.csv"), *c.held);
        }
        env.prompter().clear();
        if (c.answer) {
            env.prompter().queueAnswer(*c.answer);
        }
        QString secondRow;
        answerDialogs([&secondRow](QDialog& dialog) {
            secondRow = dynamic_cast<Screen3ReceptorEditor&>(dialog).datagrid->item(2, 0)->text();
        });
        form.bautorec->click();
        EXPECT_EQ(env.prompter().texts(), c.answer ? QStringList{question} : QStringList());
        if (c.answer) {
            EXPECT_EQ(env.prompter().defaultAnswerOf("Edit builds"), Prompter::Answer::No);
        }
        EXPECT_EQ(readAll(runs("autorec.csv")), c.fileAfter);
        EXPECT_EQ(secondRow, c.secondRowShown);
    }
}

TEST_F(ScreenWindowTest, RunsThatFailSayWhy)
{
    struct Case
    {
        const char* name;
        QByteArray exitCode;
        QByteArray runMs;
        bool installed;
        QString report;
    };
    const QByteArray path = qgetenv("PATH");
    const Case cases[] = {
        {"exit code", "3", "0", true, "Screen3 returned error code: 3"},
        {"still running", "0", "20000", true, "Screen3 returned error code: 259 (run stopped after 10 seconds)"},
        {"missing", "0", "0", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompter().clear();
        StandinSwitches switches{{"STANDIN_EXIT_CODE", c.exitCode}, {"STANDIN_RUN_MS", c.runMs}};
        ProgramRun::setWaitLimit(500);
        if (!c.installed) {
            QFile::remove(programs.path() + "/screen3");
            qputenv("PATH", env.filePath("nothing").toUtf8());
        }
        Screen3Window form(state, nullptr);
        typePointSource(form);
        form.brunClick();
        ASSERT_EQ(env.prompter().texts().size(), 1);
        if (c.report.isEmpty()) {
            EXPECT_TRUE(env.prompter().lastText().endsWith(" Error launching Screen3!"));
        } else {
            EXPECT_EQ(env.prompter().lastText(), c.report);
        }
    }
    qputenv("PATH", path);
}

TEST_F(ScreenWindowTest, NoAnswerFileNoRun)
{
    const QString record = env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}};
    Screen3Window form(state, nullptr);
    typePointSource(form);
    form.check("rbdiscrete")->click();
    form.brunClick();
    EXPECT_EQ(env.prompter().texts(), QStringList({"No Receptor Distances Defined!"}));
    EXPECT_TRUE(recordedStarts(record).isEmpty());

    form.check("rbdiscrete")->click();
    form.brunClick();
    EXPECT_EQ(recordedStarts(record), QStringList({"screen3|" + state.projectDir + "/runs"}));
}

TEST_F(ScreenWindowTest, StoredValuesComeBackAndNewRunEmptiesThem)
{
    Screen3Window form(state, nullptr);
    EXPECT_LE(form.sizeHint().width(), 1366);
    EXPECT_LE(form.sizeHint().height(), 700);
    EXPECT_FALSE(form.edit("edshordist")->isEnabled());
    for (const QString& key : kFormKeys) {
        if (QCheckBox* box = form.check(key)) {
            box->setChecked(key.size() % 2 == 0);
        } else if (QLineEdit* edit = form.edit(key)) {
            const bool isText = fieldRule(screenValueKey(key)).kind == ColumnKind::Text;
            edit->setText(isText ? " " + key : " " + QString::number(key.size()) + ".5");
        } else {
            form.box(key)->setEditText(key == "cbstab" ? "4" : "VOLUME");
        }
    }
    form.StoreForm();
    const ScreenValues stored = form.values();
    EXPECT_EQ(stored.formValue("rbsimple"), "Y");
    EXPECT_EQ(stored.formValue("rbcmplx"), "N");
    env.prompter().queueAnswer(Prompter::Answer::No); // not saved: dropped
    form.NewRunClick();
    ASSERT_EQ(env.prompter().texts().size(), 1);
    EXPECT_TRUE(env.prompter().lastText().startsWith("Save the current Data?\nThis job (run edrunid) is not saved"));
    env.prompter().clear();
    EXPECT_EQ(form.edit("edruntit")->text(), "");
    EXPECT_FALSE(form.check("rbsimple")->isChecked());
    form.values() = stored;
    form.RestoreForm();
    form.StoreForm();
    EXPECT_EQ(form.values().form, stored.form);

    form.values().formValue("csourcetype") = "AREA";
    form.values().formValue("rbfumigation") = "Y";
    form.RestoreForm();
    EXPECT_TRUE(form.check("rbfumigation")->isChecked());

    form.values().formValue("rbsimple") = "y";
    form.values().formValue("csourcetype") = "point";
    form.RestoreForm();
    EXPECT_FALSE(form.check("rbsimple")->isChecked());
    EXPECT_EQ(form.box("csourcetype")->currentText(), "point");

    // Save says where the one set-up is kept.
    form.box("csourcetype")->setEditText("AREA");
    form.Save1Click();
    EXPECT_EQ(env.prompter().texts(), QStringList({"The set-up is saved in runs/screen.tmp; File > Open reads it back."}));
    form.NewRunClick();
    form.OpenClick();
    form.StoreForm();
    EXPECT_EQ(form.values().formValue("edrunid"), " edrunid");
    EXPECT_EQ(env.prompter().texts().size(), 1);
}

// Every field of the window, every value of its source dialog and the receptor list's file
// takes its rule from the table of field rules, under the key of its value.
TEST_F(ScreenWindowTest, EveryFieldTakesItsRuleFromTheTable)
{
    const auto expectRule = [](const std::optional<ColumnRule>& rule, const QString& key) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(hasFieldRule(key));
        ASSERT_TRUE(rule.has_value());
        const ColumnRule expected = fieldRule(key);
        EXPECT_EQ(rule->kind, expected.kind);
        EXPECT_EQ(rule->minimum, expected.minimum);
        EXPECT_EQ(rule->maximum, expected.maximum);
        EXPECT_EQ(rule->choices, expected.choices);
        EXPECT_EQ(rule->size, expected.size);
    };
    Screen3Window form(state, nullptr);
    int fields = 0;
    for (const QString& key : kFormKeys) {
        if (form.check(key)) {
            continue;
        }
        QWidget* field = form.edit(key) ? static_cast<QWidget*>(form.edit(key)) : form.box(key);
        expectRule(fieldRuleOf(field), screenValueKey(key));
        ++fields;
    }
    EXPECT_EQ(fields, 17);
    EXPECT_EQ(fieldRuleOf(form.edit("edruntit"))->size, 79);

    for (const QString type : {"POINT", "VOLUME", "AREA", "FLARE"}) {
        Screen3SourceDialog detail(type, form.values(), nullptr);
        const auto* cells = dynamic_cast<const CheckedCellDelegate*>(detail.srcdet->itemDelegate());
        ASSERT_NE(cells, nullptr);
        const QVector<SourceRow> rows = sourceRowsOf(type);
        for (int row = 0; row < rows.size(); ++row) {
            const QString key = rows[row].key.isEmpty() ? QString("flow") : rows[row].key;
            expectRule(cells->ruleOf(detail.srcdet->model()->index(row, 1)), screenValueKey(key));
        }
    }
    Screen3ReceptorEditor list(runs(""), "screen.dst", nullptr);
    expectRule(fieldRuleOf(list.edfile), screenValueKey("listfile"));
}

// Every value of the window and of its source dialog takes only what SCREEN3 reads, refused
// where it is typed in one message naming the window, the field and the run; a set-up that
// holds one anyway is neither saved nor run.
TEST_F(ScreenWindowTest, FieldsTakeOnlyWhatScreen3Reads)
{
    Screen3Window form(state, nullptr);
    form.show();
    QApplication::setActiveWindow(&form);
    QTest::keyClicks(form.edit("edrunid"), "T1");
    struct Case
    {
        const char* key;
        const char* typed;
        const char* message;
    };
    const Case kCases[] = {
        {"edflag", "1x", "Screen Model, Flagpole Ht (m) (run T1): '1x' is not a valid floating point value"},
        {"edterht", "ten", "Screen Model, Terrain Height (m) (run T1): 'ten' is not a valid floating point value"},
        {"edbwid", "5 m", "Screen Model, Building Width (m) (run T1): '5 m' is not a valid floating point value"},
        {"edend", "1,000", "Screen Model, End (m) (run T1): '1,000' is not a valid floating point value"},
        {"edstart", "-100", "Screen Model, Start (m) (run T1): '-100' is negative"},
        {"cbstab", "7", "Screen Model, Stability (run T1): '7' is not one of 1, 2, 3, 4, 5, 6"},
        {"csourcetype", "STACK", "Screen Model, Source Type (run T1): 'STACK' is not one of POINT, VOLUME, AREA, FLARE"},
    };
    form.check("rbspecmet")->click(); // the stability is given only then
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        QApplication::processEvents();
        env.prompter().clear();
        QWidget* field = form.edit(c.key) ? static_cast<QWidget*>(form.edit(c.key)) : form.box(c.key);
        field->setFocus();
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(env.prompter().texts(), QStringList{c.message}) << env.prompter().texts().join('|').toStdString();
        (form.edit(c.key) ? form.edit(c.key) : form.box(c.key)->lineEdit())->clear();
    }
    // The wind speed SCREEN3 takes depends on the stability chosen with it.
    form.box("cbstab")->setCurrentText("6");
    env.prompter().clear();
    form.edit("edwind")->setFocus();
    QTest::keyClicks(form.edit("edwind"), "5");
    QTest::keyClick(form.edit("edwind"), Qt::Key_Return);
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Screen Model, Wind Speed (m/s) (run T1): '5' is above 4, the most SCREEN3 takes with stability 6"});
    form.edit("edwind")->clear();
    form.box("cbstab")->setCurrentText("");
    QApplication::processEvents();

    typePointSource(form);
    form.edit("edflag")->setText("1x");
    env.prompter().clear();
    form.Save1Click();
    form.brunClick();
    EXPECT_EQ(env.prompter().texts(), QStringList(2, "Screen Model, Flagpole Ht (m) (run T1): '1x' is not a valid floating point value"));
    EXPECT_FALSE(QFile::exists(runs("screen.tmp")));
    EXPECT_FALSE(QFile::exists(runs("screen.inp")));

    // A cell of the source dialog is refused as the field is, named by its row.
    env.prompter().clear();
    answerDialogs([](QDialog& dialog) {
        auto& detail = dynamic_cast<Screen3SourceDialog&>(dialog);
        detail.show();
        QTableWidgetItem* height = detail.srcdet->item(1, 1);
        detail.srcdet->setCurrentItem(height);
        detail.srcdet->editItem(height);
        auto* editor = detail.srcdet->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "3o");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        detail.close();
    });
    form.bsrcdetailClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Screen Model, Source Detail, Height (m) (run T1): '3o' is not a valid floating point value"});
    EXPECT_EQ(form.values().sourceValue("ht"), "30");
}

// The receptor list numbers its rows from the first below the titles, where a cell is typed
// and at Save, in one message naming the window, the list, the cell and the run; a distance
// SCREEN3 would end its list at is refused both ways. A negative diameter is refused where
// it is typed into the source dialog and at Done.
TEST_F(ScreenWindowTest, ReceptorRowsAndSourceValuesAsScreen3TakesThem)
{
    Screen3Window form(state, nullptr);
    form.edit("edrunid")->setText("R1");
    Screen3ReceptorEditor list(state.projectDir + "/runs", "discrec.csv", &form);
    list.setWindowTitle("Discrete Receptor Data Entry");
    list.show();
    const QString place = "Screen Model, Discrete Receptor Data Entry, ";
    const QModelIndex distance = list.datagrid->model()->index(1, 0);
    list.datagrid->setCurrentIndex(distance);
    list.datagrid->edit(distance);
    auto* editor = qobject_cast<QLineEdit*>(list.datagrid->indexWidget(distance));
    ASSERT_NE(editor, nullptr);
    editor->setText("-100");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    const QString refused = place + "Distance (m) of row 1 (run R1): '-100' is not above 0 and at most 100000";
    EXPECT_EQ(env.prompter().texts(), QStringList{refused});
    EXPECT_EQ(list.datagrid->item(1, 0)->text(), "");
    if (auto* reopened = qobject_cast<QLineEdit*>(list.datagrid->indexWidget(distance))) {
        QTest::keyClick(reopened, Qt::Key_Escape);
    }

    list.datagrid->item(1, 0)->setText("-100"); // as a list opened from a file holds it
    list.datagrid->item(1, 1)->setText("0");
    list.bsaveClick();
    EXPECT_EQ(env.prompter().lastText(), refused);
    list.datagrid->item(1, 0)->setText("500");
    list.datagrid->item(1, 1)->setText("");
    list.bsaveClick();
    EXPECT_EQ(env.prompter().lastText(),
              place + "row 1 (run R1): has a distance and no height: SCREEN3 would take the empty one as 0.");
    EXPECT_FALSE(QFile::exists(runs("discrec.csv")));

    env.prompter().clear();
    form.box("csourcetype")->setCurrentText("POINT");
    answerDialogs([this](QDialog& dialog) {
        auto& detail = dynamic_cast<Screen3SourceDialog&>(dialog);
        detail.show();
        const QStringList typed = {"1", "30", "2", "400", "15", ""};
        for (int row = 0; row < typed.size(); ++row) {
            detail.srcdet->item(row, 1)->setText(typed[row]);
        }
        QTableWidgetItem* diameter = detail.srcdet->item(2, 1);
        detail.srcdet->setCurrentItem(diameter);
        detail.srcdet->editItem(diameter);
        auto* editor = detail.srcdet->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, "-5");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(diameter->text(), "2");
        diameter->setText("-5");
        detail.bdone->click();
        EXPECT_TRUE(detail.isVisible()) << "Done refuses it too";
        env.prompter().queueAnswer(Prompter::Answer::No); // the values not saved dropped
        detail.close();
    });
    form.bsrcdetailClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList(2, "Screen Model, Source Detail, Diameter (m) (run R1): '-5' is negative")
                  << "Screen Model, Source Detail (run R1) has changes that are not saved. Save them?");
    EXPECT_EQ(form.values().sourceValue("stdia"), "");
}

// Source Detail from the keyboard alone: from its first focus Tab and Shift+Tab leave the grid
// and reach Done, which Enter presses where no cell is being edited. Escape and the close box
// ask before they drop values not saved: Yes stores them, No drops them, Cancel stays.
TEST_F(ScreenWindowTest, SourceDetailWorksFromTheKeyboardAndAsksBeforeItDropsValues)
{
    Screen3Window form(state, nullptr);
    form.edit("edrunid")->setText("K1");
    form.box("csourcetype")->setCurrentText("POINT");
    struct Case
    {
        const char* exit;
        Leaving leaving;
        std::optional<Prompter::Answer> answer; // none: no question
        const char* typed;
        const char* stored;
    };
    const Case kCases[] = {
        {"Enter", Leaving::Enter, {}, "35", "35"},
        {"Escape", Leaving::Enter, Prompter::Answer::No, "36", "35"},
        {"close box", Leaving::Not, Prompter::Answer::Yes, "37", "37"},
        {"close box", Leaving::Not, Prompter::Answer::Cancel, "38", "37"},
        // Escape in the cell's editor puts the cell back; the next Escape has nothing to ask.
        {"Escape", Leaving::Not, {}, "39", "37"},
        {"Escape", Leaving::Enter, Prompter::Answer::Yes, "40", "40"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.exit) + " " + c.typed);
        env.prompter().clear();
        bool isOpen = false;
        answerDialogs([&](QDialog& dialog) {
            auto& detail = dynamic_cast<Screen3SourceDialog&>(dialog);
            detail.show();
            detail.srcdet->setFocus();
            for (const bool isBackward : {false, true}) {
                const QList<QWidget*> chain = focusChain(&detail, isBackward, PastGrids::ByTab);
                EXPECT_EQ(chain, (QList<QWidget*>{detail.srcdet, detail.bdone, detail.srcdet}));
            }
            typeInCell(detail.srcdet, detail.srcdet->model()->index(1, 1), c.typed, c.leaving);
            if (c.answer) {
                env.prompter().queueAnswer(*c.answer);
            }
            isOpen = leaveBy(&detail, c.exit);
            if (isOpen) {
                env.prompter().queueAnswer(Prompter::Answer::No);
                detail.close();
            }
        });
        form.bsrcdetailClick();
        installModalHandler({});
        EXPECT_EQ(env.prompter().texts().value(0),
                  c.answer ? "Screen Model, Source Detail (run K1) has changes that are not saved. Save them?" : "");
        EXPECT_EQ(isOpen, c.answer == Prompter::Answer::Cancel);
        EXPECT_EQ(form.values().sourceValue("ht"), c.stored);
    }
}

TEST_F(ScreenWindowTest, OptionRulesKeepTheChoicesConsistent)
{
    Screen3Window form(state, nullptr);
    form.box("csourcetype")->setCurrentText("POINT");
    form.check("rbfumigation")->click();
    form.check("rbsfumigation")->click();
    EXPECT_TRUE(form.edit("edshordist")->isEnabled());
    form.check("rburban")->click();
    EXPECT_FALSE(form.check("rbfumigation")->isChecked());
    EXPECT_FALSE(form.edit("edshordist")->isEnabled());

    form.check("rburban")->click();
    form.check("rbfumigation")->click();
    form.box("csourcetype")->setCurrentIndex(form.box("csourcetype")->findText("VOLUME"));
    EXPECT_FALSE(form.check("rbfumigation")->isChecked());

    form.check("rbspecmet")->click();
    EXPECT_FALSE(form.check("rbfull")->isChecked());
    EXPECT_TRUE(form.box("cbstab")->isEnabled());
    form.check("rbfull")->click();
    EXPECT_FALSE(form.check("rbspecmet")->isChecked());
    EXPECT_FALSE(form.edit("edwind")->isEnabled());

    form.check("rbbuild")->click();
    form.check("rbschulman")->click();
    EXPECT_FALSE(form.check("rbbuild")->isChecked());
    EXPECT_TRUE(form.edit("edstl")->isEnabled());
}

TEST_F(ScreenWindowTest, ReceptorListEntry)
{
    Screen3ReceptorEditor list(state.projectDir + "/runs", "discrec.csv", nullptr);
    EXPECT_EQ(list.datagrid->rowCount(), 12);
    list.datagrid->item(1, 0)->setText("500");
    list.datagrid->item(1, 1)->setText("1.5");
    list.datagrid->setCurrentCell(11, 0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(list.datagrid, &enter);
    EXPECT_EQ(list.datagrid->rowCount(), 13);
    list.datagrid->setCurrentCell(3, 0);
    QCoreApplication::sendEvent(list.datagrid, &enter);
    EXPECT_EQ(list.datagrid->rowCount(), 13);
    list.bsaveClick();
    EXPECT_EQ(readAll(runs("discrec.csv")), receptorList({"500,1.5"}, 11));

    env.prompter().queueAnswer(Prompter::Answer::Yes);
    list.bclearClick();
    list.edfile->setText("../elsewhere.txt");
    list.bsaveClick();
    EXPECT_EQ(readAll(runs("elsewhere.csv")), receptorList({}, 12));

    Screen3ReceptorEditor reopened(state.projectDir + "/runs", "discrec.csv", nullptr);
    EXPECT_EQ(reopened.datagrid->rowCount(), 13);
    EXPECT_EQ(reopened.datagrid->item(1, 1)->text(), "1.5");

    // Another file opened, then saved as the form's own list.
    const QString other = writeFixture(env.filePath("elsewhere/list.csv"), "Dist,Ht\r\n250,4\r\n");
    env.prompter().queueFiles({other});
    reopened.bopenClick();
    EXPECT_EQ(reopened.datagrid->item(0, 0)->text(), "Dist");
    reopened.bsaveClick();
    EXPECT_EQ(readAll(runs("discrec.csv")), "Dist,Ht\r\n250,4\r\n");
    EXPECT_EQ(readAll(other), "Dist,Ht\r\n250,4\r\n");

    // A distance without its height is refused at Save; the file keeps what it held.
    reopened.datagrid->setCurrentCell(1, 0);
    QCoreApplication::sendEvent(reopened.datagrid, &enter);
    reopened.datagrid->setItem(2, 0, new QTableWidgetItem("750"));
    reopened.bsaveClick();
    EXPECT_EQ(env.prompter().lastText(),
              "Receptor Data Entry, row 2: has a distance and no height: SCREEN3 would take the empty one as 0.");
    EXPECT_EQ(readAll(runs("discrec.csv")), "Dist,Ht\r\n250,4\r\n");

    // A refused cell is named by the same row number as the Save's refusal.
    reopened.show();
    const QModelIndex height = reopened.datagrid->model()->index(2, 1);
    reopened.datagrid->setCurrentIndex(height);
    reopened.datagrid->edit(height);
    auto* editor = qobject_cast<QLineEdit*>(reopened.datagrid->indexWidget(height));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "1x");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(env.prompter().lastText().endsWith("Ht of row 2: '1x' is not a valid floating point value"))
        << env.prompter().lastText().toStdString();
}

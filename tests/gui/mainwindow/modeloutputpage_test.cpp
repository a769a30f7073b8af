#include "mainwindow/modeloutputpage.h"

#include "../programfixture.h"

#include "aermodcase.h"
#include "aermodinput/aermodinputwriter.h"
#include "appstate/modelversion.h"
#include "mainwindow/runcontrolpage.h"
#include "publicprograms.h"

#include "common/pagewidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The program with run base "site" open on run 1, an SO2 run of 1-hour, 24-hour and period
// averages that writes a whole input with nothing on its output pages.
class OutputPageTest : public testing::Test, public ProgramFixture
{
protected:
    OutputPageTest()
        : ProgramFixture([](RunBase& base) {
              addRun(base, "    1", "SO2");
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\site.inp', MODEL = 'A21112', "
                          "AVERTIME1 = '1', AVERTIME2 = '24', AVERTIME3 = 'PERIOD', "
                          "MODELOCONC = 1, METFILE = 'met\\day.sfc', WPROFILE = 'met\\day.pfl', "
                          "SSTAT = '14735', SYEAR = '2024', USTAT = '54775', UYEAR = '2024', "
                          "STRTYR = '24', STMON = '1', STDAY = '1', STHOUR = '1', ENDYR = '24', "
                          "ENDMON = '1', ENDDAY = '2', ENDHOUR = '24', GCNAME = 'CAR1', "
                          "GCXINIT = -100, GCXNUM = 3, GCXDELTA = 100, GCYINIT = -100, "
                          "GCYNUM = 3, GCYDELTA = 100, DAYINC = '1'",
                          "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, "
                          "STTEMP, STVEL, STDIA) VALUES ('    1', 'STK1', 'POINT', 0, 0, 0, 30, 1, "
                          "150, 10, 2)"});
          })
    {
        writeShortMet(projectFile("met"), "day");
    }

    // The input Create Input File writes from what the pages show: the lines of the keyword.
    QStringList writtenLines(const QString& keyword)
    {
        EXPECT_TRUE(window->postPendingEdits());
        RunModelVersion runVersion;
        RunInputContext context(runbase(), runVersion);
        context.projectDir = window->projectDir;
        context.runFile = window->Frunfile;
        context.currentRunId = window->currentRunId;
        const WriteRunInputResult written = WriteRunInput(context, false);
        EXPECT_TRUE(written.isWritten) << written.failure.toStdString() << " | "
                                       << env.prompter().texts().join(" | ").toStdString();
        QStringList lines;
        const QString input = QString::fromLatin1(readAll(projectFile("runs/site.inp")));
        for (const QString& line : input.split("\r\n")) {
            if (line.startsWith("   " + keyword + ' ')) {
                lines << line;
            }
        }
        return lines;
    }

    template <typename T>
    T* control(const QString& name)
    {
        T* found = modelOutputPage->findChild<T*>(name);
        if (!found) {
            found = runControlPage->findChild<T*>(name);
        }
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Types the text into the field and leaves it with Enter, as a user does.
    void type(const QString& name, const QString& text)
    {
        QLineEdit* field = control<QLineEdit>(name);
        if (!field) {
            return;
        }
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Picks the item of the drop-down list, as a user does with the mouse; a list without
    // the item has it typed.
    void pick(const QString& name, const QString& item)
    {
        QComboBox* box = control<QComboBox>(name);
        if (!box) {
            return;
        }
        const int index = box->findText(item);
        if (index < 0) {
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(box->lineEdit(), item);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            return;
        }
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

// The same, judged by the public AERMOD.
class OutputPagePublic : public OutputPageTest
{
};

} // namespace

// Each output request of the pages is set and switched off again on its page; the written
// input has its line, and no such line once it is off. An averaging period is cleared as
// its list holds no empty item: by deleting its text.
TEST_F(OutputPageTest, EveryOutputRequestIsSwitchedOffAgainOnItsPage)
{
    struct Case
    {
        const char* control;
        const char* value;   // typed, or picked from the list; empty: a check box
        const char* keyword; // of the line it writes
        const char* line;    // the line written while it is set
        const char* offLine = nullptr; // the line written once it is off, if any
        const char* valueControl = nullptr; // the file's own value (a threshold), typed with it
        const char* valueText = nullptr;
    };
    const Case kCases[] = {
        {"dbc11", "1ST", "RECTABLE", "   RECTABLE 1 1ST  "},
        {"fmaximvals1", "50", "MAXTABLE", "   MAXTABLE 1     50"},
        {"fmaxfile1", "max1.fil", "MAXIFILE", "   MAXIFILE 1  ALL     10.000 runs/max1.fil", nullptr, "fthr1", "10"},
        {"fplotfil2", "plot2.plt", "PLOTFILE", "   PLOTFILE 24  ALL  1ST runs/plot2.plt"},
        {"fplotfil3", "plot3.plt", "PLOTFILE", "   PLOTFILE PERIOD  ALL    runs/plot3.plt"},
        {"fpostfil1", "post1.pst", "POSTFILE", "   POSTFILE 1  ALL  PLOT runs/post1.pst"},
        {"ftoxxfil1", "toxx1.tox", "TOXXFILE", "   TOXXFILE 1    0.500000 runs/toxx1.tox", nullptr, "fcut1", "0.5"},
        {"frankfil1", "rank1.rnk", "RANKFILE", "   RANKFILE 1    10.000000 runs/rank1.rnk", nullptr, "fnumrank1", "10"},
        {"chkdayt1", "", "DAYTABLE", "   DAYTABLE 1"},
        {"fnoheader", "", "NOHEADER", "   NOHEADER ALL"},
        {"fdmxfl1", "daily.mxd", "MAXDAILY", "   MAXDAILY  runs/daily.mxd"},
        {"fmshrfl1", "byyear.mdy", "MXDYBYYR", "   MXDYBYYR  runs/byyear.mdy"},
        {"feventil", "runs\\site.evt", "EVENTFIL", "   EVENTFIL runs/site.evt"},
        {"fmultfil", "runs\\year1.sav", "MULTYEAR", "   MULTYEAR runs/year1.sav"},
        {"fsummary", "site.sum", "SUMMFILE", "   SUMMFILE runs/site.sum"},
        {"finitfil", "runs\\init.sav", "INITFILE", "   INITFILE runs/init.sav"},
        {"fsavfil", "runs\\site.sav", "SAVEFILE", "   SAVEFILE runs/site.sav    1 "},
        {"dbdbgopt1", "MODEL", "DEBUGOPT", "   DEBUGOPT MODEL  "},
        {"dbdbgopt2", "METEOR", "DEBUGOPT", "   DEBUGOPT METEOR  "},
        {"ferrorfil", "runs\\site.err", "ERRORFIL", "   ERRORFIL runs/site.err"},
        {"favg3", "MONTH", "AVERTIME", "   AVERTIME 1 24 MONTH ", "   AVERTIME 1 24  "},
    };
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(5));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.control);
        const QString value = c.value;
        const auto set = [&](bool on) {
            if (c.valueControl != nullptr) {
                type(c.valueControl, on ? QString(c.valueText) : QString());
            }
            if (auto* box = modelOutputPage->findChild<QCheckBox*>(c.control)) {
                box->setChecked(on);
            } else if (modelOutputPage->findChild<QComboBox*>(c.control)
                       || runControlPage->findChild<QComboBox*>(c.control)) {
                pick(c.control, on ? value : QString());
            } else {
                type(c.control, on ? value : QString());
            }
        };
        set(true);
        EXPECT_EQ(writtenLines(c.keyword), QStringList{c.line});
        set(false);
        EXPECT_EQ(writtenLines(c.keyword), c.offLine ? QStringList{c.offLine} : QStringList());
    }
}

// Each group of the page's fields comes under its heading: the heading's row, then the
// group's first field.
TEST_F(OutputPageTest, GroupsStandUnderTheirHeadings)
{
    const auto headings = [](QWidget* sheet) {
        QStringList found;
        QFormLayout* form = formOfSheet(sheet);
        for (int row = 0; row + 1 < form->rowCount(); ++row) {
            const QLayoutItem* spanning = form->itemAt(row, QFormLayout::SpanningRole);
            const auto* heading = spanning ? qobject_cast<QLabel*>(spanning->widget()) : nullptr;
            const QLayoutItem* next = form->itemAt(row + 1, QFormLayout::LabelRole);
            const auto* label = next ? qobject_cast<QLabel*>(next->widget()) : nullptr;
            if (heading && label && heading->font().bold()) {
                found << heading->text() + " > " + label->text();
            }
        }
        return found;
    };
    const QStringList period = {"Receptor Table Parameters > Rank of Receptor Maxima",
                                "Requested Output Files > Maximum File"};
    EXPECT_EQ(headings(modelOutputPage->ap1), period);
    EXPECT_EQ(headings(modelOutputPage->ap2), period);
    EXPECT_EQ(headings(modelOutputPage->ap3), period);
    EXPECT_EQ(headings(modelOutputPage->aux),
              QStringList({"Specialized Files > Event File", "Restart Files > Innitialization File",
                           "Debug Files > Debug File"}));
}

// A field takes only what its keyword reads: anything else is refused where it is typed, in
// one message naming the page, the sheet, the field and the run, and the run keeps its value.
TEST_F(OutputPageTest, FieldsTakeOnlyWhatTheirKeywordsRead)
{
    selectNode(5);
    const QString page = "Output Specs, ";
    struct Case
    {
        const char* control;
        const char* column;
        const char* typed;
        QString message;
    };
    const Case kCases[] = {
        {"fsavinc", "DAYINC", "ab", page + "Auxiliary Files, Day Increment (run 1): 'ab' is not a valid integer value"},
        {"dbc12", "RECT12", "1XT",
         page + "Averaging Period 1, Rank of Receptor Maxima 2 (run 1): '1XT' is not a rank: FIRST to TENTH, 1ST to "
                "10TH or a number, or a range of them (1-5)"},
        {"dcphv2", "PLTFL2HVL", "TOP",
         page + "Averaging Period 2, High Value (run 1): 'TOP' is not a rank: FIRST to TENTH, 1ST to 10TH or a number"},
        {"fnumrank3", "RANKFL3CUT", "2.5",
         page + "Averaging Period 3, Number of Values (run 1): '2.5' is not a valid integer value"},
        {"dcpstform1", "PSTFL1FST", "BINARY",
         page + "Averaging Period 1, Format (run 1): 'BINARY' is not one of UNFORM, PLOT"},
        {"dcevoption", "EVENTOPT", "ALL", page + "Auxiliary Files, Event Option (run 1): 'ALL' is not one of SOCONT, DETAIL"},
        {"dbdbgopt3", "DBGOPT3", "ALL",
         page + "Auxiliary Files, Debug Option 3 (run 1): 'ALL' is not one of MODEL, PRIME, METEOR, DEPOS, AREA, "
                "PVMRM, OLM, ARM, ARM2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.control);
        QApplication::processEvents(); // the field refused before takes the focus back first
        env.prompter().clear();
        const QVariant before = stored(c.column);
        if (modelOutputPage->findChild<QComboBox*>(c.control)) {
            pick(c.control, c.typed);
        } else {
            type(c.control, c.typed);
        }
        EXPECT_EQ(env.prompter().texts(), QStringList{c.message}) << env.prompter().texts().join('|').toStdString();
        EXPECT_EQ(stored(c.column), before);
        // The user puts the field back before leaving it again.
        auto* box = modelOutputPage->findChild<QComboBox*>(c.control);
        (box ? box->lineEdit() : control<QLineEdit>(c.control))->setText(before.toString());
    }
    // What the keyword reads is taken.
    QApplication::processEvents();
    env.prompter().clear();
    type("dbc12", "2-5");
    type("dcphv2", "2ND");
    EXPECT_TRUE(env.prompter().texts().isEmpty()) << env.prompter().texts().join('|').toStdString();
    EXPECT_EQ(stored("RECT12"), "2-5");
    EXPECT_EQ(stored("PLTFL2HVL"), "2ND");
}

// The debug file goes with its option: cleared, the option writes AERMOD's own file name.
TEST_F(OutputPageTest, AClearedDebugFileLeavesTheDebugLine)
{
    window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(5));
    pick("dbdbgopt1", "MODEL");
    type("fdbgfl1", "runs\\site.dbg");
    EXPECT_EQ(writtenLines("DEBUGOPT"), QStringList{"   DEBUGOPT MODEL  runs/site.dbg   "});
    type("fdbgfl1", "");
    EXPECT_EQ(writtenLines("DEBUGOPT"), QStringList{"   DEBUGOPT MODEL  "});
    pick("dbdbgopt1", "");
    EXPECT_EQ(writtenLines("DEBUGOPT"), QStringList());
}

// The multi-year file the page shows is the one the input names: a stored MULTYEAR (as an
// imported input leaves it) is on the page, and the page's entry is stored there.
TEST_F(OutputPageTest, TheMultiYearFileIsTheOneTheInputNames)
{
    sql("UPDATE cotab SET MULTYEAR = 'runs\\imported.sav'");
    runbase().Cotab().select();
    runbase().runCursor().moveTo(0);
    ASSERT_NE(control<QLineEdit>("fmultfil"), nullptr);
    EXPECT_EQ(control<QLineEdit>("fmultfil")->text(), "runs/imported.sav"); // shown as the program shows paths
    type("fmultfil", "runs\\typed.sav");
    EXPECT_EQ(stored("MULTYEAR"), "runs\\typed.sav");
    EXPECT_EQ(writtenLines("MULTYEAR"), QStringList{"   MULTYEAR runs/typed.sav"});
}


// The multi-year line the page's entry writes is one the public AERMOD takes, over a year of
// meteorology (EPA's Houston 1996 under the public data folder): MULTYEAR needs a whole year.
TEST_F(OutputPagePublic, TheMultiYearLineRunsInTheModel)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    const QStringList files = {"HOUSTON_ADJU.SFC", "HOUSTON_ADJU.PFL"};
    SKIP_WITHOUT_PUBLIC_DATA("aermod-houston", files);
    for (const QString& file : files) {
        ASSERT_TRUE(QFile::copy(publicDataFolder("aermod-houston", files) + '/' + file,
                                projectFile("met/" + file)));
    }
    sql("UPDATE cotab SET METFILE = 'met\\HOUSTON_ADJU.SFC', WPROFILE = 'met\\HOUSTON_ADJU.PFL', "
        "SSTAT = '722430', SYEAR = '1996', USTAT = '3937', UYEAR = '1996', ANEMHGT = 29, "
        "STRTYR = '96', ENDYR = '96', ENDMON = '12', ENDDAY = '31'");
    runbase().Cotab().select();
    runbase().runCursor().moveTo(0);
    type("fmultfil", "runs\\year1.sav");
    ASSERT_EQ(writtenLines("MULTYEAR"), QStringList{"   MULTYEAR runs/year1.sav"});
    const AermodOutcome outcome = runAermod(publicProgramPath("aermod"), window->projectDir,
                                            "runs/site.inp", "runs/site.out");
    EXPECT_TRUE(outcome.isSuccess) << outcome.failureText.toStdString();
}

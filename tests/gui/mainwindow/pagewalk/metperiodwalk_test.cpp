// The simulation period on the Meteorology page as a user types it on a desktop (Xvfb and a
// window manager), with the mouse and the keyboard, the program's own message boxes answered
// with Enter: after each step the page shows what the run base holds, and the input file
// written at the end holds the stored period.

#include "desk.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/runstatuspage.h"
#include "mainwindow/startup.h"
#include "met/meteorologypage.h"
#include "runs/runpage.h"
#include "runs/runstatus.h"
#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kRunId = "    1";

// Run 1 complete for its input file but for what the walk types: a stack, a receptor, and a
// surface file of December 2009 to March 2010 with the period March 2010.
void seedRun(RunBase& base)
{
    addRun(base, kRunId, "SO2");
    QSqlQuery query(base.database());
    for (const char* statement :
         {"UPDATE cotab SET RUNFILE = 'runs\\r1.inp', MODEL = 'A24142', MODELOCONC = 1, MODELODFAULT = 1, "
          "AVERTIME1 = '1', EMIFAC = 1000000, EMILBL = 'G/S', CONLBL = 'MICROGRAM/M3', TERRHGTS = 'ELEV', "
          "GDCFILNAM = 'rec\\r1.dca', METFILE = 'met\\r1.sfc', WPROFILE = 'met\\r1.pfl', SSTAT = '2', "
          "SYEAR = '2009', USTAT = '1', UYEAR = '2009', RECT11 = 'FIRST', STRTYR = '2010', STMON = '3', "
          "STDAY = '1', STHOUR = '1', ENDYR = '2010', ENDMON = '3', ENDDAY = '31', ENDHOUR = '24'",
          "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, STTEMP, STVEL, STDIA) "
          "VALUES ('    1', 'STK1', 'POINT', 0, 0, 0, 30, 1, 400, 10, 2)"}) {
        EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
}

// The program with run base "site" open on run 1.
class PeriodWalk
{
public:
    PeriodWalk()
    {
        const QString databaseDir = env.filePath("brv_Databases");
        QDir().mkpath(databaseDir);
        seedRun(*makeRunBase(databaseDir, "site"));
        writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI", "[LASTUSED]\nDATABASE=site\n");
        window = createApplicationForms();
        window->FormActivate(); // the X server activates the window later, on its own time
        window->ConnecttoDatabase1Click();
        writeFixture(projectFile("met/r1.sfc"),
                     "   42.750N   73.800W          UA_ID:        1  SF_ID:        2  OS_ID:          \r\n"
                     "09 12  1 335  1  -12.5  0.180\r\n"
                     "10  3 31  90 24  -12.5  0.180\r\n");
        writeFixture(projectFile("met/r1.pfl"), "profile\r\n");
        writeFixture(projectFile("rec/r1.dca"), "     500.0       0.0       0.0       0.0\r\n");
    }

    ~PeriodWalk()
    {
        window.reset();
        QDir::setCurrent(oldDir);
    }

    QString projectFile(const QString& relative) const { return window->projectDir + "/" + relative; }

    QStringList stored() const
    {
        QSqlQuery query(window->Runbase->database());
        query.prepare("SELECT STRTYR, STMON, STDAY, STHOUR, ENDYR, ENDMON, ENDDAY, ENDHOUR FROM cotab "
                      "WHERE RUNID = ?");
        query.addBindValue(kRunId);
        QStringList period;
        if (query.exec() && query.next()) {
            for (int i = 0; i < 8; ++i) {
                period << query.value(i).toString();
            }
        }
        return period;
    }

    static QStringList shown()
    {
        QStringList texts;
        for (const QLineEdit* field : meteorologyPage->period) {
            texts << field->text();
        }
        return texts;
    }

    // Clicks the first field, then types each text over the field's own and presses Tab.
    static void typePeriod(int first, const QStringList& texts)
    {
        QTest::mouseClick(meteorologyPage->period[first], Qt::LeftButton);
        for (const QString& text : texts) {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(field, nullptr);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Tab);
        }
    }

    // Leaves for another step of the run-setup tree, with the mouse.
    void goTo(const QString& node)
    {
        Desk::clickNode(window->ctRunSetup, node);
        QTest::qWait(50);
    }

    TestEnvironment env;
    const QString oldDir = QDir::currentPath();
    std::unique_ptr<MainWindow> window;
    Desk desk;
};

} // namespace

TEST(MetPeriodWalk, ThePageShowsWhatTheRunBaseHolds)
{
    PeriodWalk walk;
    ASSERT_TRUE(walk.window->connected) << walk.env.prompter().texts().join(" | ").toStdString();
    const RealPrompter real;
    MainWindow& window = *walk.window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QStringList march = {"2010", "3", "1", "1", "2010", "3", "31", "24"};
    walk.goTo("Meteorology");
    ASSERT_EQ(PeriodWalk::shown(), march);

    // 1. An end year before the start, and another step clicked: refused, Enter, and the page
    //    shows the stored period again.
    PeriodWalk::typePeriod(4, {"2009"});
    walk.goTo("Output Specs");
    ASSERT_EQ(walk.desk.answered.size(), 1) << walk.desk.answered.join(" | ").toStdString();
    EXPECT_TRUE(walk.desk.answered[0].contains("before it starts")) << walk.desk.answered[0].toStdString();
    EXPECT_EQ(walk.stored(), march);
    walk.goTo("Meteorology");
    EXPECT_EQ(PeriodWalk::shown(), march);

    // 2. Backwards to December 2009 with the keyboard, the end year before the end month, and
    //    the status checked: stored as typed, no word said.
    const QStringList december = {"2009", "12", "1", "1", "2009", "12", "31", "24"};
    walk.desk.answered.clear();
    PeriodWalk::typePeriod(0, december);
    walk.goTo("Check Data Status");
    EXPECT_TRUE(walk.desk.answered.isEmpty()) << walk.desk.answered.join(" | ").toStdString();
    EXPECT_EQ(walk.stored(), december);
    EXPECT_EQ(runStatusPage->statusTexts.value(kMeteorologyRow - 1), "Complete");
    walk.goTo("Meteorology");
    EXPECT_EQ(PeriodWalk::shown(), december);

    // 3. An end in April, after the file's: one notice however many fields were left, the
    //    period kept as typed, and the status says what AERMOD would stop at.
    PeriodWalk::typePeriod(4, {"2010", "4", "30"});
    walk.goTo("Check Data Status");
    EXPECT_EQ(walk.desk.answered,
              QStringList{"Surface Met file start and end dates are 09/12/01 1 to 10/03/31 24"});
    EXPECT_EQ(walk.stored(), (QStringList{"2009", "12", "1", "1", "2010", "4", "30", "24"}));
    EXPECT_EQ(runStatusPage->statusTexts.value(kMeteorologyRow - 1), "Incomplete");
    EXPECT_EQ(runStatusPage->statusTexts.value(kCreateInputRow - 1), "Can Not Create Input File");

    // 4. Back within the file, and the input file written: its period is the stored one.
    walk.goTo("Meteorology");
    walk.desk.answered.clear();
    PeriodWalk::typePeriod(5, {"3", "31"});
    walk.goTo("Manage Run");
    walk.desk.choose(runPage->binput, "Create Input File");
    EXPECT_TRUE(walk.desk.answered.isEmpty()) << walk.desk.answered.join(" | ").toStdString();
    EXPECT_EQ(walk.stored(), (QStringList{"2009", "12", "1", "1", "2010", "3", "31", "24"}));
    EXPECT_TRUE(readAll(walk.projectFile("runs/r1.inp")).contains("\r\n   STARTEND 2009 12 01 01 2010 03 31 24\r\n"))
        << runPage->status->toPlainText().toStdString();
    EXPECT_TRUE(walk.desk.pending().isEmpty()) << walk.desk.pending().join(" | ").toStdString();
}

// The run's meteorology page in the running program: it follows the current run however
// it changes, brings chosen met files into the met folder and names them in the run, reads
// the surface file's stations and years, and checks the simulation period. The last test
// walks a new user from an AERMET job to the met files of the run.

#include "met/meteorologypage.h"
#include "met/meteorologypage_core.h"

#include "../programfixture.h"
#include "../runs/programfolder.h"
#include "aermodinput/runinputwriter.h"
#include "appstate/modelversion.h"
#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "met/aermetwindow.h"
#include "met/aermetsubmitpage.h"
#include "met/aermetinputchooser.h"
#include "metjobfixture.h"
#include "metwalk.h"
#include "publicprograms.h"
#include "projectdb/fieldbinding.h"
#include "projectdb/runbase.h"
#include "projectdb/tablecursor.h"
#include "runbasefixture.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kMeteorologyNode = 4;

QString runId(int run)
{
    return QString::number(run).rightJustified(5, ' ');
}

// A surface met file as AERMET writes it, for days of January 2010.
QByteArray surfaceFile(const char* upperAir, const char* surface, const char* onsite, int days)
{
    QByteArray text = QString("   42.750N   73.800W          UA_ID: %1  SF_ID: %2  OS_ID: %3     VERSION: 22112\r\n")
                          .arg(upperAir, 8).arg(surface, 8).arg(onsite, 8).toLatin1();
    for (int day = 1; day <= days; ++day) {
        for (int hour = 1; hour <= 24; ++hour) {
            text += QString("10  1 %1 %2 %3  -12.5  0.180\r\n").arg(day, 2).arg(day, 3).arg(hour, 2).toLatin1();
        }
    }
    return text;
}

// The program with run base "site" open: runs 1 to 3 with met files of their own; run 2 is a
// MULTI base run that has run, so it is locked.
class MetPageTest : public testing::Test, public ProgramFixture
{
protected:
    MetPageTest()
        : ProgramFixture([](RunBase& base) {
              for (int run = 1; run <= 3; ++run) {
                  addRun(base, runId(run), run == 2 ? "MULTI" : "SO2");
              }
              exec(base, {"UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp', "
                          "METFILE = 'met\\r' || trim(RUNID) || '.sfc'",
                          "UPDATE cotab SET LastSuccessfulRun = '2024-05-01 10:00:00' WHERE RUNID = '    2'"});
          })
    {
        page = meteorologyPage.data();
    }

    QString projectDir() const { return window->projectDir; }

    void showMetPage()
    {
        window->ctRunSetup->setCurrentItem(window->ctRunSetup->topLevelItem(kMeteorologyNode));
    }

    QString stored(int run, const QString& column)
    {
        QSqlQuery query(window->Runbase->database());
        query.prepare("SELECT " + column + " FROM cotab WHERE RUNID = ?");
        query.addBindValue(runId(run));
        return query.exec() && query.next() ? query.value(0).toString() : QString("<none>");
    }

    // The messages shown, without questions and file choices.
    QStringList messages()
    {
        QStringList texts;
        for (const ScriptedPrompter::Shown& shown : env.prompter().shown()) {
            if (shown.kind == ScriptedPrompter::Kind::Message) {
                texts << shown.text;
            }
        }
        return texts;
    }

    QLineEdit* edit(const char* name) const { return page->findChild<QLineEdit*>(name); }

    void typePeriod(const QStringList& texts)
    {
        for (int i = 0; i < 8; ++i) {
            page->period[i]->setText(texts[i]);
        }
    }

    MeteorologyPage* page = nullptr;
};

} // namespace

TEST_F(MetPageTest, FollowsTheCurrentRun)
{
    showMetPage();
    // The stored "met\\r1.sfc" is shown as this system names paths.
    EXPECT_EQ(page->fmetfile->text(), "met/r1.sfc");
    window->Runbase->runCursor().moveTo(2);
    EXPECT_EQ(page->fmetfile->text(), "met/r3.sfc");
    clickRunList(1);
    EXPECT_EQ(page->fmetfile->text(), "met/r2.sfc");
    // Run 2 is locked: its fields cannot be typed into.
    EXPECT_TRUE(page->fmetfile->isReadOnly());
    EXPECT_TRUE(edit("fwdcat1")->isReadOnly());

    clickRunList(0);
    EXPECT_FALSE(page->fmetfile->isReadOnly());
    page->fmetfile->setFocus();
    page->fmetfile->setText("met\\typed.sfc");
    QTest::keyClick(page->fmetfile, Qt::Key_Return);
    clickRunList(2);
    EXPECT_EQ(stored(1, "METFILE"), "met\\typed.sfc");

    // A number field refuses text.
    edit("fubase")->setText("ten");
    QTest::keyClick(edit("fubase"), Qt::Key_Return);
    EXPECT_EQ(env.prompter().lastText(),
              "Meteorology, Settings, Profile Base (metres) (run 3): 'ten' is not a valid floating point value");
}

TEST_F(MetPageTest, SelectedSurfaceFileComesIntoTheRun)
{
    showMetPage();
    const QString chosen = writeFixture(env.filePath("elsewhere/day.sfc"), surfaceFile("14735", "94789", "", 2));
    writeFixture(env.filePath("elsewhere/day.pfl"), "profile\r\n");
    env.prompter().queueFiles({chosen});
    page->SelectFileClick();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(readAll(projectDir() + "/met/day.sfc"), readAll(chosen));
    EXPECT_EQ(readAll(projectDir() + "/met/day.pfl"), "profile\r\n");
    EXPECT_EQ(stored(1, "METFILE"), "met\\day.sfc");
    EXPECT_EQ(stored(1, "WPROFILE"), "met\\day.pfl");
    EXPECT_EQ(stored(1, "USTAT"), "14735");
    EXPECT_EQ(stored(1, "SSTAT"), "94789");
    EXPECT_EQ(stored(1, "SYEAR"), "2010");
    EXPECT_EQ(stored(1, "SEYEAR"), "2010");
    EXPECT_EQ(stored(1, "PYEAR"), "");
    EXPECT_EQ(edit("fsstat")->text(), "94789");
    EXPECT_EQ(page->firstStamp, "10  1  1   1  1");
    EXPECT_EQ(page->lastStamp, "10  1  2   2 24");

    // Choosing it again from elsewhere would replace the files other runs use: asked first.
    writeFixture(chosen, surfaceFile("1", "2", "3", 1));
    env.prompter().clear();
    env.prompter().queueFiles({chosen});
    env.prompter().queueAnswer(Prompter::Answer::No);
    page->SelectFileClick();
    EXPECT_EQ(env.prompter().lastText(),
              "The met folder holds day.sfc, day.pfl already; other runs may use it. Replace the files?\nYes copies "
              "the files chosen over them; No keeps them and selects nothing.");
    EXPECT_EQ(env.prompter().defaultAnswerOf("The met folder"), Prompter::Answer::No) << "Enter keeps them";
    EXPECT_EQ(stored(1, "SSTAT"), "94789");

    // A file of the met folder is named, not copied; an onsite id sets the onsite columns.
    writeFixture(projectDir() + "/met/tower.sfc", surfaceFile("14735", "94789", "TOWER1", 1));
    env.prompter().clear();
    env.prompter().queueFiles({projectDir() + "/met/tower.sfc"});
    page->SelectFileClick();
    EXPECT_EQ(stored(1, "WPROFILE"), "met\\tower.pfl");
    EXPECT_EQ(stored(1, "PSTAT"), "TOWER1");
    EXPECT_EQ(stored(1, "PEYEAR"), "2010");

    env.prompter().queueFiles({env.filePath("elsewhere/day.pfl")});
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    page->SelectPFileClick();
    EXPECT_EQ(stored(1, "WPROFILE"), "met\\day.pfl");
    EXPECT_EQ(stored(1, "METFILE"), "met\\tower.sfc");

    // A file of no onsite station clears the run's: no SITEDATA names one its file lacks.
    writeFixture(projectDir() + "/met/plain.sfc", surfaceFile("14735", "94789", "", 1));
    env.prompter().clear();
    env.prompter().queueFiles({projectDir() + "/met/plain.sfc"});
    page->SelectFileClick();
    for (const char* column : {"PSTAT", "PYEAR", "PEYEAR"}) {
        EXPECT_EQ(stored(1, column), "") << column;
    }
    EXPECT_EQ(edit("fsitstat")->text(), "");
}

// The page shows each station's name beside its number, as the input file writes it; a
// surface file of another station leaves that station unnamed, its own station keeps its name.
TEST_F(MetPageTest, StationNamesStayWithTheirStations)
{
    exec(*window->Runbase, {"UPDATE cotab SET USTAT = '14735', USTATNAME = 'ALBANY', SSTAT = '94789', "
                            "SSTATNAME = 'NEW YORK', PSTAT = 'TOWER1', PSTATNAME = 'LOVETT' WHERE RUNID = '    1'"});
    window->Runbase->runCursor().reselect();
    showMetPage();
    EXPECT_EQ(edit("funame")->text(), "ALBANY");
    EXPECT_EQ(edit("fsname")->text(), "NEW YORK");
    EXPECT_EQ(edit("fsitname")->text(), "LOVETT");

    writeFixture(projectDir() + "/met/other.sfc", surfaceFile("14735", "12345", "", 1));
    env.prompter().queueFiles({projectDir() + "/met/other.sfc"});
    page->SelectFileClick();
    EXPECT_EQ(stored(1, "USTATNAME"), "ALBANY");
    EXPECT_EQ(stored(1, "SSTATNAME"), "");
    EXPECT_EQ(stored(1, "PSTATNAME"), "");
    EXPECT_EQ(edit("funame")->text(), "ALBANY");
    EXPECT_EQ(edit("fsname")->text(), "");
}

// A locked run says so on its page, with the way to unlock it; its fields look locked and
// take no keys, and neither Select File brings in a met file (one of another year than the
// locked period would leave a run no input can be made of).
TEST_F(MetPageTest, ALockedRunShowsItsLockAndTakesNoMetFile)
{
    clickRunList(1);
    showMetPage();
    ASSERT_TRUE(window->runLocked);
    const QString notice = window->lockNotice->text();
    EXPECT_TRUE(window->lockNotice->isVisibleTo(window.get()));
    EXPECT_TRUE(notice.startsWith("Run 2 is locked")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("Run Setup > Reset Run unlocks it")) << notice.toStdString();
    QLineEdit* startYear = page->period[0];
    EXPECT_EQ(startYear->palette().color(QPalette::Base), startYear->palette().color(QPalette::Window));
    startYear->setFocus();
    QTest::keyClicks(startYear, "1988");
    QTest::keyClick(startYear, Qt::Key_Return);
    EXPECT_EQ(startYear->text(), "");

    const QString chosen = writeFixture(env.filePath("elsewhere/y88.sfc"), surfaceFile("14735", "94789", "", 1));
    writeFixture(env.filePath("elsewhere/y88.pfl"), "profile\r\n");
    for (QAction* select : {page->SelectFile, page->SelectPFile}) {
        env.prompter().clear();
        env.prompter().queueFiles({chosen});
        select->trigger();
        EXPECT_EQ(messages(), QStringList{notice});
    }
    EXPECT_EQ(stored(2, "METFILE"), "met\\r2.sfc");
    EXPECT_EQ(stored(2, "WPROFILE"), "");
    EXPECT_EQ(stored(2, "SSTAT"), "");
    EXPECT_EQ(stored(2, "STRTYR"), "");
    EXPECT_FALSE(QFileInfo::exists(projectDir() + "/met/y88.sfc"));

    // Another run is not locked, and looks it.
    clickRunList(0);
    EXPECT_FALSE(window->lockNotice->isVisibleTo(window.get()));
    EXPECT_NE(startYear->palette().color(QPalette::Base), startYear->palette().color(QPalette::Window));
}

// EPA's met files have upper-case extensions: they are chosen, copied and paired as they are
// named, and choosing the copy in the met folder keeps its profile twin.
TEST_F(MetPageTest, MetFilesKeepTheLetterCaseOfTheirNames)
{
    showMetPage();
    const QString chosen = writeFixture(env.filePath("elsewhere/HOUSTON_ADJU.SFC"), surfaceFile("3937", "722430", "", 2));
    writeFixture(env.filePath("elsewhere/HOUSTON_ADJU.PFL"), "profile\r\n");
    env.prompter().queueFiles({chosen});
    page->SelectFileClick();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(readAll(projectDir() + "/met/HOUSTON_ADJU.PFL"), "profile\r\n");
    EXPECT_EQ(stored(1, "METFILE"), "met\\HOUSTON_ADJU.SFC");
    EXPECT_EQ(stored(1, "WPROFILE"), "met\\HOUSTON_ADJU.PFL");
    EXPECT_EQ(stored(1, "SSTAT"), "722430");

    env.prompter().queueFiles({projectDir() + "/met/HOUSTON_ADJU.SFC"});
    page->SelectFileClick();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(stored(1, "WPROFILE"), "met\\HOUSTON_ADJU.PFL");

    // A twin whose extension is in another case than the surface file's is its twin still.
    writeFixture(env.filePath("elsewhere/Site.Sfc"), surfaceFile("1", "2", "", 1));
    writeFixture(env.filePath("elsewhere/Site.pfl"), "site profile\r\n");
    env.prompter().queueFiles({env.filePath("elsewhere/Site.Sfc")});
    page->SelectFileClick();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(stored(1, "METFILE"), "met\\Site.Sfc");
    EXPECT_EQ(stored(1, "WPROFILE"), "met\\Site.pfl");
    EXPECT_EQ(readAll(projectDir() + "/met/Site.pfl"), "site profile\r\n");

    // The page shows the file the run names, not a namesake in another case.
    sql("UPDATE cotab SET METFILE = 'met\\site.sfc' WHERE RUNID = ?", {runId(1)});
    window->Runbase->runCursor().reselect();
    env.prompter().clear();
    int viewers = 0;
    installModalHandler([&viewers](QDialog&) { return ++viewers, 0; });
    page->OpenFileClick();
    EXPECT_EQ(viewers, 0);
    EXPECT_EQ(messages(), QStringList{"File not Found!"});
}

// A period typed on the page: a field refuses what is no whole number where it is typed; the
// period as a whole is checked once it is left, so its fields go in any order; one AERMOD
// cannot run is refused and the page shows the stored period again, which is what the run
// base keeps. One outside the surface file is told once, not once for each field.
class MetPeriodTest : public MetPageTest
{
protected:
    MetPeriodTest()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        showMetPage();
        // A surface file of December 2009 to March 2010: the page reads its second and last lines.
        writeFixture(projectDir() + "/met/r1.sfc",
                     "   42.750N   73.800W          UA_ID:        1  SF_ID:        2  OS_ID:          \r\n"
                     "09 12  1 335  1  -12.5  0.180\r\n"
                     "10  3 31  90 24  -12.5  0.180\r\n");
        storePeriod({"2010", "3", "1", "1", "2010", "3", "31", "24"});
    }

    void storePeriod(const QStringList& values)
    {
        for (int i = 0; i < 8; ++i) {
            sql(QString("UPDATE cotab SET %1 = ? WHERE RUNID = ?").arg(kPeriodColumns[i]), {values[i], runId(1)});
        }
        window->Runbase->Cotab().select();
        window->Runbase->runCursor().reselect();
    }

    // Types into period fields from the first given, each left for the next with Tab as a
    // user does; the focus stays in the period.
    void typeFields(int first, const QStringList& texts)
    {
        for (int i = 0; i < texts.size(); ++i) {
            QLineEdit* field = page->period[first + i];
            field->setFocus(Qt::TabFocusReason);
            field->selectAll();
            QTest::keyClicks(field, texts[i]);
            page->period[(first + i + 1) % 8]->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
    }

    void leavePeriod()
    {
        page->fmetfile->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }

    QStringList shown() const
    {
        QStringList texts;
        for (const QLineEdit* field : page->period) {
            texts << field->text();
        }
        return texts;
    }

    QStringList storedPeriod(int run)
    {
        QStringList values;
        for (const char* column : kPeriodColumns) {
            values << stored(run, column);
        }
        return values;
    }
};

TEST_F(MetPeriodTest, FieldsGoInAnyOrderAndThePeriodIsStoredWhole)
{
    // Backwards to December 2009 field by field: the end year comes before the end month.
    const QStringList december = {"2009", "12", "1", "1", "2009", "12", "31", "24"};
    typeFields(0, december);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    leavePeriod();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(shown(), december);
    clickRunList(2);
    EXPECT_EQ(storedPeriod(1), december);

    // A field refuses letters where they are typed; the field keeps the focus.
    clickRunList(0);
    typeFields(0, {"2o09"});
    EXPECT_EQ(messages(), QStringList{"Meteorology, Meteorology Input, Start Time YY (run 1): '2o09' is not a "
                                      "valid integer value"});
    EXPECT_EQ(window->Runbase->runCursor().value("STRTYR").toString(), "2009");
}

TEST_F(MetPeriodTest, ARefusedPeriodLeavesTheStoredOneOnThePage)
{
    const QStringList march = {"2010", "3", "1", "1", "2010", "3", "31", "24"};
    const QString refusal = "Meteorology, Meteorology Input, Simulation Period (run 1): The simulation period ends "
                            "(09/03/31 24) before it starts (10/03/01 1)\nThe run keeps its stored period.";
    // Left for another field of the page.
    typeFields(4, {"2009"});
    EXPECT_TRUE(messages().isEmpty());
    leavePeriod();
    EXPECT_EQ(messages(), QStringList{refusal});
    EXPECT_EQ(shown(), march);
    EXPECT_EQ(window->Runbase->runCursor().value("ENDYR").toString(), "2010");

    // Left for another run straight from the period: the run base keeps the stored period.
    env.prompter().clear();
    typeFields(4, {"2009"});
    clickRunList(2);
    EXPECT_EQ(messages(), QStringList{refusal});
    EXPECT_EQ(storedPeriod(1), march);
    clickRunList(0);
    EXPECT_EQ(shown(), march);

    // Posted by a command while the focus is still in the period (its menu takes no focus).
    env.prompter().clear();
    typeFields(4, {"2009"});
    ASSERT_TRUE(window->postPendingEdits());
    EXPECT_EQ(messages(), QStringList{refusal});
    EXPECT_EQ(storedPeriod(1), march);
    EXPECT_EQ(shown(), march);
}

// What no period can hold is refused in its field, and a period that cannot be in the one
// message naming the page, the field and the run; nothing refused reaches the run base, not
// even while the message is read (its box takes the focus from the page).
TEST_F(MetPeriodTest, ARefusalIsOneMessageAndNothingOfItIsStored)
{
    const QStringList march = {"2010", "3", "1", "1", "2010", "3", "31", "24"};
    QStringList storedWhileShown;
    env.prompter().onShown = [this, &storedWhileShown](const ScriptedPrompter::Shown&) {
        QPushButton box("OK");
        box.show();
        QApplication::setActiveWindow(&box);
        box.setFocus(Qt::ActiveWindowFocusReason);
        QApplication::processEvents();
        storedWhileShown << storedPeriod(1).join(' ');
        QApplication::setActiveWindow(window.get());
    };
    const QString place = "Meteorology, Meteorology Input, ";
    struct Case
    {
        int first;
        QStringList typed;
        QString message;
    };
    const Case kCases[] = {
        {3, {"x9"}, place + "Start Time HH (run 1): 'x9' is not a valid integer value"},
        {1, {"13"}, place + "Start Time MM (run 1): '13' is not a month: 1 to 12"},
        {6, {"32"}, place + "End Time DD (run 1): '32' is not a day of a month: 1 to 31"},
        {7, {"0"}, place + "End Time HH (run 1): '0' is not an hour: 1 to 24"},
        {1, {"2", "30"},
         place + "Simulation Period (run 1): The simulation period is not a valid date\nThe run keeps its stored period."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed.join(' ').toStdString());
        env.prompter().clear();
        storedWhileShown.clear();
        // The last field is left for another field of the page.
        typeFields(c.first, c.typed.mid(0, c.typed.size() - 1));
        QLineEdit* last = page->period[c.first + c.typed.size() - 1];
        last->setFocus(Qt::TabFocusReason);
        last->selectAll();
        QTest::keyClicks(last, c.typed.last());
        leavePeriod();
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(storedWhileShown, QStringList{march.join(' ')});
        EXPECT_EQ(storedPeriod(1), march);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(window->Runbase->runCursor().value(kPeriodColumns[i]).toString(), march[i]) << i;
        }
        page->binding->show();
        leavePeriod();
    }
    env.prompter().onShown = {};
}

TEST_F(MetPeriodTest, APeriodOutsideTheFileIsToldOnce)
{
    const QString notice = "Surface Met file start and end dates are 09/12/01 1 to 10/03/31 24";
    typeFields(4, {"2010", "4", "30", "24"});
    typeFields(0, {"2010"});
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    leavePeriod();
    EXPECT_EQ(messages(), QStringList{notice});
    EXPECT_EQ(window->Runbase->runCursor().value("ENDMON").toString(), "4") << "the notice keeps it";

    // Every field entered and left again, and the period left: nothing more to tell.
    typeFields(0, {"2010", "3", "1", "1", "2010", "4", "30", "24"});
    leavePeriod();
    QFocusEvent toANotice(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(page->period[6], &toANotice);
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{notice});
    clickRunList(2);
    EXPECT_EQ(messages(), QStringList{notice});
    EXPECT_EQ(stored(1, "ENDMON"), "4");
}

TEST_F(MetPageTest, SimulationPeriodAgainstTheRunsSurfaceFile)
{
    showMetPage();
    writeFixture(projectDir() + "/met/r1.sfc", surfaceFile("1", "2", "", 2));
    writeFixture(projectDir() + "/met/r3.sfc", surfaceFile("1", "2", "", 5));
    typePeriod({"10", "1", "1", "1", "10", "1", "2", ""});
    page->fehhExit(); // the end hour is still empty
    EXPECT_TRUE(messages().isEmpty());

    typePeriod({"10", "1", "1", "1", "10", "1", "3", "24"});
    page->fehhExit();
    EXPECT_EQ(env.prompter().lastText(), "Surface Met file start and end dates are 10/01/01 1 to 10/01/02 24");

    // Run 3's own file holds five days: its stamps are read for it.
    window->Runbase->runCursor().moveTo(2);
    env.prompter().clear();
    typePeriod({"10", "1", "1", "1", "10", "1", "3", "24"});
    page->fehhExit();
    EXPECT_TRUE(messages().isEmpty()) << env.prompter().lastText().toStdString();
    typePeriod({"10", "1", "1", "0", "10", "1", "3", "24"});
    page->fehhExit();
    EXPECT_EQ(env.prompter().lastText(), "Hours must be between 1 and 24");

    page->fmetfile->setText("met\\none.sfc");
    typePeriod({"10", "1", "1", "1", "10", "1", "3", "24"});
    page->fehhExit();
    EXPECT_EQ(env.prompter().lastText(), "Specified Met file not found");

    page->OpenPFileClick(); // no profile named: nothing
    env.prompter().clear();
    QFile::remove(projectDir() + "/met/r3.sfc");
    page->OpenFileClick();
    EXPECT_EQ(env.prompter().lastText(), "File not Found!");
}

TEST_F(MetPageTest, AFailedCopyLeavesTheRunsFilesAsTheyWere)
{
    showMetPage();
    // The surface file comes, its profile twin is missing: the run keeps its pair.
    const QString chosen = writeFixture(env.filePath("elsewhere/day.sfc"), surfaceFile("14735", "94789", "", 2));
    env.prompter().queueFiles({chosen});
    page->SelectFileClick();
    EXPECT_EQ(messages(), QStringList({"Could not transfer the pfl file"}));
    EXPECT_EQ(stored(1, "METFILE"), "met\\r1.sfc");
    EXPECT_EQ(stored(1, "WPROFILE"), "");
    EXPECT_EQ(stored(1, "SSTAT"), "");

    env.prompter().clear();
    env.prompter().queueFiles({env.filePath("elsewhere/none.pfl")});
    page->SelectPFileClick();
    EXPECT_EQ(messages(), QStringList({"Could not transfer the pfl file"}));
    EXPECT_EQ(stored(1, "WPROFILE"), "");
}

TEST_F(MetPageTest, YearsKeepTheirFourDigits)
{
    sql("UPDATE cotab SET STRTYR = '2024', ENDYR = '2024' WHERE RUNID = ?", {runId(1)});
    window->Runbase->Cotab().select();
    showMetPage();
    EXPECT_EQ(edit("fstyy")->text(), "2024");
    // Showing the page and changing run writes nothing back.
    clickRunList(2);
    EXPECT_EQ(stored(1, "STRTYR"), "2024");
    EXPECT_EQ(stored(1, "ENDYR"), "2024");

    clickRunList(0);
    edit("feyy")->setFocus();
    edit("feyy")->selectAll();
    QTest::keyClicks(edit("feyy"), "2025");
    QTest::keyClick(edit("feyy"), Qt::Key_Return);
    EXPECT_EQ(edit("feyy")->text(), "2025");
    clickRunList(2);
    EXPECT_EQ(stored(1, "ENDYR"), "2025");
    EXPECT_EQ(stored(1, "STRTYR"), "2024");
}

// Every field of the page entered and left as shown, then a run change: the run's row is
// as it was, to the last column.
TEST_F(MetPageTest, FieldsLeftAsShownWriteNothing)
{
    sql("UPDATE cotab SET STRTYR = '2024', STMON = '1', STDAY = '1', STHOUR = '1', ENDYR = '2024', "
        "ENDMON = '12', ENDDAY = '31', ENDHOUR = '24', ANEMHGT = '10.50', WINDCAT1 = '1.54', "
        "WINDCAT2 = '3.09', WINDCAT3 = '5.14', WINDCAT4 = '8.23', WINDCAT5 = '10.8', SSTAT = '14735', "
        "SYEAR = '2024' WHERE RUNID = ?",
        {runId(1)});
    window->Runbase->Cotab().select();
    const auto row = [this] {
        QSqlQuery query(window->Runbase->database());
        query.prepare("SELECT * FROM cotab WHERE RUNID = ?");
        query.addBindValue(runId(1));
        QStringList values;
        if (query.exec() && query.next()) {
            for (int i = 0; i < query.record().count(); ++i) {
                values << query.record().fieldName(i) + "=" + query.value(i).toString();
            }
        }
        return values;
    };
    const QStringList before = row();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    showMetPage();
    const QList<QLineEdit*> fields = page->findChildren<QLineEdit*>();
    ASSERT_GT(fields.size(), 20);
    for (QLineEdit* field : fields) {
        if (field->isVisibleTo(page) && field->isEnabled()) {
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClick(field, Qt::Key_End);
        }
    }
    fields.front()->setFocus(Qt::TabFocusReason);
    clickRunList(2);
    EXPECT_EQ(row(), before);
}

namespace {

// The met page walk with the public AERMET when this machine has it, else its stand-in; the
// public AERMOD, when present, runs on the met files the run then names.
class MetPagePublic : public MetPageTest
{
protected:
    // Run 1 as the README's walk leaves it: one stack, a period in January 2010. It keeps
    // AERMOD's own wind speed categories: AERMOD 24142 built with its bounds checked stops on
    // every WINDCATS line (it looks at the category before the first).
    void seedRunForAermod()
    {
        sql("UPDATE cotab SET MODEL = 'A24142', AVERTIME1 = '1', RUNFILE = 'runs\\r1.inp', STRTYR = '10', "
            "STMON = '1', STDAY = '1', STHOUR = '1', ENDYR = '10', ENDMON = '1', ENDDAY = '2', ENDHOUR = '24', "
            "ANEMHGT = 85, WINDCAT1 = 0 WHERE RUNID = ?",
            {runId(1)});
        sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, STTEMP, STVEL, STDIA) "
            "VALUES (?, 'STK1', 'POINT', 0, 0, 0, 30, 1, 400, 10, 2)",
            {runId(1)});
        window->Runbase->Cotab().select();
    }

    // The run's meteorology pathway as the AERMOD input writer builds it, in a small deck of
    // fixed control, source, receptor and output pathways; AERMOD's verdict on it.
    ProgramVerdict runAermodOnTheRunsMet()
    {
        RunModelVersion runVersion;
        RunInputContext context(*window->Runbase, runVersion);
        context.projectDir = projectDir();
        context.runFile = "runs\\r1.inp";
        context.currentRunId = runId(1);
        RunInputWriter writer(context);
        const WriteRunInputResult built = writer.buildLines(false);
        EXPECT_TRUE(built.failure.isEmpty()) << built.failure.toStdString();
        const QStringList lines = writer.takeLines();
        const qsizetype first = lines.indexOf("ME STARTING");
        const qsizetype last = lines.indexOf("ME FINISHED");
        EXPECT_GE(first, 0) << lines.join('\n').toStdString();
        const QStringList deck = QStringList{"CO STARTING", "   TITLEONE Met walk", "   MODELOPT CONC FLAT",
                                             "   AVERTIME 1", "   POLLUTID OTHER", "   RUNORNOT RUN",
                                             "CO FINISHED", "SO STARTING",
                                             "   LOCATION STK1 POINT 0.0 0.0 0.0",
                                             "   SRCPARAM STK1 1.0 30.0 400.0 10.0 2.0", "   SRCGROUP ALL",
                                             "SO FINISHED", "RE STARTING", "   DISCCART 500.0 0.0",
                                             "RE FINISHED"}
            + lines.mid(first, last - first + 1)
            + QStringList{"OU STARTING", "   RECTABLE ALLAVE FIRST", "OU FINISHED"};
        writeFixture(projectDir() + "/metwalk.inp", deck.join("\r\n").toLatin1() + "\r\n");
        ProgramStart start;
        start.programDir = QFileInfo(publicProgramPath("aermod")).path();
        start.programName = "aermod";
        start.arguments = {"metwalk.inp", "metwalk.out"};
        start.workingFolder = projectDir();
        ProgramRun run(start);
        return aermodVerdict(run.startAndWait(), projectDir() + "/metwalk.out");
    }

    // A new user's job typed into the AERMET window (with onsite data when asked), run there,
    // its model files handed to run 1 by the met page, and AERMOD run on them.
    void walkFromAermetToAermod(bool withOnsite)
    {
        ProgramFolder programs(env);
        programs.installModel("aermet", "aermet_standin", "aermet");
        window->programDir = programs.path();
        seedRunForAermod();
        const QString mruns = projectDir() + "/mruns";
        ASSERT_TRUE(copyMetData(mruns));

        installModalHandler([this, &mruns, withOnsite](QDialog& dialog) {
            auto& job = dynamic_cast<AermetWindow&>(dialog);
            job.FormShow();
            typeJob(job, {mruns + "/ua14735.fsl", mruns + "/sf14735.ish"});
            defineSectors(job);
            job.savedataClick();
            if (withOnsite) {
                typeOnsite(job, mruns + "/os14735.dat");
            }
            job.ctJob->setCurrentItem(job.ctJob->topLevelItem(1));
            job.createinputClick();
            job.ctJob->setCurrentItem(job.ctJob->topLevelItem(4));
            AermetSubmitPage& submit = *job.submitPage;
            submit.FormShow();
            EXPECT_TRUE(job.job.singleStepMode); // the public AERMET runs the whole file
            submit.prepareretsubmitClick();
            env.prompter().queueAnswer(Prompter::Answer::No);
            submit.intitateretrievalClick();
            EXPECT_TRUE(submit.status->toPlainText().endsWith("AERMET retrieval has completed successfully"))
                << submit.status->toPlainText().toStdString();
            submit.preparemodelsubmitClick();
            submit.producemodelfilesClick();
            EXPECT_TRUE(
                submit.status->toPlainText().endsWith("AERMET model file preparation has completed successfully"))
                << submit.status->toPlainText().toStdString();
            EXPECT_TRUE(readAll(projectDir() + "/mruns/site1.rpt").contains("AERMET FINISHED SUCCESSFULLY"));
            return 0;
        });
        window->t_aermetClick();
        EXPECT_EQ(messages(), QStringList({"File created: " + mruns + "/site1.inp"}));
        EXPECT_TRUE(QFileInfo(projectDir() + "/met/site1.pfl").isFile());

        installModalHandler({});
        showMetPage();
        env.prompter().clear();
        env.prompter().queueFiles({projectDir() + "/met/site1.sfc"});
        page->SelectFileClick();
        EXPECT_EQ(stored(1, "METFILE"), "met\\site1.sfc");
        EXPECT_EQ(stored(1, "WPROFILE"), "met\\site1.pfl");
        EXPECT_EQ(stored(1, "USTAT"), "14735");
        EXPECT_EQ(stored(1, "SSTAT"), "14735");
        EXPECT_EQ(stored(1, "SYEAR"), "2010");
        page->fehhExit();
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

        // The AERMOD stand-in does not read met files: only AERMOD itself can say they serve.
        if (publicProgramPath("aermod").isEmpty()) {
            return;
        }
        const ProgramVerdict aermod = runAermodOnTheRunsMet();
        EXPECT_TRUE(aermod.isSuccess) << aermod.failureText("AERMOD").toStdString()
                                      << readAll(projectDir() + "/metwalk.inp").toStdString();
        EXPECT_FALSE(readAll(projectDir() + "/metwalk.out").contains("2-Digit Year"));
    }

    // EPA's AERMET example run in one step in a folder of its own: stage 1's statements and
    // stage 2's METPREP in one file. A job of the window must give these model files (run in
    // two stages, AERMET rounds the values it hands from stage 1 to stage 2).
    struct ModelFiles
    {
        QByteArray surface;
        QByteArray profile;
    };
    // EPA's example run by the public AERMET in a folder of its own: its two stage files one
    // after the other, or (isOneStep) both in one file, as a job made on the pages runs.
    ModelFiles epaRun(const QString& example, bool isOneStep)
    {
        const QString folder = env.filePath(isOneStep ? "epa-one-step" : "epa-stages");
        QDir().mkpath(folder);
        for (const QString& name : kExampleFiles) {
            QFile::copy(example + "/" + name, folder + "/" + name);
        }
        const QByteArray second = readAll(example + "/EX01_S2.INP");
        writeFixture(folder + "/EX01.INP", readAll(example + "/EX01_S1.INP") + second.mid(second.indexOf("METPREP")));
        for (const QString& input : isOneStep ? QStringList{"EX01.INP"} : QStringList{"EX01_S1.INP", "EX01_S2.INP"}) {
            ProgramStart start;
            start.programDir = QFileInfo(publicProgramPath("aermet")).path();
            start.programName = "aermet";
            start.arguments = {input};
            start.workingFolder = folder;
            ProgramRun(start).startAndWait();
        }
        EXPECT_TRUE(readAll(folder + "/EX01_S1.RPT").contains("AERMET FINISHED SUCCESSFULLY"));
        return {readAll(folder + "/EX01_MP.SFC"), readAll(folder + "/EX01_MP.PFL")};
    }

    // Run 1 for March 1988 of EPA's example.
    void seedRunForExample()
    {
        seedRunForAermod();
        sql("UPDATE cotab SET STRTYR = '88', STMON = '3', STDAY = '1', STHOUR = '1', ENDYR = '88', ENDMON = '3', "
            "ENDDAY = '4', ENDHOUR = '24', ANEMHGT = 6.1 WHERE RUNID = ?",
            {runId(1)});
        window->Runbase->Cotab().select();
    }

    // The job's model files (surface, profile: in the project folder) run by the public AERMET
    // from the submission page, as EPA's example run by hand in one step or in its two stages
    // made them; the met page takes them with four-digit years and the public AERMOD, when
    // present, runs on them without a two-digit-year warning.
    void runExampleToAermod(const std::function<void(AermetWindow&)>& makeJob, bool isOneStep,
                            const QString& surface, const QString& profile)
    {
        SKIP_WITHOUT_PUBLIC_PROGRAM("aermet");
        SKIP_WITHOUT_PUBLIC_DATA(kExampleFolder, kExampleFiles);
        const QString example = epaExample();
        const ModelFiles epa = epaRun(example, isOneStep);
        ProgramFolder programs(env);
        programs.installModel("aermet", "aermet_standin", "aermet");
        window->programDir = programs.path();
        seedRunForExample();
        installModalHandler([&](QDialog& dialog) {
            auto& job = dynamic_cast<AermetWindow&>(dialog);
            job.FormShow();
            makeJob(job);
            job.ctJob->setCurrentItem(job.ctJob->topLevelItem(4));
            AermetSubmitPage& submit = *job.submitPage;
            submit.FormShow();
            submit.preparemodelsubmitClick();
            submit.producemodelfilesClick();
            EXPECT_TRUE(
                submit.status->toPlainText().endsWith("AERMET model file preparation has completed successfully"))
                << submit.status->toPlainText().toStdString();
            return 0;
        });
        window->t_aermetClick();
        installModalHandler({});
        EXPECT_EQ(readAll(projectDir() + "/" + surface).toStdString(), epa.surface.toStdString());
        EXPECT_EQ(readAll(projectDir() + "/" + profile).toStdString(), epa.profile.toStdString());

        showMetPage();
        env.prompter().clear();
        env.prompter().queueFiles({projectDir() + "/" + surface});
        page->SelectFileClick();
        EXPECT_EQ(stored(1, "USTAT"), "00014735");
        EXPECT_EQ(stored(1, "SSTAT"), "14735");
        for (const char* column : {"SYEAR", "SEYEAR", "UYEAR", "UEYEAR"}) {
            EXPECT_EQ(stored(1, column), "1988") << column;
        }
        if (publicProgramPath("aermod").isEmpty()) {
            return;
        }
        const ProgramVerdict aermod = runAermodOnTheRunsMet();
        EXPECT_TRUE(aermod.isSuccess) << aermod.failureText("AERMOD").toStdString();
        EXPECT_FALSE(readAll(projectDir() + "/metwalk.out").contains("2-Digit Year"));
    }

    // EPA's example under BREVOLAN_EPA_DATA: upper air TD-6201, surface CD-144, Albany, March
    // 1988, and EPA's two stage files.
    const QString kExampleFolder = "aermet-ex01";
    const QStringList kExampleFiles = kEpaExampleFiles;

    QString epaExample()
    {
        return epaAermetExample(publicDataFolder(kExampleFolder, kExampleFiles), env.filePath("epa-example"));
    }
};

} // namespace

TEST_F(MetPagePublic, NewUserRunsAnAermetJobAndAermodRunsOnItsFiles)
{
    walkFromAermetToAermod(false);
}

// EPA's example opened from its two stage files in their own folder: one job, run as its two
// stages, its model files EPA's own where the job names them.
TEST_F(MetPagePublic, EpaExampleFromItsStageFilesToAermod)
{
    runExampleToAermod(
        [this](AermetWindow& job) {
            const QString example = epaExample();
            installModalHandler([this, &example](QDialog& dialog) {
                auto& chooser = dynamic_cast<AermetInputChooser&>(dialog);
                env.prompter().queueFiles({example + "/EX01_S2.INP"});
                env.prompter().queueAnswer(Prompter::Answer::Yes);
                chooser.bbrowseClick();
                return chooser.result();
            });
            job.openrunClick();
            EXPECT_EQ(job.job.jobid.Frunfile, "EX01_S1.INP"); // its stage 1, as brought in
            EXPECT_EQ(job.upperAirPage->eduafile->text(), "14735-88.UA"); // brought in beside it
        },
        false, "mruns/EX01_MP.SFC", "mruns/EX01_MP.PFL");
}

// EPA's example typed into the window from scratch, with the values of EPA's stage files.
TEST_F(MetPagePublic, EpaExampleMadeInTheWindowToAermod)
{
    runExampleToAermod(
        [this](AermetWindow& job) {
            const QString example = epaExample();
            typeEpaExample(job, example);
        },
        true, "met/ex01.sfc", "met/ex01.pfl");
}

// EPA's Houston met, with its upper-case extensions, chosen on the page from the public data
// folder: copied and paired as named, and AERMOD on the input written for it prints what it
// prints on the same deck naming EPA's files where they lie.
TEST_F(MetPagePublic, UpperCaseMetFilesChosenAsNamedRunInAermod)
{
    const QStringList files{"HOUSTON_ADJU.SFC", "HOUSTON_ADJU.PFL"};
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    SKIP_WITHOUT_PUBLIC_DATA("aermod-houston", files);
    const QString data = publicDataFolder("aermod-houston", files);
    seedRunForAermod();
    sql("UPDATE cotab SET STRTYR = '96', ENDYR = '96', ENDDAY = '31', ANEMHGT = 29 WHERE RUNID = ?", {runId(1)});
    window->Runbase->Cotab().select();
    showMetPage();
    env.prompter().queueFiles({data + "/HOUSTON_ADJU.SFC"});
    page->SelectFileClick();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(stored(1, "METFILE"), "met\\HOUSTON_ADJU.SFC");
    EXPECT_EQ(stored(1, "WPROFILE"), "met\\HOUSTON_ADJU.PFL");
    EXPECT_EQ(stored(1, "SSTAT"), "722430");
    EXPECT_EQ(stored(1, "SYEAR"), "1996");

    const ProgramVerdict aermod = runAermodOnTheRunsMet();
    ASSERT_TRUE(aermod.isSuccess) << aermod.failureText("AERMOD").toStdString();
    QByteArray untouched = readAll(projectDir() + "/metwalk.inp");
    untouched.replace("met/HOUSTON_ADJU.", (data + "/HOUSTON_ADJU.").toLatin1());
    writeFixture(projectDir() + "/untouched.inp", untouched);
    ProgramStart start;
    start.programDir = QFileInfo(publicProgramPath("aermod")).path();
    start.programName = "aermod";
    start.arguments = {"untouched.inp", "untouched.out"};
    start.workingFolder = projectDir();
    ASSERT_TRUE(aermodVerdict(ProgramRun(start).startAndWait(), projectDir() + "/untouched.out").isSuccess);
    const auto maxima = [](const QString& output) {
        QStringList lines;
        for (const QString& line : QString::fromLatin1(readAll(output)).split('\n')) {
            if (line.contains(" VALUE IS ")) {
                lines << line;
            }
        }
        return lines;
    };
    const QStringList expected = maxima(projectDir() + "/untouched.out");
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(maxima(projectDir() + "/metwalk.out"), expected);
}

TEST_F(MetPagePublic, OnsiteJobFromAermetToAermod)
{
    walkFromAermetToAermod(true);
    EXPECT_EQ(stored(1, "PSTAT"), "99999");
    EXPECT_EQ(stored(1, "PYEAR"), "2010");
}

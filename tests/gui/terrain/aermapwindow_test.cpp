// The AERMAP job window as a user drives it: the job page through the tree, the datum list,
// the file selectors, saving and retrieving the job, and the submission page from Verify
// Data to the elevations written back, with the terrain program stand-in.

#include "../runs/programfolder.h"
#include "common/filelistbox.h"
#include "common/modal.h"
#include "appstate/workingstate.h"
#include "mapfixture.h"
#include "projectdb/tablecursor.h"
#include "runs/programrun.h"
#include "terrain/aermapfilepicker.h"
#include "terrain/aermapjobpage.h"
#include "terrain/aermapsubmitpage.h"
#include "terrain/aermapwindow.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

class AermapWindowTest : public testing::Test
{
protected:
    AermapWindowTest()
    {
        main.projectDir = project.projectDir;
        main.programDir = programs.path();
        main.currentRunId = kRunId;
        project.runbase->openView(project.runbase->Cotab());
        project.runbase->runCursor().moveTo(0);
        ProgramRun::setWaitLimit(20000);
        window.FormShow();
    }
    ~AermapWindowTest() override
    {
        installModalHandler({});
        ProgramRun::setWaitLimit(0);
    }

    void selectNode(int node) { window.ctJob->setCurrentItem(window.ctJob->topLevelItem(node)); }
    AermapJobPage& page() { return *window.mapjob; }
    AermapSubmitPage& submit() { return *window.msubmitfrm; }
    // The messages shown, file choosers left out.
    QStringList messages()
    {
        QStringList texts;
        for (const ScriptedPrompter::Shown& shown : project.env.prompter().shown()) {
            if (shown.kind != ScriptedPrompter::Kind::FileChoice) {
                texts << shown.text;
            }
        }
        return texts;
    }
    QStringList statusLines() const { return window.msubmitfrm->status->toPlainText().split('\n'); }

    // Types the fixture's job onto the page as a user would.
    void typeJob()
    {
        const AermapJob job = project.demJob();
        AermapJobPage& p = page();
        p.edrunfile->setText("site");
        p.edrunfile->editingFinished();
        p.edname->setText("Site A");
        p.edtitle1->setText(job.mjobid.Title1);
        p.edtitle2->setText(job.mjobid.Title2);
        p.cbterrhgts->setCurrentText("EXTRACT");
        p.edflagpole->setText("1.5");
        p.chkdem->setChecked(true);
        for (const auto& [edit, text] : std::initializer_list<std::pair<QLineEdit*, QString>>{
                 {p.edxmin, "498000"}, {p.edymin, "3998000"}, {p.edzmin, "16"}, {p.edxmax, "503000"},
                 {p.edymax, "4003000"}, {p.edzmax, "16"}, {p.edxuser, "0"}, {p.edyuser, "0"},
                 {p.edxutm, "500000"}, {p.edyutm, "4000000"}, {p.edazone, "16"},
                 {p.eddatadir, job.mfiles.datadir}, {p.edfilelist, job.mfiles.demfiles},
                 {p.edrecgridlist, job.mfiles.grids}, {p.edrecfilelist, job.mfiles.included},
                 {p.edrecout, "site_rec"}, {p.edsrcout, "site_src.txt"}, {p.eddrecelev, "rec.elv"},
                 {p.eddhillht, "hill.dbg"}}) {
            edit->setText(text);
        }
        p.edrecout->editingFinished();
        p.edsrcout->editingFinished();
        p.cbdatatype->setCurrentText("DEM");
        p.cbnada->item(4)->setCheckState(Qt::Checked);
        p.chksources->setChecked(true);
        p.chkbuildings->setChecked(true);
    }

    MapProject project;
    ProgramFolder programs{project.env};
    WorkingState main;
    AermapWindow window{nullptr, main, *project.runbase};
};

} // namespace

TEST_F(AermapWindowTest, AnotherRunBaseGetsItsOwnJobFolder)
{
    const QString other = project.env.filePath("Brevolan/other");
    QDir().mkpath(other);
    main.projectDir = other;
    window.FormShow();
    EXPECT_TRUE(QFileInfo(other + "/mrecs").isDir());
    EXPECT_EQ(window.selectDir, other + "/mrecs");
}

TEST_F(AermapWindowTest, TreeCarriesTheJobThroughTheRecord)
{
    EXPECT_TRUE(QFileInfo(project.projectDir + "/mrecs").isDir());
    EXPECT_EQ(window.selectDir, project.projectDir + "/mrecs");
    EXPECT_EQ(window.pcJob->currentWidget(), window.mapjob);
    typeJob();
    EXPECT_EQ(page().edrunfile->text(), "mrecs/site.inp");
    EXPECT_EQ(page().edrecout->text(), "mrecs/site_rec.out");
    EXPECT_EQ(page().edsrcout->text(), "mrecs/site_src.out");
    selectNode(1);
    EXPECT_EQ(window.pcJob->currentWidget(), window.msubmitfrm);
    EXPECT_EQ(window.job.mjobid.SiteName, "Site A");
    EXPECT_EQ(window.job.domain.nada, 4);
    EXPECT_EQ(window.job.mfiles.grids, project.demJob().mfiles.grids);
    EXPECT_TRUE(window.job.mappc.fulldem);

    // Checking another datum unchecks the first; unchecking it keeps the stored datum.
    page().cbnada->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(page().cbnada->item(4)->checkState(), Qt::Unchecked);
    page().cbnada->item(2)->setCheckState(Qt::Unchecked);
    page().edname->setText("Site B");
    selectNode(0);
    EXPECT_EQ(window.job.domain.nada, 4);
    EXPECT_EQ(page().cbnada->item(4)->checkState(), Qt::Checked);
    EXPECT_EQ(window.job.mjobid.SiteName, "Site B");

    window.job.domain.nada = 9; // from a file: no item checked, nothing indexed past the list
    window.LoadJobForms();
    for (int i = 0; i < page().cbnada->count(); ++i) {
        EXPECT_EQ(page().cbnada->item(i)->checkState(), Qt::Unchecked);
    }
    // The job changed since it was last kept: Clear Data asks first, and No drops it.
    project.env.prompter().queueAnswer(Prompter::Answer::No);
    window.cleardataClick();
    EXPECT_TRUE(page().edrunfile->text().isEmpty());
    EXPECT_EQ(page().cbnada->item(0)->checkState(), Qt::Checked);
    window.savedataClick();
    EXPECT_EQ(messages(), (QStringList{"Save the current Data?", "No data to save. Run file name must be specified."}));
}

TEST_F(AermapWindowTest, SaveRetrieveAndClose)
{
    typeJob();
    window.savedataClick();
    const QString saved = project.projectDir + "/mrecs/site.sav";
    ASSERT_TRUE(QFileInfo(saved).isFile());
    window.cleardataClick();
    project.env.prompter().queueFiles({saved});
    window.retrievedataClick();
    EXPECT_EQ(page().edtitle1->text(), "Hill  study");
    EXPECT_EQ(page().edfilelist->text(), "a.dem,B.DEM");

    writeFixture(project.projectDir + "/mrecs/short.sav", "mjobid\r\n runfile= x\r\n");
    project.env.prompter().queueFiles({project.projectDir + "/mrecs/short.sav"});
    project.env.prompter().queueFiles({project.projectDir + "/mrecs/site.SAV"});
    project.env.prompter().queueFiles({});
    window.retrievedataClick();
    window.retrievedataClick();
    window.retrievedataClick();
    EXPECT_EQ(page().edtitle1->text(), "Hill  study"); // the page keeps what it showed
    const QStringList texts = messages();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith("Error retrieving data "));
    EXPECT_EQ(texts.mid(1), (QStringList{"No saved data were found.", "No file selected"}));

    QFile::remove(saved);
    project.env.prompter().queueAnswer(Prompter::Answer::Yes);
    window.reject();
    EXPECT_EQ(project.env.prompter().lastText(), "Save the current Data?");
    EXPECT_TRUE(QFileInfo(saved).isFile());
}

// Retrieve Saved Data and Clear Data put another job in the place of one changed since it was
// saved, retrieved or cleared only on the user's word: Yes saves it first, No drops it, Cancel
// keeps it and retrieves or clears nothing. A job unchanged goes without a question.
TEST_F(AermapWindowTest, RetrieveAndClearAskBeforeTheyDropAJobNotSaved)
{
    const QString saved = project.projectDir + "/mrecs/site.sav";
    const struct
    {
        const char* command;
        Prompter::Answer answer;
        const char* shown; // Title 1 afterwards
        const char* kept;  // Title 1 in the job file afterwards
    } kCases[] = {
        {"Retrieve Saved Data", Prompter::Answer::Cancel, "Ridge study", "Hill  study"},
        {"Retrieve Saved Data", Prompter::Answer::No, "Hill  study", "Hill  study"},
        {"Retrieve Saved Data", Prompter::Answer::Yes, "Ridge study", "Ridge study"},
        {"Clear Data", Prompter::Answer::Cancel, "Ridge study", "Hill  study"},
        {"Clear Data", Prompter::Answer::No, "", "Hill  study"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(int(c.answer)));
        project.env.prompter().queueAnswer(Prompter::Answer::No);
        window.cleardataClick();
        typeJob();
        window.savedataClick();
        ASSERT_TRUE(readAll(saved).contains("\r\n Title1= Hill  study\r\n"));
        page().edtitle1->setText("Ridge study");
        project.env.prompter().clear();
        project.env.prompter().queueAnswer(c.answer);
        if (QString(c.command) == "Clear Data") {
            window.cleardataClick();
        } else {
            project.env.prompter().queueFiles({saved});
            window.retrievedataClick();
        }
        EXPECT_EQ(messages().value(0), "Save the current Data?");
        EXPECT_EQ(page().edtitle1->text(), c.shown);
        EXPECT_TRUE(readAll(saved).contains((QString("\r\n Title1= ") + c.kept + "\r\n").toLatin1()))
            << readAll(saved).toStdString();
    }
    // Unchanged since it was retrieved: nothing to ask.
    project.env.prompter().clear();
    project.env.prompter().queueFiles({saved});
    window.retrievedataClick();
    window.cleardataClick();
    EXPECT_EQ(messages(), QStringList{});
    EXPECT_TRUE(project.env.prompter().allAnswersUsed());
}

// Closing with Yes keeps what was typed: a job without a run file is named first. Cancel of
// either question keeps the window open with the job; a job holding nothing just closes.
TEST_F(AermapWindowTest, ClosingKeepsWhatWasTyped)
{
    window.show();
    page().edtitle1->setText("Hill study");
    const QString saved = project.projectDir + "/mrecs/hill.sav";
    ScriptedPrompter& prompter = project.env.prompter();
    prompter.queueAnswer(Prompter::Answer::Cancel);
    window.reject();
    EXPECT_TRUE(window.isVisible());
    prompter.queueAnswer(Prompter::Answer::Yes);
    prompter.queueInput(std::nullopt);
    window.reject();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(page().edtitle1->text(), "Hill study");

    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::Yes);
    prompter.queueInput(QString("hill"));
    window.reject();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompter.texts(), (QStringList{"Save the current Data?",
                                             "Save the current Data: The job has no run file name yet. Name "
                                             "it to save the job "
                                             "(mrecs/<name>.sav):"}));
    EXPECT_EQ(page().edrunfile->text(), "mrecs/hill.inp");
    EXPECT_TRUE(readAll(saved).contains("\r\n Title1= Hill study\r\n"));

    window.show();
    window.cleardataClick();
    prompter.clear();
    prompter.queueAnswer(Prompter::Answer::Yes);
    window.reject();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompter.texts(), QStringList{"Save the current Data?"});
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(AermapWindowTest, FileSelectors)
{
    project.addReceptors();
    project.exec("UPDATE cotab SET RGRIDFIL = 'rec\\1reg.reg'");
    project.runbase->openView(project.runbase->Cotab());
    page().eddatadir->setText(project.projectDir + "/terrain");
    QStringList listed;
    installModalHandler([&listed](QDialog& dialog) {
        auto& files = dynamic_cast<AermapFilePicker&>(dialog);
        listed.clear();
        for (int i = 0; i < files.Files->count(); ++i) {
            listed << files.Files->item(i)->text();
        }
        files.bAllClick();
        files.Files->item(0)->setCheckState(Qt::Unchecked);
        files.bDoneClick();
        return dialog.result();
    });
    page().bselfilesClick();
    EXPECT_EQ(listed, (QStringList{"B.DEM", "a.dem"}));
    EXPECT_EQ(page().edfilelist->text(), "a.dem");
    EXPECT_EQ(window.job.mfiles.demfiles, "a.dem");
    page().bselgridsClick();
    EXPECT_EQ(listed, (QStringList{"1reg.reg", "CART1", "POL1"}));
    EXPECT_EQ(window.job.mfiles.grids, "CART1,POL1");
    page().bselincludeClick();
    EXPECT_EQ(listed, QStringList{"extra.inc"});
    EXPECT_EQ(window.job.mfiles.included, "");

    // Closed without Done, a selector keeps the list.
    installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    page().bselnedClick();
    page().edfilelistned->setText("keep.tif");
    page().bselnedClick();
    EXPECT_EQ(window.job.mfiles.nedfiles, "keep.tif");

    project.env.prompter().queueFiles({project.projectDir + "/nad"});
    page().bselnadClick();
    EXPECT_EQ(window.job.mfiles.nadconfl, project.projectDir + "/nad");
}

TEST_F(AermapWindowTest, FromVerifyToTheElevationsOfTheRun)
{
    programs.install("grelton_standin", "Grelton");
    project.addSourcesAndBuildings();
    project.addReceptors();
    project.exec("UPDATE cotab SET FLAGPOLE = 1.5");
    project.runbase->openView(project.runbase->Cotab());
    project.runbase->openView(project.runbase->Build());
    submit().verifydataClick();
    EXPECT_EQ(statusLines().size(), 12); // six lines, each after an empty one
    submit().createinputClick();
    EXPECT_EQ(statusLines().last(), "!! Please correct the above items and try again");

    typeJob();
    selectNode(1);
    submit().verifydataClick();
    EXPECT_EQ(statusLines(), (QStringList{"", "The data is complete for preparing an input file"}));
    submit().createinputClick();
    EXPECT_EQ(statusLines().last(), "File mrecs/site.inp has been created");
    submit().testrunClick();
    EXPECT_EQ(statusLines().mid(2), (QStringList{"", "AERMAP process has been started", "",
                                                 "Output File created: " + project.projectDir + "/mrecs/site.out"}));
    submit().runClick();
    submit().updatesrcClick();
    EXPECT_EQ(statusLines().mid(statusLines().size() - 6),
              (QStringList{"", "", "Processed 6 source records", "", "", "Processed 1 building records"}));
    // The stand-in's surface: z = 100 + x/1000 + y/2000.
    EXPECT_NEAR(project.value("SELECT ZS FROM source WHERE SRCID = 'STK1'").toDouble(), 100 + 500.1 + 2000.1, 0.006);
    EXPECT_NEAR(project.runbase->Build().record(0).value("elevation").toDouble(), 100 + 500.01 + 2000.01, 0.006);

    submit().updaterecClick();
    // The receptor files are updated; the grids, which the AERMOD input gives no elevations,
    // are named after them.
    const QString noElevations =
        " stays without elevations: the run's AERMOD input gives grid receptors none, so AERMOD takes them at 0 m.";
    EXPECT_EQ(statusLines().mid(statusLines().size() - 5),
              (QStringList{"Receptor file has been updated.", "", "Grid CART1 (121 receptors)" + noElevations, "",
                           "Grid POL1 (8 receptors)" + noElevations}));
    EXPECT_EQ(readAll(project.projectDir + "/rec/1dca.dca"), "  500200.0 4000200.0    2600.3    2650.3       1.5\r\n");

    submit().FileListBox1->setCurrentRow(0);
    submit().FileListBox1Click();
    EXPECT_EQ(submit().output->document()->firstBlock().text(), submit().FileListBox1->item(0)->text());
}

// The page's fields take only what AERMAP reads, refused where they are typed in one message
// naming the window, the sheet, the field and the job; a job holding another text anyway is
// neither saved nor written, named the same way.
TEST_F(AermapWindowTest, FieldsTakeOnlyWhatAermapReads)
{
    // A new job is named so until it has its file.
    typeInto(page().edflagpole, "-3", Leaving::Enter);
    EXPECT_EQ(messages(), QStringList({"Aermap, Processing Options, Flagpole Receptors  (m) (job without a file name): "
                                       "'-3' is negative"}));
    page().edflagpole->clear();
    page().edrunfile->setText("site");
    emit page().edrunfile->editingFinished();
    const QString job = " (job mrecs/site.inp): ";
    struct Case
    {
        QLineEdit* edit;
        const char* typed;
        QString message;
    };
    const Case kCases[] = {
        {page().edflagpole, "1.5 m",
         "Aermap, Processing Options, Flagpole Receptors  (m)" + job + "'1.5 m' is not a valid floating point value"},
        {page().edflagpole, "-3", "Aermap, Processing Options, Flagpole Receptors  (m)" + job + "'-3' is negative"},
        {page().edzmax, "61", "Aermap, Domain Specification, Zone (max)" + job + "'61' is not between -60 and 60"},
        {page().cbterrhgts->lineEdit(), "EXTRACTED",
         "Aermap, Processing Options, TERRHGTS" + job + "'EXTRACTED' is not one of EXTRACT, PROVIDED"},
        {page().cbunits->lineEdit(), "ft", "Aermap, Processing Options, Elevation Units" + job
                                               + "'ft' is not one of Feet, Meters"},
        {page().edxmin, "498,000",
         "Aermap, Domain Specification, X MIN" + job + "'498,000' is not a valid floating point value"},
        {page().edlatmax, "35.5N",
         "Aermap, Domain Specification, LAT MAX" + job + "'35.5N' is not a valid floating point value"},
        {page().edzmin, "16S", "Aermap, Domain Specification, Zone (min)" + job + "'16S' is not a valid integer value"},
        {page().edazone, "16.0", "Aermap, Domain Specification, UTM Zone" + job + "'16.0' is not a valid integer value"},
        {page().cbdatatype->lineEdit(), "GeoTIFF",
         "Aermap, Input Files, Data Type" + job + "'GeoTIFF' is not one of NED, DEM"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        project.env.prompter().clear();
        typeInto(c.edit, c.typed, Leaving::Enter);
        EXPECT_EQ(messages(), QStringList({c.message}));
        c.edit->clear();
    }
    // The zones AERMAP reads together: a domain's two, an anchor's beside them.
    const auto typeZone = [this](QLineEdit* edit, const char* zone) {
        project.env.prompter().clear();
        typeInto(edit, zone, Leaving::Enter);
        return messages();
    };
    page().edxmin->setText("498000");
    page().edzmin->setText("16");
    EXPECT_EQ(typeZone(page().edzmax, "18"),
              QStringList({"Aermap, Domain Specification, Zone (max)" + job
                           + "the domain's zones 16 and 18 lie more than one zone apart: AERMAP takes a domain of two "
                             "zones at most"}));
    EXPECT_EQ(typeZone(page().edzmax, "17"), QStringList());
    page().edxuser->setText("0");
    EXPECT_EQ(typeZone(page().edazone, "15"),
              QStringList({"Aermap, Domain Specification, UTM Zone" + job
                           + "'15' is not one of the domain's UTM zones 16 and 17"}));
    EXPECT_EQ(typeZone(page().edazone, "-17"), QStringList()); // its sign marks the southern hemisphere
    for (QLineEdit* edit : {page().edxmin, page().edzmin, page().edzmax, page().edxuser, page().edazone}) {
        edit->clear();
    }

    project.addSourcesAndBuildings();
    project.addReceptors();
    project.runbase->openView(project.runbase->Cotab());
    project.runbase->openView(project.runbase->Build());
    typeJob();
    page().edxmin->setText("498,000");
    project.env.prompter().clear();
    window.savedataClick();
    const QString problem = "Aermap, Domain Specification, X MIN" + job + "'498,000' is not a valid floating point value";
    EXPECT_EQ(messages(), QStringList({problem}));
    EXPECT_FALSE(QFileInfo::exists(project.projectDir + "/mrecs/site.sav"));
    project.env.prompter().clear();
    selectNode(1);
    submit().createinputClick();
    EXPECT_EQ(messages(), QStringList({problem}));
    EXPECT_FALSE(QFileInfo::exists(project.projectDir + "/mrecs/site.inp"));
}

// A field the window fills (File > Clear Data chosen from its menu while the field has the
// focus) holds what the window put there: a text refused in it afterwards, and left again, gives
// way to that, and the job keeps it; never the text the field showed when it took the focus.
TEST_F(AermapWindowTest, ARefusedTextGivesWayToWhatClearDataPutThere)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    typeInto(page().edflagpole, "1.5", Leaving::Not);
    QAction* clear = nullptr;
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == "Clear Data") {
            clear = action;
        }
    }
    ASSERT_NE(clear, nullptr);
    // The flagpole typed is dropped on the user's No.
    project.env.prompter().queueAnswer(Prompter::Answer::No);
    pickAsUser(clear);
    ASSERT_EQ(messages(), QStringList{"Save the current Data?"});
    project.env.prompter().clear();
    // The menu gives the focus back as it closes.
    page().edflagpole->setFocus(Qt::PopupFocusReason);
    settleEvents();
    ASSERT_EQ(page().edflagpole->text(), "");
    QTest::keyClicks(page().edflagpole, "x");
    QTest::keyClick(page().edflagpole, Qt::Key_Tab);
    settleEvents();
    EXPECT_EQ(messages(), QStringList({"Aermap, Processing Options, Flagpole Receptors  (m) (job without a file name): "
                                       "'x' is not a valid floating point value"}));
    QTest::keyClick(page().edflagpole, Qt::Key_Tab);
    settleEvents();
    EXPECT_EQ(page().edflagpole->text(), "");
    window.StoreJobForms();
    EXPECT_EQ(window.job.mappc.flagpole, "");
    EXPECT_EQ(messages().size(), 1);
}

// Paths are shown with '/'; a job read with "mrecs\site.inp" keeps its text when saved again.
TEST_F(AermapWindowTest, PathsAreShownWithSlashes)
{
    window.job = project.demJob();
    window.LoadJobForms();
    EXPECT_EQ(page().edrunfile->text(), "mrecs/site.inp");
    EXPECT_EQ(page().edsrcout->text(), "mrecs/site_src.out");
    window.StoreJobForms();
    EXPECT_EQ(window.job.mjobid.runfile, "mrecs\\site.inp");
    EXPECT_EQ(window.job.ofiles.sourcloc, "mrecs\\site_src.out");
    page().edsrcout->setText("mrecs/other.out");
    window.StoreJobForms();
    EXPECT_EQ(window.job.ofiles.sourcloc, "mrecs/other.out");
}

TEST_F(AermapWindowTest, ImportRun)
{
    project.env.prompter().queueFiles({});
    submit().importrunClick();
    EXPECT_EQ(messages(), QStringList{"No file selected"});
    const QString file = writeFixture(project.projectDir + "/mrecs/old.inp",
                                      "CO STARTING\r\n   TITLEONE  Imported\r\n   DATATYPE NED\r\n"
                                      "   DATAFILE /data/n1.tif\r\nCO FINISHED\r\n");
    project.env.prompter().queueFiles({file});
    submit().importrunClick();
    EXPECT_EQ(statusLines().last(), "File " + file + " has been imported");
    EXPECT_EQ(page().edtitle1->text(), " Imported");
    EXPECT_EQ(page().edfilelistned->text(), "n1.tif");
    EXPECT_EQ(page().eddatadir->text(), "/data");

    // The file's own locations are not imported, and nothing is written for them: a file
    // of the user's in mrecs stays as it was.
    const QByteArray own = "SO LOCATION MINE POINT 1 2 3\r\n";
    const QString mine = writeFixture(project.projectDir + "/mrecs/old_sources.inc", own);
    writeFixture(file, "CO STARTING\r\n   TITLEONE Again\r\nCO FINISHED\r\nSO STARTING\r\n"
                       "   LOCATION S1 POINT 1 2 3\r\nSO FINISHED\r\nRE STARTING\r\n   DISCCART 7 8\r\n"
                       "RE FINISHED\r\n");
    const QStringList before = QDir(project.projectDir + "/mrecs").entryList(QDir::Files);
    project.env.prompter().queueFiles({file});
    submit().importrunClick();
    EXPECT_EQ(statusLines().mid(statusLines().size() - 3),
              (QStringList{"File " + file + " has been imported", "",
                           "The file's own source locations and receptors are not imported: the job "
                           "writes the current run's, as chosen under Specify Run"}));
    EXPECT_EQ(page().edtitle1->text(), "Again");
    EXPECT_EQ(readAll(mine), own);
    EXPECT_EQ(QDir(project.projectDir + "/mrecs").entryList(QDir::Files), before);

    writeFixture(file, "   TITLEONE x\r\n");
    project.env.prompter().queueFiles({file});
    submit().importrunClick();
    EXPECT_EQ(statusLines().last(), "Error importing the file");
    EXPECT_EQ(project.env.prompter().lastText(), "Error in Path Designator at line # 1");
}

// The KML import dialog driven as the user drives it: file chooser, tables, hand edits of the
// model sources and the three buttons against the current run.

#include "facility/kmlimportdialog.h"

#include "appstate/workingstate.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "projectdb/runbase.h"

#include "kmlfixture.h"
#include "plantfixture.h"
#include "runbasefixture.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Padded to five characters like the ids of the run base; messages and file names show it as 12.
constexpr const char* kRunId = "   12";

// Holds no polygon above the vertex limit, so an update with these sources succeeds. They come to
// seven vertex rows, one for each point and five for the rectangle, and to three model sources.
QByteArray siteKml()
{
    const QByteArray sources = kmlPlacemark("STACK", "Point", {{-74.5, 40.0}})
        + kmlPlacemark("YARD", "LinearRing", kmlRectangle({-74.499, 40.0}, 0.0004, 0.0002, false))
        + kmlPlacemark("EAST", "Point", {{-71.9, 40.0}});
    const QByteArray buildings = kmlPlacemark("B1", "LinearRing", kmlRectangle({-74.497, 40.0}, 0.0002, 0.0002, true));
    const QByteArray boundary = kmlPlacemark("FENCE", "LinearRing", kmlRectangle({-74.52, 39.99}, 0.05, 0.03, false));
    return kmlDocument(kmlFolder("EPT", sources) + kmlFolder("BLD", buildings) + kmlFolder("BND", boundary));
}

QString cell(const QTableView* table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// The tests work through the dialog's own buttons and table models. Answers and file choices are
// queued at the prompter before the click that asks for them, and afterwards its texts tell what
// the user was shown.
class KmlImportDialogTest : public testing::Test
{
protected:
    // Only the project folder itself is made here, without the rec and bld folders that the saved
    // files go into.
    void SetUp() override
    {
        runbase = makeRunBase(env.filePath("databases"));
        ASSERT_TRUE(addRun(*runbase, kRunId));
        state.connected = true;
        state.currentRunId = kRunId;
        state.projectDir = env.filePath("project");
        QDir().mkpath(state.projectDir);
        // The dialog goes by the state as it is at each click, not by a copy taken here: a test
        // closes the run base later by changing state.connected.
        form = std::make_unique<KmlImportDialog>(*runbase, state, nullptr);
    }

    // The file must be queued before the click, because the chooser is asked during it.
    void importFile(const QString& path)
    {
        env.prompter().queueFiles({path});
        form->JvHTButton1->click();
    }

    TestEnvironment env;
    std::unique_ptr<RunBase> runbase;
    WorkingState state;
    // Declared last and so destroyed first, while the run base and the state it works with still
    // exist.
    std::unique_ptr<KmlImportDialog> form;
};

} // namespace

TEST_F(KmlImportDialogTest, ImportFillsTheTablesAndTellsOfOtherZones)
{
    const QString path = writeFixture(env.filePath("site.kml"), siteKml());
    importFile(path);
    EXPECT_EQ(form->JvEdit1->text(), path);
    EXPECT_EQ(form->labZone->text(), "UTM zone 18");
    EXPECT_EQ(env.prompter().lastText(),
              "Some vertices lie outside UTM zone 18; every vertex was converted in zone 18.");
    // One row for STACK, five for the ring of YARD with its closing vertex, and one for EAST.
    EXPECT_EQ(form->srclist->model()->rowCount(), 1 + 5 + 1);
    EXPECT_EQ(cell(form->srclist, 1, 0), "PL");
    EXPECT_EQ(cell(form->srclist, 1, 1), "YARD");
    EXPECT_EQ(cell(form->srclist, 5, 2), "5");
    EXPECT_EQ(form->bldlist->model()->rowCount(), 5);
    EXPECT_EQ(form->bndlist->model()->rowCount(), 5);
    // This table starts with the vertex number, where the source table has it in its third column.
    EXPECT_EQ(cell(form->bndlist, 4, 0), "5");
    EXPECT_EQ(cell(form->msrclist, 1, 0), "AREA");
    // Three sources and five spare rows in which the user can type further ones.
    EXPECT_EQ(form->msrclist->model()->rowCount(), 3 + 5);
    EXPECT_EQ(form->msrclist->model()->headerData(9, Qt::Horizontal).toString(), "VERTICES");

    // A second file replaces every table; one that cannot be read changes none.
    const QByteArray pointOnly = kmlDocument(kmlFolder("EPT", kmlPlacemark("ONE", "Point", {{-74.5, 40.0}})));
    importFile(writeFixture(env.filePath("point.kml"), pointOnly));
    EXPECT_EQ(form->srclist->model()->rowCount(), 1);
    // The second file has no BLD folder, and the buildings of the first must not linger beside its
    // sources.
    EXPECT_EQ(form->bldlist->model()->rowCount(), 0);
    EXPECT_EQ(form->msrclist->model()->rowCount(), 1 + 5);
    env.prompter().clear();
    // The elements are left unclosed, so the file fails as XML before any placemark is looked at.
    importFile(writeFixture(env.filePath("broken.kml"), "<kml><Folder>"));
    EXPECT_TRUE(env.prompter().lastText().contains("broken.kml is not a readable KML file"));
    // The table still shows the source of the file before.
    EXPECT_EQ(cell(form->srclist, 0, 1), "ONE");
}

// A file whose placemarks are read in part or not at all names those left, where they lie,
// and the folders the import reads.
TEST_F(KmlImportDialogTest, PlacemarksNotReadAreNamed)
{
    struct Case
    {
        const char* name;
        QByteArray kml;
        QString message; // empty: none
    };
    const QByteArray stack = kmlPlacemark("STACK", "Point", {{-74.5, 40.0}});
    const QByteArray building = kmlPlacemark("B1", "LinearRing", kmlRectangle({-74.497, 40.0}, 0.0002, 0.0002, true));
    const QString reads = ": the import reads only placemarks in folders named EPT (model sources), BLD (buildings) "
                          "and BND (facility boundary). Not read:\n";
    // The opening words depend on what is left: "Nothing was imported" when no placemark could be
    // used, "Some placemarks" when others were. A file without any placemark has nothing to list
    // and gets a message of its own.
    const Case kCases[] = {
        {"other.kml", kmlDocument(kmlPlacemark("LONE", "Point", {{-74.5, 40.0}}) + kmlFolder("Sources", stack)),
         "Nothing was imported from other.kml" + reads + "\"LONE\", in no folder\n\"STACK\", in folder \"Sources\""},
        {"empty.kml", kmlDocument(kmlFolder("EPT", "")), "Nothing was imported: empty.kml holds no placemark coordinates."},
        {"sources.kml", kmlDocument(kmlFolder("Sources", stack) + kmlFolder("EPT", stack)),
         "Some placemarks of sources.kml were not imported" + reads + "\"STACK\", in folder \"Sources\""},
        {"site.kml", kmlDocument(kmlPlacemark("WELL", "Point", {{-74.5, 40.0}}) + kmlFolder("BLD", building)
                                 + kmlFolder("Trees", kmlPlacemark("OAK", "Point", {{-74.5, 40.0}})
                                                      + kmlPlacemark("", "Point", {{-74.5, 40.0}}))),
         "Some placemarks of site.kml were not imported" + reads
             + "\"WELL\", in no folder\n\"OAK\", in folder \"Trees\"\na placemark without a name, in folder \"Trees\""},
        {"all.kml", kmlDocument(kmlFolder("BLD", building) + kmlFolder("EPT", stack)), ""},
        // A placemark after a folder's end lies in no folder.
        {"after.kml", kmlDocument(kmlFolder("BLD", building) + kmlPlacemark("STRAY", "Point", {{-74.5, 40.0}})),
         "Some placemarks of after.kml were not imported" + reads + "\"STRAY\", in no folder"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        env.prompter().clear();
        importFile(writeFixture(env.filePath(c.name), c.kml));
        // The chooser's own text comes first in the list and is cut off. What remains is compared
        // whole, so a file read completely must bring no message at all.
        const QStringList told = env.prompter().texts().mid(1); // after the file chooser
        EXPECT_EQ(told, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

// A placemark that cannot be read is left out whole and named with why; every other one is
// read. A file none of whose placemarks can be read imports nothing and says so.
TEST_F(KmlImportDialogTest, APlacemarkThatCannotBeReadLeavesTheOthersRead)
{
    const QByteArray bad = "<Placemark><name>KBAD</name><Point><coordinates>abc,def</coordinates></Point></Placemark>";
    // A building whose second ring is no ring: none of its rings is read.
    const QByteArray halfRead = "<Placemark><name>B2</name><Polygon><outerBoundaryIs><LinearRing><coordinates>"
        + kmlTuples(kmlRectangle({-74.495, 40.0}, 0.0002, 0.0002, true))
        + "</coordinates></LinearRing></outerBoundaryIs><innerBoundaryIs><LinearRing><coordinates>-74.495"
          "</coordinates></LinearRing></innerBoundaryIs></Polygon></Placemark>";
    const QByteArray stack = kmlPlacemark("STACK", "Point", {{-74.5, 40.0}});
    const QByteArray building = kmlPlacemark("B1", "LinearRing", kmlRectangle({-74.497, 40.0}, 0.0002, 0.0002, true));
    // The message gives the part that failed and the tuple it stands in, so the user can search
    // the file for it.
    const QString badText = "Placemark 'KBAD': the longitude 'abc' of 'abc,def' is not a valid floating point value";
    const QString ringText = "Placemark 'B2': '-74.495' is not a longitude,latitude[,altitude] tuple";
    struct Case
    {
        const char* name;
        QByteArray kml;
        int sourceRows;
        int buildingRows;
        QString message;
    };
    // In partial.kml the five building rows are those of B1 alone; B2 has a sound outer ring,
    // which would make ten if it were kept. In besides.kml both kinds of loss come in one message,
    // the unreadable placemarks first and those in other folders after them.
    const Case kCases[] = {
        {"partial.kml", kmlDocument(kmlFolder("EPT", bad + stack) + kmlFolder("BLD", building + halfRead)), 1, 5,
         "Some placemarks of partial.kml were not imported:\n" + badText + "\n" + ringText},
        {"besides.kml", kmlDocument(kmlFolder("EPT", bad) + kmlFolder("BLD", building) + kmlFolder("Sources", stack)),
         0, 5,
         "Some placemarks of besides.kml were not imported:\n" + badText
             + "\nAlso not read, as the import reads only placemarks in folders named EPT (model sources), BLD "
               "(buildings) and BND (facility boundary):\n\"STACK\", in folder \"Sources\""},
        {"unreadable.kml", kmlDocument(kmlFolder("EPT", bad) + kmlFolder("BLD", halfRead)), 0, 0,
         "Nothing was imported from unreadable.kml:\n" + badText + "\n" + ringText},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Fills every table first. The counts below then show that the second file replaced them,
        // down to empty tables when none of its placemarks can be read.
        importFile(writeFixture(env.filePath("site.kml"), siteKml()));
        env.prompter().clear();
        importFile(writeFixture(env.filePath(c.name), c.kml));
        EXPECT_EQ(env.prompter().texts().mid(1), QStringList{c.message});
        EXPECT_EQ(form->srclist->model()->rowCount(), c.sourceRows);
        EXPECT_EQ(form->bldlist->model()->rowCount(), c.buildingRows);
        // None of the cases has a BND folder, so the fence of site.kml must be gone.
        EXPECT_EQ(form->bndlist->model()->rowCount(), 0);
        // Without a source row there is no cell to look at.
        if (c.sourceRows > 0) {
            EXPECT_EQ(cell(form->srclist, 0, 1), "STACK");
            EXPECT_EQ(form->labZone->text(), "UTM zone 18");
        }
    }
}

TEST_F(KmlImportDialogTest, CancellingTheChooserChangesNothing)
{
    form->JvEdit1->setText("earlier.kml");
    // An empty list is how the prompter plays a chooser that was cancelled.
    env.prompter().queueFiles({});
    form->JvHTButton1->click();
    EXPECT_EQ(form->JvEdit1->text(), "earlier.kml");
    EXPECT_EQ(form->srclist->model()->rowCount(), 0);
}

TEST_F(KmlImportDialogTest, HandEditsOfTheModelSourcesReachTheRun)
{
    importFile(writeFixture(env.filePath("site.kml"), siteKml()));
    QAbstractItemModel* model = form->msrclist->model();
    // Renames STACK before the first update, so the run receives it under the new id.
    ASSERT_TRUE(model->setData(model->index(0, 1), "STACK9", Qt::EditRole));
    // A source typed into a spare row.
    const QStringList typed{"POINT", "NEW", "100.5", "200.5"};
    for (int column = 0; column < typed.size(); ++column) {
        // The imported sources fill rows 0 to 2. Typing into row 4 leaves row 3 empty, and that
        // gap must be passed over without ending the list.
        ASSERT_TRUE(model->setData(model->index(4, column), typed[column], Qt::EditRole));
    }
    env.prompter().clear();
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    form->btupdate_run->click();
    EXPECT_EQ(env.prompter().lastText(), "Source location data has been updated. Add or update the source physical "
                                         "data in the Sources panel.");
    // The three imported sources and the one typed in.
    EXPECT_EQ(countRows(*runbase, "source"), 4);
    QSqlQuery query(runbase->database());
    // Sorted by id, NEW comes before STACK9, and the checks below rely on that order.
    ASSERT_TRUE(query.exec("SELECT SRCID, XS FROM source WHERE SRCID IN ('STACK9', 'NEW') ORDER BY SRCID"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "NEW");
    EXPECT_EQ(query.value(1).toDouble(), 100.5);
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "STACK9");
}

// A model source's number cell takes a number only, refused where typed with its place.
TEST_F(KmlImportDialogTest, ModelSourceCellsNameTheirPlace)
{
    importFile(writeFixture(env.filePath("site.kml"), siteKml()));
    env.prompter().clear();
    QAbstractItemModel* model = form->msrclist->model();
    // Index 1 is the second row, which the message counts as row 2. It holds YARD, an area without
    // an end point, so its XE cell is empty before the entry and must be empty again after the
    // refusal.
    typeInCell(form->msrclist, model->index(1, 4), "abc");
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Import Map, Model Sources, row 2, XE (run 12): 'abc' is not a valid floating point value"});
    EXPECT_EQ(model->index(1, 4).data().toString(), "");
}

// Every column of the model sources takes the rule of the source column it is stored in, the
// type and the id too, and the vertices are numbers; the file's edit takes a rule as well.
TEST_F(KmlImportDialogTest, ModelSourceColumnsTakeTheirRulesFromTheTable)
{
    importFile(writeFixture(env.filePath("site.kml"), siteKml()));
    env.prompter().clear();
    QAbstractItemModel* model = form->msrclist->model();
    // The view hands out its delegate by the base type; the rules can be asked only of the checked
    // one.
    const auto* cells = dynamic_cast<const CheckedCellDelegate*>(form->msrclist->itemDelegate());
    ASSERT_NE(cells, nullptr);
    for (int column = 0; column < model->columnCount(); ++column) {
        EXPECT_TRUE(cells->ruleOf(model->index(0, column)).has_value()) << column;
    }
    // The same 12 characters that the update itself allows for an id.
    EXPECT_EQ(cells->ruleOf(model->index(0, 1))->size, 12);
    EXPECT_TRUE(fieldRuleOf(form->JvEdit1).has_value());
    // One wrong entry for each kind of rule: a word outside the list of types, a text for a
    // number, and a list of numbers with one bad part. For the last one the message names just the
    // x, not the whole entry.
    for (const auto& [column, typed] : {std::pair{0, "STACK"}, std::pair{6, "wide"}, std::pair{9, "1 2 x 4"}}) {
        typeInCell(form->msrclist, model->index(1, column), typed);
    }
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"Import Map, Model Sources, row 2, Src Type (run 12): 'STACK' is not one of POINT, "
                           "POINTCAP, POINTHOR, VOLUME, AREA, AREAPOLY, AREACIRC, OPENPIT, LINE, BUOYLINE",
                           "Import Map, Model Sources, row 2, XLEN (run 12): 'wide' is not a valid floating point "
                           "value",
                           "Import Map, Model Sources, row 2, VERTICES (run 12): 'x' is not a valid floating point "
                           "value: numbers separated by blanks"}));
}

TEST_F(KmlImportDialogTest, ButtonsWriteTheCurrentRunsFilesAndNeedAnOpenRunBase)
{
    importFile(writeFixture(env.filePath("site.kml"), siteKml()));
    env.prompter().clear();
    // Answers the question about creating the boundary file. The rec folder does not exist yet, so
    // saving has to make it.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    form->btsave_boundary->click();
    EXPECT_EQ(readAll(state.projectDir + "/rec/12bnd.bnd").count("\r\n"), 5);
    form->btsave_buildings->click();
    EXPECT_TRUE(readAll(state.projectDir + "/bld/12bld.bls").startsWith("'Building Definition:  bld\\12bld.bls'\r\n"));

    // The run id stays set, so it is the closed run base alone that turns all three buttons away.
    // Each click must give the refusal once and ask nothing.
    state.connected = false;
    env.prompter().clear();
    form->btsave_boundary->click();
    form->btsave_buildings->click();
    form->btupdate_run->click();
    EXPECT_EQ(env.prompter().texts(), QStringList(3, "You need to select a run first"));
    EXPECT_EQ(countRows(*runbase, "source"), 0);
}

// A model source's cell refused is told once and stops "Update Run Data"; mended, one click on
// it updates the run: the refused click leaves nothing behind that would eat the next one.
TEST_F(KmlImportDialogTest, TheMendedUpdateReachesTheRunAtTheFirstClick)
{
    importFile(writeFixture(env.filePath("site.kml"), siteKml()));
    // The test depends on focus passing between the cell's editor and the button, which needs a
    // window that is really shown.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The model sources lie on the last page, and their cells can take typing only while that page
    // is in front.
    form->JvPageControl1->setCurrentIndex(form->JvPageControl1->count() - 1);
    env.prompter().clear();
    QAbstractItemModel* model = form->msrclist->model();
    // The editor stays open with the bad text in it, so it is the click on the button that makes
    // the cell be checked.
    typeInCell(form->msrclist, model->index(0, 2), "abc", Leaving::Not);
    clickWithMessages(form->btupdate_run);
    // One message, not two: the button must not start its update and complain about the same cell
    // again, nor ask its question.
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Import Map, Model Sources, row 1, X (run 12): 'abc' is not a valid floating point value"});
    EXPECT_EQ(countRows(*runbase, "source"), 0);

    // The editor must still have the focus, so that the user can go on typing where the mistake
    // is. In this test the local name hides the helper cell().
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr) << "the refused cell keeps its editor";
    cell->selectAll();
    QTest::keyClicks(cell, "500.5");
    // Queued only now, since the refused click never got as far as asking.
    env.prompter().queueAnswer(Prompter::Answer::Yes);
    // The entry is committed and the update run by this single click; were it swallowed, the
    // source table would still be empty below.
    clickWithMessages(form->btupdate_run);
    EXPECT_EQ(env.prompter().lastText(), "Source location data has been updated. Add or update the source physical "
                                         "data in the Sources panel.");
    EXPECT_EQ(countRows(*runbase, "source"), 3);
    QSqlQuery query(runbase->database());
    ASSERT_TRUE(query.exec("SELECT XS FROM source WHERE SRCID = 'STACK'"));
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(query.value(0).toDouble(), 500.5);
}

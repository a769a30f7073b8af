/*
 * Drives the sources page inside the running program, as a user would, and checks the result in
 * the widgets, in the run base by SQL and in the AERMOD input file written from it. SourcePageTest
 * starts the program with two seeded runs and opens the page. A dialog is worked by a modal
 * handler, which receives the dialog, acts in it and returns its result, so the handler has to be
 * installed before the click that opens the dialog and is removed afterwards. Answers to questions
 * are likewise queued before the action that asks. Rows changed by SQL go past the page, which
 * shows them after the run is selected again or the list is refreshed.
 */
#include "sources/sourcepage.h"

#include "sources/newsourcedialog.h"
#include "sources/particlesizedialog.h"
#include "sources/sourceselectiondialog.h"
#include "sources/emissionfactoreditor.h"
#include "sources/polygonvertexdialog.h"

#include "../programfixture.h"
#include "aermodcase.h"
#include "aermodimport/aermodinputreader.h"
#include "aermodinput/aermodinputwriter.h"
#include "appstate/modelversion.h"
#include "common/rownavigator.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "common/scriptedprompter.h"
#include "facility/plantsourcepicker.h"
#include "facility/plantpicker.h"
#include "facility/plantsgrid.h"
#include "projectdb/fieldrules.h"
#include "projectdb/numbercelldelegate.h"
#include "projectdb/tablecursor.h"
#include "publicprograms.h"
#include "typing.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kSourcesNode = 1;

// Runs 1 and 2 (SO2) with what the input writer needs, and plant PL1.
void seedRuns(RunBase& base)
{
    // The run rows must exist before the UPDATE below can fill them. It builds the file name from
    // the trimmed id, so run 1 gets runs\r1.inp, the name writtenInput uses as well. The plant
    // goes into a second database attached under the name plant.
    addRun(base, "    1", "SO2");
    addRun(base, "    2", "SO2");
    ProgramFixture::exec(
        base, {"UPDATE cotab SET RUNFILE = 'runs\\r' || trim(RUNID) || '.inp', PLANT = 'PL1', "
               "MODEL = 'A23132', AVERTIME1 = '1', METFILE = 'met\\day.sfc', WPROFILE = "
               "'met\\day.pfl', SSTAT = '14735', SYEAR = '2016', USTAT = '54775', UYEAR = '2016', "
               "STRTYR = '16', STMON = '1', STDAY = '1', STHOUR = '1', ENDYR = '16', ENDMON = '12', "
               "ENDDAY = '31', ENDHOUR = '24'",
               "INSERT INTO plant.plant (ID, NAME) VALUES ('PL1', 'Plant 1')"});
}

class SourcePageTest : public testing::Test
{
protected:
    SourcePageTest()
        : program(seedRuns)
    {
        // The prompter belongs to the program's environment; the pointer is borrowed and stays
        // valid as long as the fixture's program member does.
        prompts = &program.env.prompter();
        program.selectNode(kSourcesNode);
    }

    SourcePage& page() { return *sourcePage; }
    // Takes the type's place in the grid counted from 1: count(1) is POINT, count(7) AREACIRC and
    // count(9) LINE. The text is padded, "    1" for one source and four blanks for none.
    QString count(int typeRow) { return page().Sources->item(typeRow - 1, 1)->text(); }

    // Clicks the type's row of the type grid.
    void chooseType(const QString& type)
    {
        // The type has to be one of kSourceTypes, whose order is the order of the grid's rows. The
        // click goes to the viewport because visualItemRect gives its rectangle in viewport
        // coordinates.
        QTableWidget* types = page().Sources;
        const QRect cell = types->visualItemRect(types->item(int(kSourceTypes.indexOf(type)), 0));
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Adds a source of the type shown through the name dialog.
    void addSource(const QString& type, const QString& id, const QString& group = {},
                   bool copy = false)
    {
        chooseType(type);
        // The handler holds references to the arguments of this call, so it is replaced by an
        // empty one before the helper returns. If OK is refused, the dialog's result is still 0
        // and no source is added, which the tests of refused names rely on.
        installModalHandler([&](QDialog& dialog) {
            auto& names = dynamic_cast<NewSourceDialog&>(dialog);
            typeInto(names.srcname, id, Leaving::Not);
            names.groupname->setText(group);
            names.bsrccopy->setChecked(copy);
            clickAsUser(buttonNamed(&names, "OK"));
            return dialog.result();
        });
        page().maddClick();
        installModalHandler({});
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        // Visibility is asked relative to the window, so the check also works while the window
        // itself is not on the screen. A failed ASSERT leaves just this helper, and the calling
        // test goes on.
        ASSERT_TRUE(edit->isVisibleTo(edit->window())) << edit->objectName().toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    void showDetail() { page().JvPageControl1->setCurrentWidget(page().srcdetail); }
    void showList() { page().JvPageControl1->setCurrentWidget(page().srclist); }

    QString stored(const QString& srcId, const QString& column)
    {
        // The column goes into the statement as it stands, so a caller may pass an expression such
        // as MEMISS || SRCGRP to compare several columns at once. The id is escaped by doubling
        // its quotes, and run 1 is fixed. Without a matching row the result is an empty string.
        const QStringList values = program.column(
            QString("SELECT %1 FROM source WHERE RUNID = '    1' AND SRCID = '%2'")
                .arg(column, QString(srcId).replace("'", "''")));
        return values.value(0);
    }

    // Create Input File for run 1, as a particulate run or as its pollutant says: the written
    // input, or the refusal.
    QString writtenInput(bool isParticulate = true)
    {
        // The run's columns name these two met files, so stand-alone short texts are put there
        // first. The columns write the path with a backslash and the files are made with a slash;
        // both have to lead to the same place.
        writeFixture(program.projectFile("met/day.sfc"), "surface\n");
        writeFixture(program.projectFile("met/day.pfl"), "profile\n");
        RunModelVersion runVersion;
        RunInputContext context(program.runbase(), runVersion);
        context.projectDir = program.window->projectDir;
        context.runFile = "runs\\r1.inp";
        // The context is filled by hand with the names seeded for run 1, so the result does not
        // depend on which run the page shows.
        context.currentRunId = "    1";
        context.particulateDecided = isParticulate;
        context.treatAsParticulate = isParticulate;
        const WriteRunInputResult written = WriteRunInput(context, false);
        return written.isWritten ? QString::fromLatin1(readAll(program.projectFile("runs/r1.inp")))
                                 : written.failure;
    }

    ProgramFixture program;
    ScriptedPrompter* prompts = nullptr;
};

struct TypedSource
{
    const char* type;
    const char* id;
    std::vector<std::pair<const char*, const char*>> fields; // column -> text
};

} // namespace

TEST_F(SourcePageTest, TenTypesEnteredThroughThePageReachTheInputFile)
{
    // The fields are typed in the order listed, after the position and height that are the same
    // for the ten sources. Each type gets the columns its detail layout shows, since typing into a
    // hidden field fails in type().
    const std::vector<TypedSource> kSources = {
        {"POINT", "PT1", {{"STDIA", "2.5"}, {"STTEMP", "150"}, {"STVEL", "12"}}},
        {"POINTCAP", "PC1", {{"STDIA", "1.5"}, {"STTEMP", "90"}, {"STVEL", "8"}}},
        {"POINTHOR", "PH1", {{"STDIA", "1"}, {"STTEMP", "80"}, {"STVEL", "6"}}},
        {"VOLUME", "VL1", {{"SYINIT", "3"}, {"SZINIT", "4"}}},
        {"AREA", "AR1", {{"XLEN", "10"}, {"YLEN", "20"}, {"SZINIT", "1"}, {"ROTATION", "15"}}},
        {"AREAPOLY", "AP1", {{"SZINIT", "2"}, {"NVERTS", "4"}}},
        {"AREACIRC", "AC1", {{"SZINIT", "1"}, {"NVERTS", "20"}, {"RADIUS", "10"}}},
        {"OPENPIT", "OP1", {{"XLEN", "30"}, {"YLEN", "40"}, {"ROTATION", "5"}, {"PITVOL", "50000"}}},
        {"LINE", "LN1", {{"STVEL", "5"}, {"SZINIT", "2"}}},
        {"BUOYLINE", "BL1", {{"BLAVGLWID", "10"}, {"BLAVGFPRM", "100"}}},
    };
    for (const TypedSource& source : kSources) {
        SCOPED_TRACE(source.type);
        // The id is typed in lower case with a blank behind it, and the stored id must be the
        // trimmed, upper-case one.
        addSource(source.type, QString(source.id).toLower() + " ");
        ASSERT_TRUE(page().sourceCursor().hasRow());
        ASSERT_EQ(page().sourceCursor().value("SRCID").toString(), source.id);
        showDetail();
        type(page().fxs, "1000");
        type(page().fys, "2000");
        type(page().fzs, "10");
        type(page().fht, "25");
        for (const auto& [column, text] : source.fields) {
            type(page().parameterEdits[column], text);
        }
        if (QString(source.type).endsWith("LINE")) {
            type(page().fxe, "1030");
            type(page().fye, "2040");
        }
        if (QString(source.type) == "BUOYLINE") {
            for (const char* column : {"BLAVGBHGT", "BLAVGBLEN", "BLAVGBWID", "BLAVGBSEP"}) {
                type(page().buildingEdits[column], "12");
            }
        }
        // The corners need the vertex count of 4 typed in the loop above before the dialog opens,
        // because the handler fills four rows of its grid. They form a square with sides of 10 m.
        if (QString(source.type) == "AREAPOLY") {
            installModalHandler([](QDialog& dialog) {
                auto& vertices = dynamic_cast<PolygonVertexDialog&>(dialog);
                dialog.show();
                const char* cells[4][2] = {{"1000", "2000"}, {"1010", "2000"}, {"1010", "2010"},
                                           {"1000", "2010"}};
                for (int row = 0; row < 4; ++row) {
                    for (int column = 0; column < 2; ++column) {
                        vertices.vertgrd->item(row, column)->setText(cells[row][column]);
                    }
                }
                vertices.bsaveClick();
                return dialog.result();
            });
            page().bbvertsClick();
            installModalHandler({});
        }
        // The emission rate comes last, when the sizes, end points and corners it is divided by
        // are in place.
        type(page().femrate, "100");
        showList();
    }
    // Each rate is 100 g/s over the area: 100 / (10 * 20) = 0.5 for the area, 100 / (10 * 10) = 1
    // for the polygon, 100 / (5 * 50) = 0.4 for the line and 100 / (10 * 50) = 0.2 for the buoyant
    // line.
    EXPECT_EQ(stored("AR1", "AEMISS").toDouble(), 0.5);
    EXPECT_EQ(stored("AP1", "AEMISS").toDouble(), 1.0);
    EXPECT_EQ(stored("LN1", "AEMISS").toDouble(), 0.4);
    EXPECT_EQ(stored("BL1", "AEMISS").toDouble(), 0.2);
    EXPECT_EQ(stored("PT1", "AEMISS"), "") << "point sources get no rate per area";
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM source WHERE RUNID = '    1'"), QStringList{"10"});

    // The run is written as its pollutant says, not forced to be particulate. If the writer
    // refuses, the returned text is the refusal, so the start of the file is checked before its
    // lines are.
    const QString input = writtenInput(false);
    ASSERT_TRUE(input.startsWith("**AERMOD Input File")) << input.toStdString();
    for (const TypedSource& source : kSources) {
        SCOPED_TRACE(source.type);
        const QRegularExpression location(QString("   LOCATION %1 +%2 +1000.00 +2000.00").arg(source.id, source.type));
        EXPECT_TRUE(input.contains(location)) << input.toStdString();
        EXPECT_TRUE(input.contains(QRegularExpression(QString("   SRCPARAM %1 ").arg(source.id))));
    }
    EXPECT_TRUE(input.contains(QRegularExpression("   AREAVERT AP1 +1000.00 +2000.00 +1010.00")));
}

TEST_F(SourcePageTest, CountsAndListFollowTheRunWhicheverWayItChanges)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP) VALUES ('    1', 'C1', 'AREACIRC'), "
                "('    1', 'L1', 'LINE'), ('    1', 'L2', 'LINE'), ('    1', 'x', 'point'), "
                "('    2', 'P1', 'POINT')");
    // The rows were inserted behind the page, so the run is left and entered again to make it
    // count them.
    program.clickRunList(1);
    program.clickRunList(0);
    EXPECT_EQ(count(7), "    1");
    EXPECT_EQ(count(9), "    2");
    EXPECT_EQ(count(1), "    ") << "a lower-case type is counted nowhere";
    // No type was clicked here. The list stands on AREACIRC, the first row of the type grid with a
    // count, ahead of LINE two rows further down. After the step to run 2 it stands on that run's
    // POINT source in the same way.
    EXPECT_EQ(program.window->sourceFilter, " srctp = 'AREACIRC'");
    EXPECT_EQ(program.runbase().Stack().rowCount(), 1);

    program.clickNavigator("Next");
    EXPECT_EQ(program.window->currentRunId, "    2");
    EXPECT_EQ(count(1), "    1");
    EXPECT_EQ(count(7), "    ");
    EXPECT_EQ(page().sourceCursor().value("SRCID").toString(), "P1");

    // The third way to change the run, after the run list and the navigator: moving the run cursor
    // itself. The counts must follow without a click.
    program.runbase().runCursor().moveTo(0);
    EXPECT_EQ(count(9), "    2");
    chooseType("LINE");
    // Moves to the second of the two lines, so that a detail page or list that fell back to its
    // first row would show L1 and fail.
    page().sourceCursor().moveTo(1);
    showDetail();
    EXPECT_EQ(page().srcid->text(), "L2");
    EXPECT_TRUE(page().fxe->isVisibleTo(&page()));
    EXPECT_FALSE(page().faemiss->isHidden());
    showList();
    EXPECT_EQ(page().sourceCursor().value("SRCID").toString(), "L2") << "the list keeps the source";
}

// The Hourly Emission File box is the source's own: it shows whether the source shown takes
// its rates from the run's hourly file, a tick or untick there leaves the other sources as
// they are, and the input's HOUREMIS line names exactly the sources ticked.
TEST_F(SourcePageTest, EachSourceTicksItsOwnHourlyEmissionFile)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, MEMISS, STTEMP, STVEL, STDIA) VALUES "
                "('    1', 'P1', 'POINT', 1, 1, 0, 10, 1, 20, 5, 1), ('    1', 'P2', 'POINT', 2, 2, 0, 10, 1, 20, 5, 1), "
                "('    1', 'P3', 'POINT', 3, 3, 0, 10, 1, 20, 5, 1)");
    program.sql("UPDATE cotab SET HOUREMISFL = 'runs\\hour.hfl', INCHRLY = 1, HOUREMISSRC = 'P1 P3' "
                "WHERE RUNID = '    1'");
    // The run row was changed by SQL while the cursor already held it, so it has to be read again
    // before the page can see the new list of hourly sources.
    ASSERT_TRUE(program.runbase().runCursor().reselect());
    // Writes the hourly file anew with records for exactly the ids given, two hours long. It is
    // called before each check of a changed selection, because the file must hold rates for the
    // same sources as are ticked for the input to be written.
    const auto writeRecords = [this](const QStringList& ids) {
        QByteArray records;
        for (const char* hour : {"01", "02"}) {
            for (const QString& id : ids) {
                records += "SO HOUREMIS  16 01 01 " + QByteArray(hour) + ' ' + id.toLatin1() + "  1.0  300.0  5.0\r\n";
            }
        }
        writeFixture(program.projectFile("runs/hour.hfl"), records);
    };
    // Keeps the HOUREMIS lines of the input and joins them with a bar, so a second line, or a
    // missing one, would show in the comparison.
    const auto hourlyLines = [this] {
        return writtenInput(false).split("\r\n").filter(QRegularExpression("^   HOUREMIS ")).join('|');
    };
    chooseType("POINT");
    showDetail();
    const auto showSource = [this](const char* id) {
        ASSERT_TRUE(page().sourceCursor().locate(program.runbase().GetRunSrcId("    1", id)));
        ASSERT_EQ(page().srcid->text(), id);
    };
    // Walks through the three sources and reads the box for each, so it moves the current source
    // and leaves P3 shown. That is why a test selects its source again before it clicks the box.
    const auto ticked = [&] {
        QStringList ids;
        for (const char* id : {"P1", "P2", "P3"}) {
            showSource(id);
            if (page().fhourly->isChecked()) {
                ids << id;
            }
        }
        return ids.join(' ');
    };
    EXPECT_EQ(ticked(), "P1 P3");
    writeRecords({"P1", "P3"});
    EXPECT_EQ(hourlyLines(), "   HOUREMIS runs/hour.hfl P1 P3");

    showSource("P2");
    clickAsUser(page().fhourly);
    EXPECT_EQ(ticked(), "P1 P2 P3");
    showSource("P3");
    clickAsUser(page().fhourly);
    EXPECT_EQ(ticked(), "P1 P2");
    // The run keeps the choice as one text of ids separated by blanks, and P3 is taken out of it
    // without touching the other two.
    EXPECT_EQ(program.stored("HOUREMISSRC").toString(), "P1 P2");
    writeRecords({"P1", "P2"});
    EXPECT_EQ(hourlyLines(), "   HOUREMIS runs/hour.hfl P1 P2");

    // Every source takes the file; one unticked, the others still do.
    program.sql("UPDATE cotab SET HOUREMISSRC = NULL WHERE RUNID = '    1'");
    // With the hourly file in use and no list stored, the three boxes show ticked. Unticking P2
    // therefore has to turn "no list" into the explicit list of the others, or P1 and P3 would
    // lose their tick as well.
    ASSERT_TRUE(program.runbase().runCursor().reselect());
    EXPECT_EQ(ticked(), "P1 P2 P3");
    showSource("P2");
    clickAsUser(page().fhourly);
    EXPECT_EQ(ticked(), "P1 P3");
    // None of them: the input names the file for none.
    for (const char* id : {"P1", "P3"}) {
        // Clearing the last tick has to switch the hourly file off, INCHRLY 0. An empty list alone
        // would not do, because a missing list stands for every source.
        showSource(id);
        clickAsUser(page().fhourly);
    }
    EXPECT_EQ(ticked(), "");
    EXPECT_EQ(program.stored("INCHRLY").toInt(), 0);
    EXPECT_EQ(hourlyLines(), "");
    EXPECT_EQ(prompts->texts(), QStringList{});
}

namespace {

// A deck of three stacks over the short met file whose hourly file gives STK1 and STK3 their
// rates; the file's records are those of the ids given.
QByteArray hourlyDeck(const QString& folder, const QStringList& recordIds)
{
    // Besides returning the deck's text, the function writes the met files and the hourly file
    // into the folder. A caller may call it again just to replace the hourly file.
    writeShortMet(folder + "/met");
    QByteArray records;
    for (int day = 1; day <= 2; ++day) {
        for (int hour = 1; hour <= 24; ++hour) {
            for (const QString& id : recordIds) {
                // Two days of 24 hours give 48 records for each id, ordered by hour and then by
                // id. The id is padded to eight characters.
                records += QString::asprintf("SO HOUREMIS  24 01 %02d %02d %-8s 5.0  420.0  15.0\r\n", day, hour,
                                             id.toLatin1().constData())
                               .toLatin1();
            }
        }
    }
    writeFixture(folder + "/hour.hfl", records);
    QStringList lines = QString::fromLatin1(shortAermodInput()).split("\r\n");
    // The new RUNORNOT line is put inside the same list entry as POLLUTID. The removal that
    // follows looks for an entry consisting of RUNORNOT alone, so it takes out the original line
    // and leaves the moved one. With the two steps swapped the result would be the same, but a
    // separate entry for the new line would be removed too.
    lines.replaceInStrings("   POLLUTID OTHER", "   POLLUTID OTHER\r\n   RUNORNOT RUN");
    lines.removeAll("   RUNORNOT RUN");
    // The extra sources and the hourly line go in front of SRCGROUP ALL, each one place further on
    // so that they keep this order. HOUREMIS names STK1 and STK3 whatever ids the records were
    // written for, which lets a test make the two disagree.
    const qsizetype group = lines.indexOf("   SRCGROUP ALL");
    lines.insert(group, "   LOCATION STK2 POINT 600.0 500.0 0.0");
    lines.insert(group + 1, "   SRCPARAM STK2 10.0 30.0 400.0 15.0 2.0");
    lines.insert(group + 2, "   LOCATION STK3 POINT 700.0 500.0 0.0");
    lines.insert(group + 3, "   SRCPARAM STK3 10.0 30.0 400.0 15.0 2.0");
    lines.insert(group + 4, "   HOUREMIS hour.hfl STK1 STK3");
    return lines.join("\r\n").toLatin1();
}

// The sources AERMOD's source table marks as taking hourly rates ("HOURLY" at the line's end).
QStringList hourlySourcesRead(const QString& output)
{
    QStringList ids;
    // A table row starts with one blank and the source id, followed by an integer and a further
    // value, and has HOURLY as its last word. The multiline option lets the anchors match at each
    // line of the output instead of at its two ends.
    static const QRegularExpression kRow(R"(^ (\S+)\s+\d+\s+\S+\s.*\bHOURLY\s*$)", QRegularExpression::MultilineOption);
    for (auto match = kRow.globalMatch(output); match.hasNext();) {
        ids << match.next().captured(1);
    }
    return ids;
}

} // namespace

// Adds nothing to the fixture; the separate name lets the tests that run the AERMOD program be
// chosen or left out with a gtest filter.
class SourcePagePublic : public SourcePageTest
{
};

// A deck whose hourly file gives two of its three stacks their rates: the Sources page ticks
// those two alone, and AERMOD reads hourly rates for exactly the sources the page shows
// ticked. Unticked on the page, a source the file still gives rates is refused before the
// input is written, as AERMOD would stop at its records.
TEST_F(SourcePagePublic, HourlySourcesOfAnImportedDeckAreTheOnesAermodReads)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    const QString deck = program.env.filePath("deck");
    writeFixture(deck + "/hourly.inp", hourlyDeck(deck, {"STK1", "STK3"}));
    // The run is emptied so that the three stacks of the deck are its only sources after the
    // import.
    program.sql("DELETE FROM source WHERE RUNID = '    1'");
    ASSERT_TRUE(ImportRunInput(program.runbase(), program.window->projectDir, deck + "/hourly.inp", "    1", "A24142"))
        << prompts->texts().join('|').toStdString();
    prompts->clear();
    // The import wrote to the run base behind the page. The run row is read again and the run is
    // left and entered, so that both the hourly settings and the list of sources are fresh.
    ASSERT_TRUE(program.runbase().runCursor().reselect());
    program.clickRunList(1);
    program.clickRunList(0);
    chooseType("POINT");
    showDetail();
    const auto ticked = [this] {
        QStringList ids;
        for (const char* id : {"STK1", "STK2", "STK3"}) {
            EXPECT_TRUE(page().sourceCursor().locate(program.runbase().GetRunSrcId("    1", id)));
            if (page().fhourly->isChecked()) {
                ids << id;
            }
        }
        return ids;
    };
    const auto aermodReads = [this] {
        // Both calls write the same output file. It is removed first so that a run that produced
        // nothing cannot be judged by the output of the one before.
        QFile::remove(program.projectFile("runs/r1.out"));
        RunModelVersion runVersion;
        RunInputContext context(program.runbase(), runVersion);
        context.projectDir = program.window->projectDir;
        context.runFile = "runs\\r1.inp";
        context.currentRunId = "    1";
        context.particulateDecided = true;
        const WriteRunInputResult written = WriteRunInput(context, false);
        EXPECT_TRUE(written.isWritten) << written.failure.toStdString() << prompts->texts().join('|').toStdString();
        const AermodOutcome run =
            runAermod(publicProgramPath("aermod"), program.window->projectDir, "runs/r1.inp", "runs/r1.out");
        EXPECT_TRUE(run.isSuccess) << run.failureText.toStdString();
        return hourlySourcesRead(run.output);
    };
    EXPECT_EQ(ticked(), (QStringList{"STK1", "STK3"}));
    // Compares the page with what AERMOD itself reports in its source table, so a mistake shared
    // by the page and the input writer would still come out.
    EXPECT_EQ(aermodReads(), ticked());

    ASSERT_TRUE(page().sourceCursor().locate(program.runbase().GetRunSrcId("    1", "STK3")));
    clickAsUser(page().fhourly);
    EXPECT_EQ(ticked(), QStringList{"STK1"});
    // The refusals are asked for directly, without writing a file, so this context names no run
    // file.
    RunModelVersion runVersion;
    RunInputContext context(program.runbase(), runVersion);
    context.projectDir = program.window->projectDir;
    context.currentRunId = "    1";
    context.particulateDecided = true;
    EXPECT_EQ(RunInputRefusals(context),
              QStringList{"Sources, STK3, Hourly Emission File (run 1): the hourly emission file runs/hour.hfl holds "
                          "rates for STK3, which AERMOD would read in place of the next source's: tick its Hourly "
                          "Emission File, or take its records out of the file"});
    // Called for its side effect: it rewrites the deck's hourly file with the records of STK1
    // alone, and the returned text is not needed. The project's copy has to be removed before the
    // new one is put in its place, since QFile::copy does not overwrite a file.
    hourlyDeck(deck, {"STK1"});
    ASSERT_TRUE(QFile::remove(program.projectFile("runs/hour.hfl")));
    ASSERT_TRUE(QFile::copy(deck + "/hour.hfl", program.projectFile("runs/hour.hfl")));
    EXPECT_EQ(aermodReads(), ticked());
}

// Either navigator's refresh reads the list again: a row changed or added behind the page
// shows, the current source stays current, and what was typed is posted first.
TEST_F(SourcePageTest, RefreshShowsRowsChangedBehindThePage)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS) VALUES "
                "('    1', 'P1', 'POINT', 1, 1), ('    1', 'P2', 'POINT', 2, 2)");
    chooseType("POINT");
    ASSERT_TRUE(page().sourceCursor().locate(program.runbase().GetRunSrcId("    1", "P2")));
    showDetail();
    type(page().fxs, "7");
    // Changes a column other than the one just typed. The page still shows its old 2.0 until the
    // refresh.
    program.sql("UPDATE source SET YS = 9 WHERE SRCID = 'P2'");
    EXPECT_EQ(page().fys->text(), "2.0");
    QTest::mouseClick(page().navdet->button(RowNavigator::Button::Refresh), Qt::LeftButton);
    EXPECT_EQ(page().srcid->text(), "P2");
    EXPECT_EQ(page().fys->text(), "9.0");
    EXPECT_EQ(page().fxs->text(), "7.0");
    // The typed 7 was stored without writing the page's old YS of 2 back over the 9, so both
    // changes survive.
    EXPECT_EQ(stored("P2", "XS || ' ' || YS"), "7 9");

    showList();
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP) VALUES ('    1', 'P0', 'POINT')");
    program.sql("UPDATE source SET XS = 8 WHERE SRCID = 'P2'");
    // The list still has the two rows it read before; the third one appears with the refresh.
    ASSERT_EQ(program.runbase().Stack().rowCount(), 2);
    QTest::mouseClick(page().navStack->button(RowNavigator::Button::Refresh), Qt::LeftButton);
    EXPECT_EQ(program.runbase().Stack().rowCount(), 3);
    // The current source is checked by its id, because a new row may shift the row numbers. The
    // grid's current row must agree with the cursor as well.
    EXPECT_EQ(page().sourceCursor().value("SRCID").toString(), "P2");
    EXPECT_EQ(page().Stackgrd->currentIndex().row(), page().sourceCursor().row());
    EXPECT_EQ(page().fxs->text(), "8.0");
    EXPECT_TRUE(prompts->texts().isEmpty());
}

// The sources grid and the emission rate field show a rate in fixed notation with its
// column's nine decimals and every digit (12.5 g/s showed "1.25E001", 10 g/s "1.0E001").
TEST_F(SourcePageTest, RatesShowInFixedNotationWithTheirColumnsDecimals)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, MEMISS) VALUES ('    1', 'R1', 'POINT', 0.5), "
                "('    1', 'R2', 'POINT', 12.5), ('    1', 'R3', 'POINT', 1500), ('    1', 'R4', 'POINT', 1e-7), "
                "('    1', 'R5', 'POINT', 10)");
    chooseType("POINT");
    showList();
    QSqlTableModel& sources = program.runbase().Stack();
    ASSERT_EQ(sources.rowCount(), 5);
    // The grid's text is made by its delegate and not held in the model, so the test asks the
    // delegate for it. The ASSERT stops the test if the grid has another kind of delegate, before
    // the pointer is used.
    const auto* cells = dynamic_cast<const NumberCellDelegate*>(page().Stackgrd->itemDelegate());
    ASSERT_NE(cells, nullptr);
    QStringList grid;
    QStringList fields;
    for (int row = 0; row < sources.rowCount(); ++row) {
        grid << cells->cellText(sources.index(row, sources.fieldIndex("MEMISS")));
        // Moving through the grid changes the current source, so the field on the detail page
        // shows the rate of the same row as the cell just read.
        page().Stackgrd->setCurrentIndex(sources.index(row, sources.fieldIndex("SRCID")));
        fields << page().femrate->text();
    }
    // Both places must give the same nine decimals from a hundred-millionth scale up to thousands:
    // 1e-7 shows as 0.000000100 and 1500 as 1500.000000000.
    const QStringList rates{"0.500000000", "12.500000000", "1500.000000000", "0.000000100", "10.000000000"};
    EXPECT_EQ(grid, rates);
    EXPECT_EQ(fields, rates);
    EXPECT_TRUE(prompts->texts().isEmpty());
}

// A number wider than its field shows its leading digits, not its end, and the whole of it in
// the field's tooltip.
TEST_F(SourcePageTest, AFieldShowsTheStartOfItsNumberAndTheWholeInItsTooltip)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, MEMISS) VALUES ('    1', 'R1', 'POINT', 123456789.5), "
                "('    1', 'R2', 'POINT', 100000000)");
    chooseType("POINT");
    QSqlTableModel& sources = program.runbase().Stack();
    ASSERT_EQ(sources.rowCount(), 2);
    showDetail();
    QLineEdit* rate = page().femrate;
    // Makes the field ten digits wide, roughly half of what the 19 characters of these numbers
    // need.
    rate->setFixedWidth(rate->fontMetrics().horizontalAdvance("1234567890"));
    const QStringList whole{"123456789.500000000", "100000000.000000000"};
    for (int row = 0; row < sources.rowCount(); ++row) {
        SCOPED_TRACE(row);
        page().Stackgrd->setCurrentIndex(sources.index(row, sources.fieldIndex("SRCID")));
        EXPECT_EQ(rate->text(), whole[row]);
        // A line edit scrolls to its cursor, and setting a text puts the cursor at the end. At
        // position 0 the leading digits are the ones in view.
        EXPECT_EQ(rate->cursorPosition(), 0);
        EXPECT_EQ(rate->toolTip(), whole[row]);
    }
}

// The name dialog's refusal is of the source being added, not of the one selected on the page.
TEST_F(SourcePageTest, TheNameDialogsRefusalNamesTheNewSource)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, MEMISS) VALUES ('    1', 'STK1', 'POINT', 1)");
    chooseType("POINT");
    ASSERT_EQ(program.runbase().Stack().rowCount(), 1);
    // The name has 14 characters and the page has STK1 selected. The message must speak of a new
    // source and not of STK1.
    addSource("POINT", "ABCDEFGHIJKLMN");
    EXPECT_EQ(prompts->lastText(),
              "Enter Source Name, Source (run 1, new source): 'ABCDEFGHIJKLMN' is longer than 12 characters");
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM source"), QStringList{"1"});
}

TEST_F(SourcePageTest, AddingChecksTheNameAgainstEveryTypeOfTheRun)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, MEMISS, SRCGRP) VALUES "
                "('    1', 'STK', 'POINT', 4.5, 'G1')");
    // The dialog turns "stk" into STK, which the run already holds as a POINT. The check has to
    // look across the types, although the page lists the areas at this moment.
    addSource("AREA", "stk");
    EXPECT_EQ(prompts->lastText(), "This source name exists! Select another name.");
    // Asks for a copy while the list of areas is empty, so there is no current source to copy from
    // and nothing may be added.
    addSource("AREA", "NEW", "G2", true);
    EXPECT_EQ(prompts->lastText(), "Unable to Create the new Source record. Select a source first.");
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM source"), QStringList{"1"});

    addSource("POINT", "COPY", "G2", true);
    // The copy takes the rate of 4.5 from STK, while the group typed in the dialog wins over the
    // G1 of the source copied.
    EXPECT_EQ(stored("COPY", "MEMISS || SRCGRP"), "4.5G2");
    EXPECT_EQ(count(1), "    2");

    addSource("POINT", "two words");
    EXPECT_EQ(prompts->lastText(),
              "Enter Source Name, Source (run 1, new source): Blanks and minus sign are not allowed in source name!");
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM source"), QStringList{"2"});
}

TEST_F(SourcePageTest, DeletingRetypingAndClearingAskFirst)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, SZINIT, XLEN, YLEN, ROTATION, SYINIT) VALUES "
                "('    1', 'A1', 'AREA', 1, 2, 3, 4, 5), ('    1', 'A2', 'AREA', 0, 0, 0, 0, 0), "
                "('    1', 'A''B C 78901', 'AREA', 0, 0, 0, 0, 0), ('    1', 'P1', 'POINT', 0, 0, 0, 0, 0)");
    // Gives each of the four sources a row of factors, so the count in srchour shows whether a
    // deletion took the right child rows along.
    program.sql("INSERT INTO srchour (RUNSRCID) SELECT RUNSRCID FROM source");
    chooseType("AREA");
    ASSERT_EQ(program.runbase().Stack().rowCount(), 3);

    // The source is located before each attempt, so the change is made to A1 and not to whichever
    // row is current after the answer No.
    page().sourceCursor().locate(program.runbase().GetRunSrcId("    1", "A1"));
    prompts->queueAnswer(Prompter::Answer::No);
    page().changetypeClick("POINT");
    EXPECT_EQ(stored("A1", "SRCTP || XLEN"), "AREA2");
    page().sourceCursor().locate(program.runbase().GetRunSrcId("    1", "A1"));
    prompts->queueAnswer(Prompter::Answer::Yes);
    page().changetypeClick("POINT");
    // The type is followed by the five numbers run together: the first four are zeroed and SYINIT
    // keeps its 5.
    EXPECT_EQ(stored("A1", "SRCTP || SZINIT || XLEN || YLEN || ROTATION || SYINIT"), "POINT00005");
    EXPECT_EQ(count(1), "    2");
    EXPECT_EQ(program.runbase().Stack().rowCount(), 2) << "the list keeps the old type's filter";
    // The current source is an AREA already. No answer is queued, and a question asked here would
    // be unexpected.
    page().changetypeClick("AREA");
    EXPECT_TRUE(prompts->allAnswersUsed()) << "its own type asks nothing";

    QItemSelectionModel* selection = page().Stackgrd->selectionModel();
    selection->select(program.runbase().Stack().index(0, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The id with the quote sorts in front of A2, because a quote comes before a digit. The check
    // makes sure that the selected row is really the one whose id needs escaping.
    ASSERT_EQ(program.runbase().Stack().record(0).value("SRCID").toString(), "A'B C 78901");
    prompts->queueAnswer(Prompter::Answer::No);
    page().mdeleteClick();
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM source"), QStringList{"4"});
    selection->select(program.runbase().Stack().index(0, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    prompts->queueAnswer(Prompter::Answer::Yes);
    page().mdeleteClick();
    EXPECT_EQ(program.column("SELECT SRCID FROM source ORDER BY SRCID"), (QStringList{"A1", "A2", "P1"}));
    // Three rows are left of four, so the factors went with the deleted source and those of the
    // others stayed.
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srchour"), QStringList{"3"});

    prompts->queueAnswer(Prompter::Answer::No);
    page().ClearallSources1Click();
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM source"), QStringList{"3"});
    prompts->queueAnswer(Prompter::Answer::Yes);
    page().ClearallSources1Click();
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM source WHERE RUNID = '    1'"), QStringList{"0"});
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srchour"), QStringList{"0"});
    // Covers the ten rows of the type grid, so a count left standing for any type after the
    // clearing would be found.
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(count(row), "    ");
    }
}

TEST_F(SourcePageTest, DetailEditsRefuseWhatTheirColumnCannotHold)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, NVERTS, QFLAG) VALUES "
                "('    1', 'AC', 'AREACIRC', 20, 'MONTH')");
    program.sql("INSERT INTO srchour (RUNSRCID) SELECT RUNSRCID FROM source");
    chooseType("AREACIRC");
    showDetail();
    EXPECT_TRUE(page().parameterEdits["RADIUS"]->isVisibleTo(&page()));
    EXPECT_FALSE(page().parameterEdits["XLEN"]->isVisibleTo(&page()));
    // A count of 25 is above the limit of 20. The old count must remain stored, which is checked
    // further down.
    type(page().parameterEdits["NVERTS"], "25");
    EXPECT_EQ(prompts->lastText(), "Sources, Source Detail, Number of Vertices (run 1, source AC): A polygon source "
                                   "has 3 to 20 vertices; 25 cannot be stored.");
    type(page().parameterEdits["RADIUS"], "ten");
    EXPECT_EQ(prompts->lastText(),
              "Sources, Source Detail, Radius (m) (run 1, source AC): 'ten' is not a valid floating point value");
    type(page().parameterEdits["RADIUS"], "10");
    // With a radius of 10 the area is 3.141593 * 100, so this rate comes to 0.01 per square metre.
    type(page().femrate, "3.141593");
    EXPECT_EQ(stored("AC", "AEMISS").toDouble(), 0.01);
    EXPECT_EQ(stored("AC", "NVERTS"), "20");

    page().ftimevar->setCurrentIndex(page().ftimevar->findText("SEASON"));
    // Setting the index of a combo box in code does not send activated, which Qt sends for a
    // choice made by the user. The signal is sent by hand so that the page reacts.
    emit page().ftimevar->activated(page().ftimevar->currentIndex());
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srchour"), QStringList{"1"});
    // Going from MONTH to SEASON kept the row of factors. The first entry of the list makes the
    // page delete it.
    page().ftimevar->setCurrentIndex(0);
    emit page().ftimevar->activated(0);
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srchour"), QStringList{"0"});
}

TEST_F(SourcePageTest, EmissionFactorsAreEditedSavedAndAppliedToOtherSources)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, QFLAG) VALUES ('    1', 'P1', 'POINT', "
                "'HRDOW'), ('    1', 'P2', 'POINT', 'MONTH'), ('    1', 'P3', 'POINT', NULL)");
    chooseType("POINT");
    showDetail();
    ASSERT_EQ(page().ftimevar->currentText(), "HRDOW");
    installModalHandler([this](QDialog& dialog) {
        auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
        dialog.show();
        QTableWidget* saturday = editor.grids["saturday"];
        EXPECT_EQ(editor.activeGrid(), editor.grids["weekday"]);
        // HRDOW has separate grids for weekdays, Saturday and Sunday, so the tab with one grid for
        // all days has to be hidden.
        EXPECT_FALSE(editor.JvPageControl1->isTabVisible(0)) << "All Days";
        // Row 1 holds the factors of the day and the column is the hour, so this is hour 3 of
        // Saturday. The value is put in without a cell editor, and the grid has to refuse it all
        // the same.
        saturday->item(1, 3)->setText("10");
        EXPECT_EQ(prompts->lastText(), "Sources, Time Variation of Emissions, Saturday, 3 (run 1, source P1): '10' "
                                       "does not fit a day profile, which holds factors from 0 to 9.99 with at most two "
                                       "decimals. Please re-enter value!");
        editor.SaveClick();
        EXPECT_EQ(dialog.result(), 0) << "refused, the editor stays open";
        saturday->item(1, 3)->setText("0.5");
        // The export writes the grid whose tab is in front, as the name of the file,
        // run1saturday.csv, shows.
        editor.JvPageControl1->setCurrentWidget(saturday);
        editor.bexportClick();
        EXPECT_EQ(prompts->lastText(), "run1saturday.csv has been created");

        editor.SaveClick();
        return dialog.result();
    });
    page().bbtimevarClick();
    installModalHandler({});
    const QString saturday = program.column("SELECT QT2 FROM srchour").value(0);
    // A day is stored as 24 factors of three characters, each a whole percent padded with blanks:
    // 1.00 is "100" and 0.5 is " 50". The source had no factors before, so the other 23 are the
    // default of one: 2 + 1 + 21 = 24.
    EXPECT_EQ(saturday, "100100 50" + QString("100").repeated(21));
    EXPECT_EQ(readAll(program.projectFile("run1saturday.csv")).left(26), "HOUR,    1,    2,    3,   ");

    installModalHandler([](QDialog& dialog) {
        auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
        // The source picker opens from within the editor, so its handler is installed while the
        // editor's own is running. Both are cleared together after the click returns.
        installModalHandler([](QDialog& picker) {
            picker.show();
            auto* list = picker.findChild<QListWidget*>();
            for (int row = 0; row < list->count(); ++row) {
                list->item(row)->setCheckState(Qt::Checked);
            }
            dynamic_cast<SourceSelectionDialog&>(picker).bDoneClick();
            return picker.result();
        });
        editor.CopyClick();
        // The editor is left with Rejected, yet the copied factors are expected in the table. The
        // picker's Done button stores them at once, independent of how the editor is closed.
        return QDialog::Rejected;
    });
    page().bbtimevarClick();
    installModalHandler({});
    // One distinct value over three rows means that P2 and P3 got the factors of P1. P2 keeps its
    // own variation type, MONTH, because the copy leaves QFLAG alone.
    EXPECT_EQ(program.column("SELECT DISTINCT QT2 FROM srchour"), QStringList{saturday});
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srchour"), QStringList{"3"});
    EXPECT_EQ(program.column("SELECT QFLAG FROM source WHERE SRCID = 'P2'"), QStringList{"MONTH"});
}

// The editor shows what is stored (factor one where the source has no factors) and stores
// only what Save is given: Exit (its question answered No), a refused fill or a refused save
// leave the source as it was.
TEST_F(SourcePageTest, EmissionFactorEditorStoresNothingButWhatIsSaved)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, QFLAG) VALUES ('    1', 'P1', 'POINT', "
                "'MONTH')");
    chooseType("POINT");
    showDetail();
    // Reads the twelve monthly factors as text. They start at row 1 and column 1 of the grid.
    const auto months = [](EmissionFactorEditor& editor) {
        QStringList texts;
        for (int row = 1; row <= 12; ++row) {
            texts << editor.grids["alldays"]->item(row, 1)->text();
        }
        return texts;
    };
    // Selects the cells of January to March and fills them the way the button does. The radio
    // button for the selection is set first, because the fill has to apply to the marked cells.
    const auto fill = [](EmissionFactorEditor& editor, const QString& text) {
        editor.rbSelect->setChecked(true);
        editor.grids["alldays"]->setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 1), true);
        editor.fillval->setText(text);
        editor.bfillClick();
    };
    // The pass that exits runs first. It must leave no row behind, since the second pass expects
    // the editor to open with factor one in every month again.
    for (const bool isSaved : {false, true}) {
        SCOPED_TRACE(isSaved ? "saved" : "exit");
        installModalHandler([&](QDialog& dialog) {
            auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
            dialog.show();
            EXPECT_EQ(months(editor), QStringList(12, "1.00"));
            for (const QString refused : {"abc", "", "1,5"}) {
                fill(editor, refused);
                EXPECT_EQ(prompts->lastText(), "Sources, Time Variation of Emissions, Fill Selected with (run 1, "
                                               "source P1): '" + refused + "' is not a valid floating point value. "
                                               "Please re-enter value!");
                EXPECT_EQ(months(editor), QStringList(12, "1.00"));
            }
            fill(editor, "0.5");
            // A filled cell shows the text as given, "0.5", while the untouched ones show the
            // stored form with two decimals, "1.00".
            EXPECT_EQ(months(editor).mid(0, 4), (QStringList{"0.5", "0.5", "0.5", "1.00"}));
            // Empties April past the cell editor, so it is the save that has to find it. The
            // refusal names the cell and nothing is stored, not even the three good factors.
            editor.grids["alldays"]->item(4, 1)->setText("");
            editor.SaveClick();
            EXPECT_EQ(prompts->lastText(), "Sources, Time Variation of Emissions, All Days, APR ALL HRS (run 1, "
                                           "source P1): '' is not a valid floating point value");
            EXPECT_EQ(dialog.result(), 0) << "refused, the editor stays open";
            if (!isSaved) {
                // The editor has unsaved factors at this point, so leaving it asks a question and
                // the answer has to be waiting.
                prompts->queueAnswer(Prompter::Answer::No);
                editor.CancelClick();
                return dialog.result();
            }
            editor.grids["alldays"]->item(4, 1)->setText("2");
            editor.SaveClick();
            return dialog.result();
        });
        page().bbtimevarClick();
        installModalHandler({});
        EXPECT_EQ(program.column("SELECT COUNT(*) FROM srchour"), QStringList{isSaved ? "1" : "0"});
    }
    // January has the filled value, April the one typed after the refusal, and May the default
    // that was never touched.
    EXPECT_EQ(program.column("SELECT QFACT1 || ' ' || QFACT4 || ' ' || QFACT5 FROM srchour"),
              QStringList{"0.5 2 1"});
}

// A factor stored as '' (an older page) or NULL shows empty in the editor, not as 0.00: the
// grid shows what the run base holds, a Save of it is refused naming the cell, and the source
// keeps what it had until a value is typed.
TEST_F(SourcePageTest, EmissionFactorEditorShowsAStoredEmptyAsEmpty)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, QFLAG) VALUES ('    1', 'P1', 'POINT', 'SEASON')");
    program.sql("INSERT INTO srchour (RUNSRCID, QFACT1, QFACT2, QFACT3, QFACT4) SELECT RUNSRCID, 0.5, '', NULL, 2 "
                "FROM source");
    chooseType("POINT");
    showDetail();
    const QStringList before = program.column("SELECT * FROM srchour");
    installModalHandler([this](QDialog& dialog) {
        auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
        dialog.show();
        QTableWidget* grid = editor.grids["alldays"];
        QStringList shown;
        for (int row = 1; row <= 4; ++row) {
            shown << grid->item(row, 1)->text();
        }
        EXPECT_EQ(shown, (QStringList{"0.50", "", "", "2.00"}));
        editor.SaveClick();
        // Two cells are empty, the second and third. The save stops at the first and shows one
        // message, not one for each.
        EXPECT_EQ(prompts->texts(), QStringList{"Sources, Time Variation of Emissions, All Days, SPRING ALL HRS (run "
                                                "1, source P1): '' is not a valid floating point value"});
        EXPECT_EQ(dialog.result(), 0) << "refused, the editor stays open";
        // Nothing was changed in the editor, so leaving it asks nothing and no answer is queued.
        editor.CancelClick();
        return dialog.result();
    });
    page().bbtimevarClick();
    installModalHandler({});
    EXPECT_EQ(program.column("SELECT * FROM srchour"), before);
}

// Exit, Escape and the close box ask before they drop factors not saved, entered or (at Exit
// and the close box) still being typed: Yes stores them, No drops them, Cancel keeps the editor
// open with them. Escape in the cell's editor puts the cell back, as in every window: the next
// Escape has nothing to ask about.
TEST_F(SourcePageTest, EmissionFactorEditorAsksBeforeAnExitDropsFactorsNotSaved)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, QFLAG) VALUES ('    1', 'P1', 'POINT', 'SEASON')");
    chooseType("POINT");
    showDetail();
    // Gives the first two factors in one text, or an empty list while the source has no row.
    // Inside this test it hides the fixture's function of the same name.
    const auto stored = [this] { return program.column("SELECT QFACT1 || ' ' || QFACT2 FROM srchour"); };
    struct Case
    {
        const char* exit;
        Leaving leaving;
        Prompter::Answer answer;
        const char* typed;
        QStringList stored; // after the exit
        bool isAsked = true;
    };
    // The cases run in turn on the same source, so the stored text carries over from one to the
    // next. The first drops 0.4 and leaves no row, the second saves 0.5, and that value has to
    // outlast both the dropped 0.6 and the cancelled 0.7 before 0.8 replaces it.
    const Case kCases[] = {
        {"Exit", Leaving::Not, Prompter::Answer::No, "0.4", {}},
        {"Exit", Leaving::Enter, Prompter::Answer::Yes, "0.5", {"0.5 1"}},
        {"Escape", Leaving::Not, Prompter::Answer::No, "0.6", {"0.5 1"}, false},
        {"close box", Leaving::Enter, Prompter::Answer::Cancel, "0.7", {"0.5 1"}},
        {"Escape", Leaving::Enter, Prompter::Answer::Yes, "0.8", {"0.8 1"}},
        {"close box", Leaving::Not, Prompter::Answer::Yes, "0.9", {"0.9 1"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.exit) + (c.leaving == Leaving::Not ? ", typed" : ", entered") + " "
                     + std::to_string(int(c.answer)));
        prompts->clear();
        bool isOpen = false;
        installModalHandler([&](QDialog& dialog) {
            auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
            editor.show();
            QTableWidget* grid = editor.grids["alldays"];
            typeInCell(grid, grid->model()->index(1, 1), c.typed, c.leaving);
            // An answer is queued just for the cases that ask; the Escape pressed while a cell is
            // being typed in has nothing to answer.
            if (c.isAsked) {
                prompts->queueAnswer(c.answer);
            }
            isOpen = leaveBy(&editor, c.exit);
            // After Cancel the editor is still open with its unsaved factor. It has to be closed
            // with the answer No before the handler returns, and the case then expects the older
            // value in the table.
            if (isOpen) {
                prompts->queueAnswer(Prompter::Answer::No);
                editor.close();
            }
            return dialog.result();
        });
        page().bbtimevarClick();
        installModalHandler({});
        // Reads the first message or an empty text if there was none, so the same line checks the
        // cases that ask and the one that does not.
        EXPECT_EQ(prompts->texts().value(0),
                  c.isAsked ? "Sources, Time Variation of Emissions (run 1, source P1) has changes that are not saved. "
                              "Save them?"
                            : "");
        EXPECT_EQ(isOpen, c.isAsked && c.answer == Prompter::Answer::Cancel);
        EXPECT_EQ(stored(), c.stored);
    }
}

// The editor from the keyboard alone: from its first focus Tab and Shift+Tab reach every
// button and leave the grid; factors typed there are saved with Enter, which presses Save where
// no cell is being edited.
TEST_F(SourcePageTest, EmissionFactorEditorWorksFromTheKeyboard)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, QFLAG) VALUES ('    1', 'P1', 'POINT', 'SEASON')");
    chooseType("POINT");
    showDetail();
    installModalHandler([](QDialog& dialog) {
        auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
        QTableWidget* grid = editor.grids["alldays"];
        for (const bool isBackward : {false, true}) {
            SCOPED_TRACE(isBackward);
            grid->setFocus();
            // Each direction is tried with both ways out of the grid, as the grid could otherwise
            // swallow the Tab key. The chain has to end at the grid where it began and pass each
            // push button on the way.
            for (const PastGrids past : {PastGrids::ByCtrlTab, PastGrids::ByTab}) {
                const QList<QWidget*> chain = focusChain(&dialog, isBackward, past);
                EXPECT_EQ(chain.last(), grid) << "back at the grid";
                for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                    EXPECT_TRUE(chain.contains(button)) << button->text().toStdString();
                }
            }
        }
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        // From the corner cell 0, 0 the keys lead to 1, 0, then 1, 1 and then 2, 1, the cell of
        // the second factor. That is why the table shows "1 0.5" at the end.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}) {
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        QTest::keyClicks(QApplication::focusWidget(), "0.5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Lets the cell's editor finish closing, so that the next Enter reaches the grid and
        // presses Save instead of going to the cell again.
        settleEvents();
        EXPECT_TRUE(dialog.isVisible()) << "Enter in a cell ends the cell";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return dialog.result();
    });
    page().bbtimevarClick();
    installModalHandler({});
    EXPECT_EQ(program.column("SELECT QFACT1 || ' ' || QFACT2 FROM srchour"), QStringList{"1 0.5"});
}

// Types into a cell of the grid and presses Enter, as a user does.
static void typeIntoCell(QTableWidget* grid, int row, int column, const QString& text)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // While a cell is being edited, the view returns its editor as the widget of that index. The
    // ASSERT catches a cell that did not open for editing.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    // The old text is selected so that the typed text replaces it. An empty text therefore leaves
    // the cell as it was, and a backspace empties it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits an Enter through a queued call. The pending events are run here
    // so that the value or the refusal is there when the caller looks.
    QApplication::processEvents();
}

// A cell typed into a source's grids is refused with its place: page, dialog, cell, run and
// source; so is an empty polygon corner at Save.
TEST_F(SourcePageTest, GridCellsNameTheirPlace)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, QFLAG, NVERTS) VALUES ('    1', 'P1', 'POINT', 'MONTH', "
                "NULL), ('    1', 'AP1', 'AREAPOLY', NULL, 4)");
    chooseType("POINT");
    showDetail();
    installModalHandler([this](QDialog& dialog) {
        auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
        dialog.show();
        typeIntoCell(editor.grids["alldays"], 5, 1, "abc");
        EXPECT_EQ(prompts->lastText(), "Sources, Time Variation of Emissions, All Days, MAY ALL HRS (run 1, source "
                                       "P1): 'abc' is not a valid floating point value");
        editor.CancelClick();
        return dialog.result();
    });
    page().bbtimevarClick();
    // A factor AERMOD refuses (EMISFACT, E209) is refused where it is typed, as the fill value
    // or in a cell, by the factors' rule.
    installModalHandler([this](QDialog& dialog) {
        auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
        dialog.show();
        // The field for the fill value has to carry the same lower limit as the cells it fills. A
        // missing rule would read as an empty one here and fail the comparison instead of
        // crashing.
        EXPECT_EQ(fieldRuleOf(editor.fillval).value_or(ColumnRule{}).minimum, 0.0);
        editor.fillval->setText("-1");
        editor.grids["alldays"]->setCurrentCell(7, 1);
        editor.bfillClick();
        EXPECT_EQ(prompts->lastText(), "Sources, Time Variation of Emissions, Fill Selected with (run 1, source P1): "
                                       "'-1' is negative");
        EXPECT_EQ(editor.grids["alldays"]->item(7, 1)->text(), "1.00");
        typeIntoCell(editor.grids["alldays"], 6, 1, "-2");
        EXPECT_EQ(prompts->lastText(), "Sources, Time Variation of Emissions, All Days, JUN ALL HRS (run 1, source "
                                       "P1): '-2' is negative");
        EXPECT_EQ(editor.grids["alldays"]->item(6, 1)->text(), "1.00");
        // Both refused values were put back to 1.00, so the editor holds no change and can be left
        // without a question.
        editor.CancelClick();
        return dialog.result();
    });
    page().bbtimevarClick();
    // An emptied cell is refused as it is left, never left blank.
    installModalHandler([this](QDialog& dialog) {
        auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
        dialog.show();
        typeIntoCell(editor.grids["alldays"], 8, 1, "\b"); // the selected text deleted
        EXPECT_EQ(prompts->lastText(), "Sources, Time Variation of Emissions, All Days, AUG ALL HRS (run 1, source "
                                       "P1): a value is needed here");
        EXPECT_EQ(editor.grids["alldays"]->item(8, 1)->text(), "1.00");
        editor.CancelClick();
        return dialog.result();
    });
    page().bbtimevarClick();

    chooseType("AREAPOLY");
    showDetail();
    installModalHandler([this](QDialog& dialog) {
        auto& vertices = dynamic_cast<PolygonVertexDialog&>(dialog);
        dialog.show();
        typeIntoCell(vertices.vertgrd, 0, 0, "x");
        EXPECT_EQ(prompts->lastText(), "Sources, Vertices for Polygonal Source, vertex 1, X (m) (run 1, source AP1): "
                                       "'x' is not a valid floating point value");
        // The third corner lacks its Y. The texts are set without a cell editor, so nothing is
        // refused until the save.
        const char* cells[4][2] = {{"0", "0"}, {"10", "0"}, {"10", ""}, {"0", "10"}};
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 2; ++column) {
                vertices.vertgrd->item(row, column)->setText(cells[row][column]);
            }
        }
        vertices.bsaveClick();
        EXPECT_EQ(prompts->lastText(), "Sources, Vertices for Polygonal Source, vertex 3, Y (m) (run 1, source AP1): "
                                       "'' is not a valid floating point value");
        // The refused save also moves to the row in question, index 2 for vertex 3.
        EXPECT_EQ(vertices.vertgrd->currentRow(), 2);
        vertices.reject();
        return dialog.result();
    });
    page().bbvertsClick();
    installModalHandler({});
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srcverts"), QStringList{"0"});
}

// A day profile holds each factor as a whole percent in three characters: what it cannot hold
// as typed (a third decimal, 10 or more, a negative factor AERMOD refuses) is refused where it
// is typed, naming the cell and the range really taken, and never stored as something else; a
// Save with such a factor still being typed says so once and stores nothing.
TEST_F(SourcePageTest, ADayFactorIsRefusedWhereItIsTypedAsItCouldNotBeStored)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, QFLAG) VALUES ('    1', 'P1', 'POINT', 'HRDOW7')");
    chooseType("POINT");
    showDetail();
    const QString place = "Sources, Time Variation of Emissions, Monday, 2 (run 1, source P1): ";
    const QString range = "' does not fit a day profile, which holds factors from 0 to 9.99 with at most two decimals";
    installModalHandler([&](QDialog& dialog) {
        auto& editor = dynamic_cast<EmissionFactorEditor&>(dialog);
        dialog.show();
        QTableWidget* monday = editor.grids["monday"];
        struct Case
        {
            const char* typed;
            QString refusal;
        };
        // The first two break the limits of a day profile, by a third decimal and by being 10 or
        // more. The negative one gets the shorter general message, so that rule is applied before
        // the one about the profile.
        const Case kCases[] = {{"1.234", "'1.234" + range}, {"12.5", "'12.5" + range}, {"-0.5", "'-0.5' is negative"}};
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.typed);
            prompts->clear();
            typeIntoCell(monday, 1, 2, c.typed);
            EXPECT_EQ(prompts->texts(), QStringList{place + c.refusal});
            EXPECT_EQ(monday->item(1, 2)->text(), "1.00");
            QApplication::processEvents();
            // A refused text comes back in a reopened editor. Escape closes it, so the next case
            // starts from a cell at rest.
            if (auto* reopened = qobject_cast<QLineEdit*>(monday->indexWidget(monday->model()->index(1, 2)))) {
                QTest::keyClick(reopened, Qt::Key_Escape);
            }
        }
        // Typed, not yet left, then Save: one message, the editor stays open.
        const QModelIndex cell = monday->model()->index(1, 2);
        typeInCell(monday, cell, "12.5", Leaving::Not);
        prompts->clear();
        // The click on Save takes the focus out of the cell, which commits the text and refuses
        // it. Save then must not complain about the same cell a second time.
        clickAsUser(buttonNamed(&editor, "Save"));
        EXPECT_EQ(prompts->texts(), QStringList{place + "'12.5" + range});
        EXPECT_EQ(dialog.result(), 0) << "refused, the editor stays open";
        EXPECT_NE(monday->indexWidget(cell), nullptr);
        EXPECT_EQ(program.column("SELECT COUNT(*) FROM srchour"), QStringList{"0"});
        // The editor is still open with the refused text, and a good value typed over it lets the
        // same button save.
        typeInCell(monday, cell, "1.23", Leaving::Not);
        clickAsUser(buttonNamed(&editor, "Save"));
        return dialog.result();
    });
    page().bbtimevarClick();
    installModalHandler({});
    // Monday is the first day stored. Its 24 factors are "100" for hour 1, "123" for hour 2 and 22
    // times "100".
    EXPECT_EQ(program.column("SELECT QT1 FROM srchour"), QStringList{"100123" + QString("100").repeated(22)});
}

// The particle dialog stores nothing until Save: opening it for a source without size classes
// makes no row, "+" and typed classes stay in the dialog, and Cancel, Escape, closing the
// window or the program ending with the dialog open leave the source as it was; the input
// file then has no particle lines.
TEST_F(SourcePageTest, ParticleDialogStoresOnlyWhatIsSaved)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, STDIA, STTEMP, STVEL, "
                "MEMISS) VALUES ('    1', 'STK1', 'POINT', 0, 0, 0, 30, 2, 400, 10, 1)");
    chooseType("POINT");
    showDetail();
    // Gives "0:" for an empty table and otherwise the number of classes with their values, so one
    // text shows both a stray empty row and a changed value.
    const QString classes = "SELECT count(*) || ':' || ifnull(group_concat(PDIAM || '/' || PMASSF "
                            "|| '/' || PDENS, ' '), '') FROM srcdeps";
    // A dash stands for NULL, so "-/-" says that neither the fine fraction nor its diameter was
    // stored.
    const QString finePair = "SELECT ifnull(FINEFRACT, '-') || '/' || ifnull(FINEDIAM, '-') FROM source";
    enum class Closing { Cancel, Escape, CloseWindow, ProgramEnds };
    // The end of the program comes last, because the main window is closed by then and the page is
    // not opened again.
    for (const Closing closing :
         {Closing::Cancel, Closing::Escape, Closing::CloseWindow, Closing::ProgramEnds}) {
        SCOPED_TRACE(int(closing));
        installModalHandler([&](QDialog& dialog) {
            auto& particles = dynamic_cast<ParticleSizeDialog&>(dialog);
            dialog.show();
            EXPECT_EQ(particles.grid->rowCount(), 1) << "one empty row to start with";
            EXPECT_EQ(program.column(classes), QStringList{"0:"}) << "opening makes no row";
            typeIntoCell(particles.grid, 0, 0, "4.4");
            typeIntoCell(particles.grid, 0, 1, "0.75");
            typeIntoCell(particles.grid, 0, 2, "1.25");
            particles.DBNavigator1->press(RowNavigator::Button::Insert);
            typeIntoCell(particles.grid, 1, 0, "9.9");
            type(particles.ffinefract, "0.3");
            particles.ffinediam->setFocus();
            // The diameter is typed without Enter, so the dialog is left with an edit still
            // pending in a field, besides the classes already entered.
            QTest::keyClicks(particles.ffinediam, "2.5");
            EXPECT_EQ(program.column(classes), QStringList{"0:"}) << "nothing stored while open";
            switch (closing) {
            case Closing::Cancel:
                particles.CancelClick();
                break;
            case Closing::Escape:
                QTest::keyClick(&dialog, Qt::Key_Escape);
                break;
            case Closing::CloseWindow:
                dialog.close();
                break;
            case Closing::ProgramEnds:
                // The main window closes over the open dialog, which goes with it unclosed.
                EXPECT_TRUE(program.window->close());
                // Returns at once, because the dialog was not closed by itself here and the check
                // below, that it has gone from the screen, is for the other three ways.
                return int(QDialog::Rejected);
            }
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        page().btRemovalParametersClick();
        installModalHandler({});
        EXPECT_EQ(program.column(classes), QStringList{"0:"});
        EXPECT_EQ(program.column(finePair), QStringList{"-/-"});
    }
    // The run is written as particulate by default, so the missing PARTDIAM line comes from the
    // missing classes and not from the run's pollutant.
    EXPECT_FALSE(writtenInput().contains("PARTDIAM"));
}

// Save refuses a size class with an empty value and half a fine-particle pair, naming them;
// what it stores is what the dialog showed, and the input file takes it.
TEST_F(SourcePageTest, ParticleDialogSaveRefusesEmptyValues)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, STDIA, STTEMP, STVEL, "
                "MEMISS) VALUES ('    1', 'STK1', 'POINT', 0, 0, 0, 30, 2, 400, 10, 1)");
    chooseType("POINT");
    showDetail();
    installModalHandler([&](QDialog& dialog) {
        auto& particles = dynamic_cast<ParticleSizeDialog&>(dialog);
        dialog.show();
        // The second class has no density: typing an empty text leaves the new cell empty. The
        // refusal at Save has to name class 2, not the complete class above it.
        const char* cells[2][3] = {{"4.4", "0.75", "1.25"}, {"9.9", "0.25", ""}};
        for (int row = 0; row < 2; ++row) {
            if (row > 0) {
                particles.DBNavigator1->press(RowNavigator::Button::Insert);
            }
            for (int column = 0; column < 3; ++column) {
                typeIntoCell(particles.grid, row, column, cells[row][column]);
            }
        }
        const QString place = "Sources, Particulate Size Fractions";
        const QString owner = " (run 1, source STK1)";
        particles.SaveClick();
        EXPECT_EQ(prompts->lastText(), place + owner + ": Size class 2 needs its diameter, mass fraction and "
                                                       "density: an empty value would reach the input file as 0.");
        typeIntoCell(particles.grid, 1, 2, "1x");
        EXPECT_EQ(prompts->lastText(),
                  place + ", size class 2, Density" + owner + ": '1x' is not a valid floating point value");
        QApplication::processEvents(); // the refused text comes back in its editor
        auto* refused = qobject_cast<QLineEdit*>(particles.grid->indexWidget(particles.grid->model()->index(1, 2)));
        EXPECT_EQ(refused ? refused->text() : QString(), "1x");
        if (refused) {
            // Escape drops the refused text, so the cell can be opened afresh by the next call.
            QTest::keyClick(refused, Qt::Key_Escape);
        }
        typeIntoCell(particles.grid, 1, 2, "1.5");
        // Fills one half of the pair. With the classes complete, the save gets past the check of
        // the classes and stops at the pair.
        type(particles.ffinefract, "0.3");
        particles.SaveClick();
        EXPECT_EQ(prompts->lastText(), place + owner + ": Method_2 needs both the Fine Fraction and its "
                                                       "Diameter: the input file takes the two together or neither.");
        // Two saves were refused up to here. The first class was complete from the start and still
        // may not have been stored.
        EXPECT_EQ(program.column("SELECT count(*) FROM srcdeps"), QStringList{"0"});
        EXPECT_EQ(dialog.result(), 0) << "refused, the dialog stays open";
        type(particles.ffinediam, "2.5");
        particles.SaveClick();
        return dialog.result();
    });
    page().btRemovalParametersClick();
    installModalHandler({});
    EXPECT_EQ(program.column("SELECT group_concat(PDIAM || '/' || PMASSF || '/' || PDENS, ' ') "
                             "FROM srcdeps"),
              QStringList{"4.4/0.75/1.25 9.9/0.25/1.5"});
    EXPECT_EQ(stored("STK1", "FINEFRACT"), "0.3");
    // The page's own row has the new diameter without a refresh, so a later edit on the page does
    // not work from the old one.
    EXPECT_EQ(page().sourceCursor().value("FINEDIAM").toString(), "2.5");
    const QString input = writtenInput();
    EXPECT_TRUE(input.contains(QRegularExpression("   PARTDIAM STK1 +4\\.40 +9\\.90\\r?\\n"))) << input.toStdString();

    // Opened again, it shows what is stored; deleting a class asks first.
    installModalHandler([&](QDialog& dialog) {
        auto& particles = dynamic_cast<ParticleSizeDialog&>(dialog);
        dialog.show();
        EXPECT_EQ(particles.grid->rowCount(), 2);
        EXPECT_EQ(particles.grid->item(1, 0)->text(), "9.90") << "with the column's decimals";
        EXPECT_EQ(particles.ffinediam->text(), "2.50");
        // The navigator acts on its current row, so the first class is made current before Delete.
        // The question names it by number and diameter.
        particles.DBNavigator1->moveTo(0);
        prompts->queueAnswer(Prompter::Answer::Yes);
        particles.DBNavigator1->press(RowNavigator::Button::Delete);
        EXPECT_EQ(prompts->lastText(),
                  "Delete size class 1 (diameter 4.40) of source STK1?\nYes deletes it; No deletes nothing.");
        EXPECT_EQ(particles.grid->rowCount(), 1);
        // The class has left the dialog's grid, but the table changes with this save; 9.9 is then
        // the one diameter stored.
        particles.SaveClick();
        return dialog.result();
    });
    page().btRemovalParametersClick();
    installModalHandler({});
    EXPECT_EQ(program.column("SELECT PDIAM FROM srcdeps"), QStringList{"9.9"});
}

// A value stored empty (as earlier versions left size classes, factors and corners) stops
// Create Input File with the source and field named, rather than being written as 0.
TEST_F(SourcePageTest, AnEmptyStoredValueIsNotWrittenAsZero)
{
    const QString refusal = " (run 1): no value is stored, and the input file would take it as 0";
    // Each case stores one gap and expects the message for it. In the HRDOW case the weekday text
    // has 72 characters, 3 for each of 24 factors, and is complete; Saturday is the first day
    // found short, with 0 of 24. The vertices case leaves out Y2 alone.
    const struct
    {
        std::vector<const char*> statements;
        QString failure;
    } kCases[] = {
        {{"INSERT INTO srcdeps (RUNSRCID, PDIAM, PMASSF, PDENS) SELECT RUNSRCID, 4.4, 0.75, 1.25 "
          "FROM source",
          "INSERT INTO srcdeps (RUNSRCID) SELECT RUNSRCID FROM source"},
         "Sources, STK1, Particulate Size Fractions, size class 2, Diameter" + refusal},
        {{"UPDATE source SET QFLAG = 'SEASON'",
          "INSERT INTO srchour (RUNSRCID, QFACT1, QFACT2, QFACT4) SELECT RUNSRCID, 1, 1, 1 FROM source"},
         "Sources, STK1, Time Variation SEASON, factor 3" + refusal},
        // A day of a packed profile stored short of its factors gives lines AERMOD stops at.
        {{"UPDATE source SET QFLAG = 'HRDOW'",
          "INSERT INTO srchour (RUNSRCID, QT1, QT2, QT3) SELECT RUNSRCID, substr(printf('%072d', 0), 1, 72), '', "
          "NULL FROM source"},
         "Sources, STK1, Time Variation HRDOW (run 1): Saturday: 0 of its 24 factors are stored"},
        {{"UPDATE source SET SRCTP = 'AREAPOLY', NVERTS = 3, SZINIT = 1, AEMISS = 0.1",
          "INSERT INTO srcverts (RUNSRCID, X1, Y1, X2, X3, Y3) SELECT RUNSRCID, 0, 0, 10, 10, 10 FROM source"},
         "Sources, STK1, Vertices, vertex 2, Y" + refusal},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.failure.toStdString());
        // The rows that refer to a source are deleted before the sources themselves, so no row is
        // left pointing at a missing source.
        for (const char* table : {"srcdeps", "srchour", "srcverts", "source"}) {
            program.sql(QString("DELETE FROM %1").arg(table));
        }
        program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, ZS, HT, STDIA, STTEMP, STVEL, "
                    "MEMISS) VALUES ('    1', 'STK1', 'POINT', 0, 0, 0, 30, 2, 400, 10, 1)");
        // The statements take the key from the source row, so they run after it has been inserted.
        for (const char* statement : c.statements) {
            program.sql(statement);
        }
        EXPECT_EQ(writtenInput(), c.failure);
    }
}

// What a source's column takes depends on its type: an AREA's or OPENPIT's X and Y lengths
// are not negative (AERMOD stops at XINIT, YINIT below 0), a LINE's end point is any number;
// a LINE's width is 1 m or more and a stack's temperature none AERMOD stops at. Each is
// refused where it is typed and, stored, at Create Input File, naming the source and field.
TEST_F(SourcePageTest, ColumnRulesOfTheSourcesType)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP) VALUES ('    1', 'A1', 'AREA'), ('    1', 'P1', 'OPENPIT'), "
                "('    1', 'L1', 'LINE'), ('    1', 'S1', 'POINT')");
    // The order of the cases matters. A refused length has to leave the column NULL, so -60 is
    // tried before 60 is stored in the same column. STVEL of 0.5 is refused as the width of a line
    // but taken as the velocity of a stack.
    const struct
    {
        const char* type;
        const char* id;
        const char* column; // the edit of the column, the end point's for "XE"
        const char* text;
        QString refusal; // empty: stored
    } kTyped[] = {
        {"AREA", "A1", "XLEN", "-60", "X length (m) (run 1, source A1): '-60' is negative"},
        {"AREA", "A1", "YLEN", "-40", "Y length (m) (run 1, source A1): '-40' is negative"},
        {"AREA", "A1", "XLEN", "60", ""},
        {"OPENPIT", "P1", "YLEN", "-40", "Y length (m) (run 1, source P1): '-40' is negative"},
        {"LINE", "L1", "XE", "-60", ""},
        {"LINE", "L1", "STVEL", "0.5", "Width (m) (run 1, source L1): '0.5' is below 1"},
        {"POINT", "S1", "STVEL", "0.5", ""},
        {"POINT", "S1", "STTEMP", "-100",
         "Temperature (C) (run 1, source S1): '-100' is 173 K, and AERMOD takes a stack temperature of 200 K "
         "(-73 C) or more (-273 C for the ambient temperature)"},
        {"POINT", "S1", "STTEMP", "-283", ""},
    };
    for (const auto& c : kTyped) {
        SCOPED_TRACE(std::string(c.id) + " " + c.column + " " + c.text);
        chooseType(c.type);
        showDetail();
        prompts->clear();
        const bool isEndPoint = QString(c.column) == "XE";
        type(isEndPoint ? page().fxe : page().parameterEdits[c.column], c.text);
        // A line keeps the X of its end point in XLEN, the column that holds a length for areas.
        // This is why -60 is good for one type and refused for the other.
        const QString column = isEndPoint ? "XLEN" : c.column;
        // The page holds the source's row until it is posted.
        const QVariant held = page().sourceCursor().value(column);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(prompts->texts(), QStringList{});
            EXPECT_EQ(held.toDouble(), QString(c.text).toDouble());
        } else {
            EXPECT_EQ(prompts->texts(), QStringList{"Sources, Source Detail, " + c.refusal});
            // Each refused column was NULL in the inserted row, so a value found here would be the
            // refused one.
            EXPECT_TRUE(held.isNull()) << held.toString().toStdString();
        }
    }

    // These values are put in by SQL, past the checks of the page, so the input writer has to find
    // them itself. The pit's depth is 1000 / (20 * 20) = 2.5 m, which a height of 30 m exceeds.
    // The line with a width of 2 shows that negative end points are written.
    const struct
    {
        const char* columns; // of a source X1 at 0 0 0 with an emission of 1 g/s
        QString failure;     // empty: written
    } kStored[] = {
        {"SRCTP = 'AREA', HT = 1, XLEN = -60, YLEN = 40, SZINIT = 0",
         "Sources, X1, X length (m) (run 1): '-60' is negative"},
        {"SRCTP = 'OPENPIT', HT = 1, XLEN = 20, YLEN = -40, PITVOL = 1000, ROTATION = 0",
         "Sources, X1, Y length (m) (run 1): '-40' is negative"},
        {"SRCTP = 'OPENPIT', HT = 30, XLEN = 20, YLEN = 20, PITVOL = 1000, ROTATION = 0",
         "Sources, X1, Height (m) (run 1): '30' is above the pit's effective depth, its volume over its area "
         "(2.50 m), and AERMOD takes no release above it"},
        {"SRCTP = 'LINE', HT = 1, XLEN = -60, YLEN = -40, STVEL = 0.5, SZINIT = 0",
         "Sources, X1, Width (m) (run 1): '0.5' is below 1"},
        {"SRCTP = 'LINE', HT = 1, XLEN = -60, YLEN = -40, STVEL = 2, SZINIT = 0", ""},
        {"SRCTP = 'POINT', HT = 10, STDIA = 1, STTEMP = -100, STVEL = 5",
         "Sources, X1, Temperature (C) (run 1): '-100' is 173 K, and AERMOD takes a stack temperature of 200 K "
         "(-73 C) or more (-273 C for the ambient temperature)"},
    };
    for (const auto& c : kStored) {
        SCOPED_TRACE(c.columns);
        program.sql("DELETE FROM source");
        program.sql("INSERT INTO source (RUNID, SRCID, XS, YS, ZS, MEMISS, AEMISS) VALUES ('    1', 'X1', 0, 0, 0, 1, 1)");
        // The common row is inserted first and then given the type and sizes of the case, so a
        // column the case does not name stays NULL.
        program.sql(QString("UPDATE source SET ") + c.columns);
        const QString written = writtenInput(false);
        if (c.failure.isEmpty()) {
            EXPECT_TRUE(written.contains("LOCATION X1")) << written.toStdString();
        } else {
            EXPECT_EQ(written, c.failure);
        }
    }
}

TEST_F(SourcePageTest, SourcesWithQuotesAndBlanksAreImportedExportedAndReplaced)
{
    // Twelve characters with a quote and blanks. It is bound as a parameter in the statements
    // below, so the quote needs no doubling.
    const QString odd = "A'B C 789012";
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, MEMISS, SRCGRP) VALUES "
                "('    2', ?, 'POINT', 7, 'G2'), ('    2', 'DUP', 'POINT', 9, 'G2'), "
                "('    1', 'dup', 'AREA', 1, 'G1')",
                {odd});
    // Gives both sources of run 2 a size class, while run 1 has none. A class found in run 1 later
    // must have come with an imported source.
    program.sql("INSERT INTO srcdeps (RUNSRCID, PDIAM) SELECT RUNSRCID, 2.5 FROM source WHERE "
                "RUNID = '    2'");
    // The selection dialog is not worked here. The handler sets the chosen ids and the run they
    // come from on the page, as a choice in the dialog would, and accepts.
    installModalHandler([&](QDialog&) {
        page().importSources = {odd, "DUP"};
        page().importOrigin = "    2";
        return int(QDialog::Accepted);
    });
    page().impfromrunClick();
    installModalHandler({});
    EXPECT_EQ(program.column("SELECT SRCID || ':' || MEMISS || SRCGRP FROM source WHERE RUNID = "
                             "'    1' ORDER BY SRCID"),
              (QStringList{odd + ":7G2", "dup:1G1"}))
        << "an id the run holds in another case is skipped";
    // One size class came along with the imported source. That of DUP stayed behind, since run 1
    // holds "dup" and the two count as the same id.
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srcdeps JOIN source USING (RUNSRCID) WHERE "
                             "RUNID = '    1'"),
              QStringList{"1"});
    EXPECT_EQ(count(1), "    1");

    prompts->queueAnswer(Prompter::Answer::Yes);
    page().ExporttoPlantBase1Click();
    // Looks at the last two messages, because the import before the export may have left some of
    // its own.
    EXPECT_EQ(prompts->texts().mid(prompts->texts().size() - 2),
              (QStringList{"Do you want to update source data in the Plant Database for PL1?",
                           "Tranferred 2 sources to plant"}));
    EXPECT_EQ(program.column("SELECT SRCID FROM plant.source ORDER BY SRCID"), (QStringList{odd, "dup"}));

    // Changes the plant's copy, so that 70 in the run afterwards proves that the row was replaced
    // and not kept.
    program.sql("UPDATE plant.source SET MEMISS = 70 WHERE SRCID = ?", {odd});
    installModalHandler([](QDialog& dialog) {
        auto& picker = dynamic_cast<PlantSourcePicker&>(dialog);
        dialog.show();
        picker.FormActivate();
        // The plant has to be current before its sources are listed and can be selected.
        picker.plantsgrid->navigate("First");
        picker.srcptgrid->selectAll();
        picker.SelectClick();
        return dialog.result();
    });
    prompts->queueAnswer(Prompter::Answer::Yes);
    page().impfromplantClick();
    installModalHandler({});
    EXPECT_EQ(prompts->lastText(), "Do you want to copy source data from the Plant Database?");
    EXPECT_EQ(program.column("SELECT SRCID || ':' || MEMISS FROM source WHERE RUNID = '    1' "
                             "ORDER BY SRCID"),
              (QStringList{odd + ":70", "dup:1"}))
        << "present ids are replaced by the plant's";
    // Still one size class: replacing the source removed the old child row before the plant's one
    // was added, so the classes do not double.
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srcdeps JOIN source USING (RUNSRCID) WHERE "
                             "RUNID = '    1'"),
              QStringList{"1"});

    program.sql("UPDATE cotab SET PLANT = NULL");
    // The plant was removed by SQL, so the run row is read again before the export can notice that
    // there is none.
    program.runbase().runCursor().reselect();
    program.clickRunList(1);
    program.clickRunList(0);
    page().ExporttoPlantBase1Click();
    EXPECT_EQ(prompts->lastText(),
              "The run has no plant: its sources can only be exported to the run's own plant.");
}

namespace {

// An imported deck whose STACKDW has building dimensions and is a member of groups G1 and G2 with
// STK2: the rows the import stores for them.
QByteArray deckWithBuildingLines()
{
    QStringList lines = {"CO STARTING", "   POLLUTID SO2", "   AVERTIME 1", "CO FINISHED", "SO STARTING",
                         "   LOCATION STACKDW POINT 0 0 0", "   SRCPARAM STACKDW 1 30 400 10 2",
                         "   LOCATION STK2 POINT 50 0 0", "   SRCPARAM STK2 1 20 400 10 2"};
    for (const char* keyword : {"BUILDHGT", "BUILDWID", "BUILDLEN"}) {
        // AERMOD expects building dimensions for 36 wind directions, one for every ten degrees, so
        // each keyword gets three lines of twelve values.
        for (int line = 0; line < 3; ++line) {
            lines << QString("   %1 STACKDW").arg(keyword) + QString(" 12.5").repeated(12);
        }
    }
    lines << "   SRCGROUP G1 STACKDW STK2" << "   SRCGROUP G2 STACKDW STK2" << "   SRCGROUP ALL"
          << "SO FINISHED" << "RE STARTING" << "   DISCCART 100 100" << "RE FINISHED" << "ME STARTING" << "   SURFFILE met/day.sfc"
          << "   PROFFILE met/day.pfl" << "   SURFDATA 14735 2016" << "   UAIRDATA 54775 2016"
          << "   PROFBASE 0" << "ME FINISHED" << "OU STARTING" << "   RECTABLE ALLAVE FIRST"
          << "OU FINISHED";
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

} // namespace

// A source with building rows and group memberships goes with all of them, alone or with
// every source of the run: no database refusal, nothing left behind.
TEST_F(SourcePageTest, DeletingASourceTakesEveryRowThatBelongsToIt)
{
    writeFixture(program.projectFile("met/day.sfc"), "surface\n");
    writeFixture(program.projectFile("met/day.pfl"), "profile\n");
    writeFixture(program.projectFile("runs/deck.inp"), deckWithBuildingLines());
    // Kept as a function because it is used twice: the second import brings STACKDW back after its
    // deletion, so the clearing of the run meets the same rows.
    const auto import = [this] {
        return ImportRunInput(program.runbase(), program.window->projectDir, "runs\\deck.inp", "    1", "A23132");
    };
    ASSERT_TRUE(import()) << prompts->texts().join('|').toStdString();
    // Gives the number of building rows and of group memberships as one text, so "3|1" means one
    // building row for each of the three keywords and one membership.
    const auto rowsOf = [this](const QString& srcId) {
        return program.column("SELECT (SELECT COUNT(*) FROM srcbuild b JOIN source s USING (RUNSRCID) "
                              "WHERE s.SRCID = '" + srcId + "') || '|' || "
                              "(SELECT COUNT(*) FROM srcgroup WHERE MEMBER = '" + srcId + "')");
    };
    ASSERT_EQ(rowsOf("STACKDW"), QStringList{"3|1"});
    ASSERT_EQ(rowsOf("STK2"), QStringList{"0|1"});
    // Messages of the import are dropped, because the whole list of texts is compared after the
    // deletion and must hold the one question.
    prompts->clear();
    chooseType("POINT");
    page().sourceCursor().locate(program.runbase().GetRunSrcId("    1", "STACKDW"));
    prompts->queueAnswer(Prompter::Answer::Yes);
    page().mdeleteClick();
    EXPECT_EQ(prompts->texts(), QStringList{"Delete the source STACKDW of run 1 with its particle sizes, vertices, "
                                            "emission factors, and building and group ties?\nYes deletes them; No "
                                            "deletes nothing."});
    EXPECT_EQ(program.column("SELECT SRCID FROM source WHERE RUNID = '    1'"), QStringList{"STK2"});
    EXPECT_EQ(rowsOf("STACKDW"), QStringList{"0|0"});
    EXPECT_EQ(rowsOf("STK2"), QStringList{"0|1"}) << "the other member stays";

    // Importing again needs no clean-up of the page, as the clearing works on the run and not on
    // the selected source.
    ASSERT_TRUE(import());
    prompts->clear();
    prompts->queueAnswer(Prompter::Answer::Yes);
    page().ClearallSources1Click();
    EXPECT_EQ(prompts->texts(), QStringList{"Delete all sources of run 1 with their particle sizes, vertices, "
                                            "emission factors, and building and group ties?\nYes deletes them; No "
                                            "deletes nothing."});
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM source WHERE RUNID = '    1'"), QStringList{"0"});
    // Counts the whole table without joining it to source, so that a building row left behind by
    // its source would be seen.
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srcbuild"), QStringList{"0"});
    EXPECT_EQ(program.column("SELECT COUNT(*) FROM srcgroup"), QStringList{"0"});
}

// A name the run holds is refused in the dialog, which stays open with the name typed; the
// name mended there is the one the source gets.
TEST_F(SourcePageTest, ADuplicateNameIsRefusedWhereItIsTyped)
{
    program.sql("INSERT INTO source (RUNID, SRCID, SRCTP, MEMISS) VALUES ('    1', 'STK', 'POINT', 4.5)");
    chooseType("POINT");
    QStringList steps;
    installModalHandler([&](QDialog& dialog) {
        auto& names = dynamic_cast<NewSourceDialog&>(dialog);
        dialog.show();
        typeInto(names.srcname, "stk", Leaving::Not);
        clickAsUser(buttonNamed(&names, "OK"));
        // The states are noted while the dialog is up and compared after it has closed. The field
        // shows "STK" because the typed name was put into upper case before it was refused.
        steps << prompts->lastText() << names.srcname->text() << (dialog.isVisible() ? "open" : "closed");
        // Types over the refused name in the same dialog, so the second OK has to check the new
        // text and not remember the first refusal.
        typeInto(names.srcname, "STK2", Leaving::Not);
        clickAsUser(buttonNamed(&names, "OK"));
        return dialog.result();
    });
    page().maddClick();
    installModalHandler({});
    EXPECT_EQ(steps, (QStringList{"This source name exists! Select another name.", "STK", "open"}));
    EXPECT_EQ(program.column("SELECT SRCID FROM source ORDER BY SRCID"), (QStringList{"STK", "STK2"}));
}

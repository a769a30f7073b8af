#include "plots/aerplotdialog_core.h"

#include "common/textfilereader.h"
#include "runs/modelprograms.h"
#include "testenvironment.h"
#include "../runs/programfolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray goldenCrLf(const char* name)
{
    QByteArray bytes = readAll(QString(PLOTS_TEST_DIR) + "/golden/" + name);
    return bytes.replace("\n", "\r\n");
}

// The controls of a job that changes every group of settings from its default.
AerplotControls changedControls()
{
    AerplotControls c;
    SpecToControls(AerplotSettings{}, c);
    c.edplotfile = "/data/site 1/runs/plt1.plf";
    c.edsourceinputfile = "/data/site 1/runs/a.inp";
    c.edoutputfilename = "out";
    c.edgedisplay = "Plant = A";
    c.cbUTM = true;
    c.edutmzone = "16";
    c.edeasting = "12345.67";
    c.ednorthing = "4000000.5";
    c.edoriginlat = "36.1";
    c.cbabsolute = true;
    c.edaltitude = "10";
    c.cbprogressmeter = false;
    c.cbdisableearthbrowser = true;
    c.ediconscale = "1.25";
    c.cbredblue = false;
    c.cbredgreen = true;
    c.cblinearbinning = false;
    c.cbcustombinning = true;
    c.edcustomlevels = "1 2 3";
    c.edlegend = "Conc <b>ug/m3</b>";
    c.edcols = "200";
    c.edrows = "300";
    c.edsmoothing = "2";
    c.edcontourextension = "";
    c.cbmakegradients = true;
    c.edgradientextension = "50";
    c.cbloggradientbinning = true;
    c.edgradientminbin = "0.001";
    c.edgradientmaxbin = "100";
    c.edgradientlegend = "Gradient";
    c.cboutputtogrid = true;
    return c;
}

TEST(AerplotDialogCore, DefaultsAndAChangedJobWriteTheGoldenFiles)
{
    TestEnvironment env;
    AerplotSettings spec;
    ResetSpec(spec);
    ASSERT_TRUE(SaveControlFile(env.path(), spec).isEmpty());
    EXPECT_EQ(readAll(env.filePath("aerplot.dat")), goldenCrLf("aerplot_default.dat"));
    EXPECT_EQ(spec.inNorthernHemisphere, "True"); // the substitutions are kept in the record
    EXPECT_EQ(spec.altitudeChoice, "relativeToGround");

    // A fresh dialog saves the defaults, except that no gradient box is ticked.
    AerplotControls controls;
    SpecToControls(AerplotSettings{}, controls);
    AerplotFailure failure;
    AerplotSettings fresh;
    ASSERT_TRUE(ControlsToSpec(controls, fresh, failure)) << failure.refusal.toStdString();
    QStringList expected = AerplotLines(spec);
    expected.replaceInStrings("gradientBinningChoice = ", "gradientBinningChoice = custom");
    EXPECT_EQ(AerplotLines(fresh), expected);

    ASSERT_TRUE(ControlsToSpec(changedControls(), spec, failure)) << failure.refusal.toStdString();
    ASSERT_TRUE(PrepareRun(env.path(), spec).isEmpty());
    EXPECT_EQ(readAll(env.filePath("aerplot.dat")), goldenCrLf("aerplot_changed.dat"));
    EXPECT_EQ(readAll(env.filePath("aerplot.inp")), goldenCrLf("aerplot_changed.dat"));
}

// AERPLOT reads one key a line: a value holding a line end would add keys, so nothing is
// written and the key is named.
TEST(AerplotDialogCore, ValueWithALineEndIsRefused)
{
    TestEnvironment env;
    writeFixture(env.filePath("aerplot.dat"), "old\r\n");
    AerplotSettings spec;
    ResetSpec(spec);
    spec.NameDisplayedInGoogleEarth = "Plant\nmakeContours = False";
    EXPECT_EQ(PrepareRun(env.path(), spec),
              "NameDisplayedInGoogleEarth holds a line end or another control character, which no input of the "
              "model programs can take: remove it.");
    EXPECT_EQ(readAll(env.filePath("aerplot.dat")), "old\r\n");
    EXPECT_FALSE(QFile::exists(env.filePath("aerplot.inp")));
}

TEST(AerplotDialogCore, SavedFileReadsBackToTheSameFile)
{
    for (const char* golden : {"aerplot_default.dat", "aerplot_changed.dat"}) {
        SCOPED_TRACE(golden);
        QStringList lines;
        ASSERT_TRUE(readTextLines(QString(PLOTS_TEST_DIR) + "/golden/" + golden, lines));
        AerplotSettings spec;
        ASSERT_TRUE(ReadControlLines(lines, spec));
        EXPECT_EQ(AerplotLines(spec), lines);
    }
}

TEST(AerplotDialogCore, ReaderMatchesKeysByExactPrefixAndSkipsTwoCharacters)
{
    const QString filler = "; comment";
    struct Case
    {
        const char* line;
        int zone;
        float latitude;
        QString origin;
        float altitude;
        QString altitudeChoice;
        QString name;
    };
    const Case kCases[] = {
        {"utmZone=17", 7, 0, "", 0, "", ""},
        {"utmZone = 7x", 0, 0, "", 0, "", ""},
        {"UTMZONE = 5", 0, 0, "", 0, "", ""},
        {" utmZone = 5", 0, 0, "", 0, "", ""},
        {"originLatitude =  12.5", 0, 12.5F, "", 0, "", ""},
        {"origin = LL", 0, 0, "LL", 0, "", ""},
        {"altitudeChoice = absolute", 0, 0, "", 0, "absolute", ""},
        {"altitude = 25", 0, 0, "", 25, "", ""},
        {"NameDisplayedInGoogleEarth =   a = b  ", 0, 0, "", 0, "", "a = b"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        AerplotSettings spec;
        spec.utmZone = 99;
        ASSERT_TRUE(ReadControlLines({filler, filler, filler, filler, c.line}, spec));
        EXPECT_EQ(spec.utmZone, c.zone);
        EXPECT_FLOAT_EQ(spec.originLatitude, c.latitude);
        EXPECT_EQ(spec.origin, c.origin);
        EXPECT_FLOAT_EQ(spec.altitude, c.altitude);
        EXPECT_EQ(spec.altitudeChoice, c.altitudeChoice);
        EXPECT_EQ(spec.NameDisplayedInGoogleEarth, c.name);
        EXPECT_EQ(spec.numberOfGridCols, 400);
    }
    AerplotSettings last;
    ASSERT_TRUE(ReadControlLines({filler, filler, filler, "utmZone = 3", "utmZone = 4"}, last));
    EXPECT_EQ(last.utmZone, 4);
}

TEST(AerplotDialogCore, ShortFileIsRefusedAndLeavesTheRecord)
{
    TestEnvironment env;
    AerplotSettings spec;
    spec.utmZone = 12;
    EXPECT_FALSE(ReadControlLines({"utmZone = 1", "easting = 2", "northing = 3", "origin = UTM"}, spec));
    EXPECT_EQ(env.prompter().texts(), QStringList{"This is not a valid aerplot control file"});
    EXPECT_EQ(spec.utmZone, 12);
}

TEST(AerplotDialogCore, ControlsFollowTheirPrecedenceRules)
{
    TestEnvironment env;
    AerplotControls c;
    SpecToControls(AerplotSettings{}, c);
    c.cbUTM = true;
    c.cbLatLong = true; // both ticked: UTM wins
    c.edutmzone = "";
    c.edoriginlong = "";
    c.cblineargradientbinning = false;
    c.edgradientcustomlevels = "";
    AerplotSettings spec;
    AerplotFailure failure;
    ASSERT_TRUE(ControlsToSpec(c, spec, failure));
    EXPECT_EQ(spec.origin, "UTM");
    EXPECT_EQ(spec.utmZone, 17);
    EXPECT_FLOAT_EQ(spec.originLongitude, -84);
    EXPECT_EQ(spec.gradientBinningChoice, "custom");

    c.cbUTM = false;
    c.edeasting = "5";
    spec.easting = 7;
    ASSERT_TRUE(ControlsToSpec(c, spec, failure));
    EXPECT_EQ(spec.origin, "LL");
    EXPECT_FLOAT_EQ(spec.easting, 0);

    c.cblinearbinning = false;
    c.cbcustombinning = false;
    spec.minbin = 3;
    c.edcols = "";
    EXPECT_FALSE(ControlsToSpec(c, spec, failure));
    EXPECT_EQ(failure.refusal, "'' is not a valid integer value");
    EXPECT_EQ(failure.edit, &AerplotControls::edcols);
    EXPECT_FLOAT_EQ(spec.minbin, 3); // no binning box: the bins keep their values
    c.edcols = "400";
    c.edaltitude = "ten";
    EXPECT_FALSE(ControlsToSpec(c, spec, failure));
    EXPECT_EQ(failure.refusal, "'ten' is not a valid floating point value");
    EXPECT_EQ(failure.edit, &AerplotControls::edaltitude);
}

// A plot file in AERMOD's layout: header lines, the underline and the rows.
QStringList plotFileLines(bool withFormat, const QStringList& rows)
{
    QStringList lines{"* AERMOD ( 21112): test", "* MODELING OPTIONS USED: ..."};
    if (withFormat) {
        lines << "* FORMAT: (3(1X,F13.5),3(1X,F8.2),3X,A5,2X,A8,2X,A4,6X,A8)";
    }
    lines << "*        X             Y      AVERAGE CONC"
          << "* ____________  ____________  ____________";
    return lines + rows;
}

TEST(AerplotDialogCore, PlotFileHeaderIsRepairedAndTheRangeProposed)
{
    const QStringList rows{"  100.0  200.0  10.0  0 0 0", "", "  300.0", "  100.0  400.0  20.0  0 0 0"};
    struct Case
    {
        QString name;
        QStringList lines;
        QList<Prompter::Answer> answers;
        bool taken;
        QStringList expected; // the file afterwards
        float minbin;
        float maxbin;
    };
    QStringList repaired = plotFileLines(false, rows);
    repaired[2] = kPlotHeader;
    repaired[3] = kPlotUnderline;
    QStringList inserted{"* raw", "1 2 1500000", "3 4 2000000"};
    QStringList insertedAfter{"* raw", kPlotHeader, kPlotUnderline, "1 2 1500000", "3 4 2000000"};
    const Case kCases[] = {
        {"with FORMAT", plotFileLines(true, rows), {}, true, plotFileLines(true, rows), 9.5F, 21.0F},
        {"without FORMAT", plotFileLines(false, rows), {}, true, repaired, 9.5F, 21.0F},
        {"no underline, yes", inserted, {Prompter::Answer::Yes}, true, insertedAfter, 950000.0F, 2100000.0F},
        {"no underline, no", inserted, {Prompter::Answer::No}, false, inserted, 1.0F, 2.0F},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name.toStdString());
        TestEnvironment env;
        for (Prompter::Answer answer : c.answers) {
            env.prompter().queueAnswer(answer);
        }
        const QString path = env.filePath("plt1.plf");
        writeFixture(path, (c.lines.join("\r\n") + "\r\n").toLatin1());
        AerplotSettings spec;
        spec.minbin = 1;
        spec.maxbin = 2;
        EXPECT_EQ(TakePlotFile(path, spec), c.taken);
        EXPECT_EQ(spec.PlotFileName, path);
        QStringList after;
        ASSERT_TRUE(readTextLines(path, after));
        EXPECT_EQ(after, c.expected);
        EXPECT_FLOAT_EQ(spec.minbin, c.minbin);
        EXPECT_FLOAT_EQ(spec.maxbin, c.maxbin);
        EXPECT_TRUE(env.prompter().allAnswersUsed());
    }
}

TEST(AerplotDialogCore, ShortPlotFileHasNoData)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("x.plt"), "* a\r\n1 2 3\r\n");
    AerplotSettings spec;
    EXPECT_FALSE(TakePlotFile(path, spec));
    EXPECT_EQ(env.prompter().texts(), QStringList{"No data in the file!"});
}

TEST(AerplotDialogCore, RunStartsTheProgramInTheProjectFolderAndReportsItsEnd)
{
    TestEnvironment env;
    ProgramFolder programs(env);
    const QString project = env.filePath("site");
    QDir().mkpath(project);
    const QString record = env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}};

    EXPECT_FALSE(RunAerplot(programs.path(), project));
    EXPECT_EQ(env.prompter().lastText(),
              programNotFoundMessage("AERPLOT", programs.path(), {"aerplot_16216", "aerplot"}));

    programs.install("programecho_standin", "aerplot");
    EXPECT_TRUE(RunAerplot(programs.path(), project));
    programs.install("programecho_standin", "aerplot_16216");
    switches.set("STANDIN_EXIT_CODE", "3");
    EXPECT_FALSE(RunAerplot(programs.path(), project));
    EXPECT_EQ(env.prompter().lastText(), "Aerplot Returned error code: 3");
    EXPECT_EQ(recordedStarts(record), (QStringList{"aerplot|" + project, "aerplot_16216|" + project}));
}

} // namespace

// The runs the writers refuse are the ones the public AERMOD refuses: each written input is
// taken by AERMOD as it stands, and refused once its line is as the run would have had it.

#include "aermodcase.h"
#include "publicprograms.h"
#include "runinputfixture.h"

#include <algorithm>
#include <functional>

namespace {

const Columns kPoint = {{"XS", 1}, {"YS", 2}, {"ZS", 3}, {"HT", 10}, {"MEMISS", 1}, {"STTEMP", 20}, {"STVEL", 5}};

// The run's written input over the short met file, with a receptor and a table, edited, as
// AERMOD judges it (setup only: the input says RUNORNOT NOT).
AermodOutcome judged(RunFixture& run, const std::function<void(QStringList&)>& edit = {})
{
    QStringList lines = withShortMetPeriod(QString::fromLatin1(run.runFile()).split("\r\n"));
    lines.insert(lines.indexOf("RE STARTING") + 1, "   DISCCART 100 200");
    lines.insert(lines.indexOf("OU STARTING") + 1, "   RECTABLE ALLAVE FIRST");
    if (edit) {
        edit(lines);
    }
    writeShortMet(run.path("met"), "day");
    run.writeFile("runs/judged.inp", lines.join("\r\n").toLatin1());
    return runAermod(publicProgramPath("aermod"), run.projectDir(), "runs/judged.inp", "runs/judged.out");
}

// Replaces the first line starting with head, or removes every such line when text is empty.
std::function<void(QStringList&)> replacing(const QString& head, const QString& text)
{
    return [=](QStringList& lines) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&head](const QString& l) { return l.startsWith(head); });
        const qsizetype at = line == lines.end() ? -1 : line - lines.begin();
        ASSERT_GE(at, 0) << head.toStdString();
        if (text.isEmpty()) {
            lines.removeIf([&head](const QString& line) { return line.startsWith(head); });
        } else {
            lines[at] = text;
        }
    };
}

// Sets the field (from 0: the keyword) of the first line starting with head.
std::function<void(QStringList&)> withField(const QString& head, int field, const QString& value)
{
    return [=](QStringList& lines) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&head](const QString& l) { return l.startsWith(head); });
        const qsizetype at = line == lines.end() ? -1 : line - lines.begin();
        ASSERT_GE(at, 0) << head.toStdString();
        QStringList fields = lines[at].simplified().split(' ');
        ASSERT_LT(field, fields.size());
        fields[field] = value;
        lines[at] = "   " + fields.join(' ');
    };
}

Columns backgroundRow(int key)
{
    Columns row = {{"PLANT_ID", "PL1"}, {"CHEM", "SO2"}, {"MON", key}};
    for (int hour = 1; hour <= 24; ++hour) {
        row.push_back({"MON" + QString::number(hour), 1});
    }
    return row;
}

} // namespace

TEST(AermodInputWriterPublic, RefusedRunsAreTheOnesAermodRefuses)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    struct Case
    {
        const char* name;
        std::function<void(RunFixture&)> store;        // a run the writer takes
        std::function<void(QStringList&)> asRefused;  // its input as the refused run would give it
        const char* fatalCode;
    };
    const auto gasDeposition = [](RunFixture& run) {
        run.setCotab({{"MODELODDEP", 1}, {"POLLUTID", "OTHER"}});
        run.insert("depos", gasDepositionRow());
    };
    const Case cases[] = {
        {"an urban run with no urban source",
         [](RunFixture& run) {
             run.setCotab({{"MODELOURBAN", 1}, {"POPULATION", 100000}});
             run.setSource("STK1", "URBAN", 1);
         },
         replacing("   URBANSRC ", {}), "SO E130"},
        {"a background season without values",
         [](RunFixture& run) {
             run.setCotab({{"BKGFLAG", "SEASHR"}, {"PLANT", "PL1"}});
             run.insert("plant.plant", {{"ID", "PL1"}});
             for (const int key : {13, 14, 15, 16}) {
                 run.insert("plant.bckval", backgroundRow(key));
             }
         },
         [](QStringList& lines) {
             lines.removeIf([](const QString& line) { return line.startsWith("   BACKGRND "); });
             lines.insert(lines.indexOf("SO FINISHED") - 1, "   BACKGRND SEASHR ");
         },
         "SO E201"},
        // A plant base that cannot be attached gave a file without the values.
        {"a background without its values",
         [](RunFixture& run) {
             run.setCotab({{"BKGFLAG", "ANNUAL"}, {"PLANT", "PL1"}, {"BKGUNITS", "UG/M3"}});
             run.insert("plant.plant", {{"ID", "PL1"}});
             run.insert("plant.bckval", {{"PLANT_ID", "PL1"}, {"CHEM", "SO2"}, {"MON", 17}, {"MON1", 12.5}});
         },
         replacing("   BACKGRND ", {}), "SO E323"},
        {"monthly vegetation left empty", gasDeposition, replacing("   GDSEASON ", "   GDSEASON "), "CO E200"},
        {"directional land use left empty", gasDeposition, replacing("   GDLANUSE ", "   GDLANUSE "), "CO E200"},
        {"a land use category past 9", gasDeposition, withField("   GDLANUSE ", 1, "10"), "CO E380"},
        {"a vegetation category 0", gasDeposition, withField("   GDSEASON ", 12, "0"), "CO E380"},
        {"a negative diffusivity", gasDeposition, withField("   GASDEPOS ", 2, "-1.0"), "SO E380"},
        {"Henry's constant 0 of a pollutant AERMOD knows no value of", gasDeposition,
         withField("   GASDEPOS ", 5, "0.0"), "SO E380"},
        // Stored numbers the writer refuses by the table of field rules.
        {"a negative flagpole height", [](RunFixture& run) { run.setCotab({{"FLAGPOLE", 5}}); },
         withField("   FLAGPOLE ", 1, "-5."), "CO E209"},
        {"a negative release height", [](RunFixture&) {}, withField("   SRCPARAM ", 3, "-1.0"), "SO E209"},
        {"a negative stack diameter", [](RunFixture& run) { run.setSource("STK1", "STDIA", 1); },
         withField("   SRCPARAM ", 6, "-0.5"), "SO E209"},
        {"a wind direction rotated past 180", [](RunFixture& run) { run.setCotab({{"ROTANG", 10}}); },
         withField("   WDROTATE ", 1, "200."), "ME E380"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.context.particulateDecided = true;
        c.store(run);
        ASSERT_TRUE(run.write().isWritten) << run.env.prompter().texts().join('|').toStdString();
        const AermodOutcome taken = judged(run);
        EXPECT_TRUE(taken.isSuccess) << taken.failureText.toStdString();
        const AermodOutcome refused = judged(run, c.asRefused);
        EXPECT_FALSE(refused.isSuccess);
        EXPECT_TRUE(refused.fatalCodes.contains(c.fatalCode)) << refused.fatalCodes.join(' ').toStdString();
    }
}

// AERMOD's own wind-speed categories are written as no line: the run gives the same tables as
// with the line, where the public AERMOD takes the line at all (built with EPA's gfortran
// script and its bounds checks, it stops at every WINDCATS line: WSCATS reads UCAT(0)).
TEST(AermodInputWriterPublic, AermodsOwnWindCategoriesNeedNoLine)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    RunFixture run;
    run.addSource("STK1", "POINT", kPoint);
    run.setCotab({{"WINDCAT1", 1.54}, {"WINDCAT2", 3.09}, {"WINDCAT3", 5.14}, {"WINDCAT4", 8.23}, {"WINDCAT5", 10.8}});
    ASSERT_TRUE(run.write().isWritten);
    EXPECT_FALSE(run.runFile().contains("WINDCATS"));
    const AermodOutcome taken = judged(run);
    ASSERT_TRUE(taken.isSuccess) << taken.failureText.toStdString();
    const AermodOutcome withLine = judged(run, [](QStringList& lines) {
        lines.insert(lines.indexOf("ME FINISHED"), "   WINDCATS    1.54   3.09   5.14   8.23  10.80");
    });
    if (withLine.isSuccess) {
        EXPECT_EQ(highestValues(withLine.output), highestValues(taken.output));
    }
}


namespace {

// The polar grid block as a run with emptied fields wrote it before the writer refused it.
std::function<void(QStringList&)> polarBlock(const QStringList& body)
{
    return [=](QStringList& lines) {
        const qsizetype start = lines.indexOf("   GRIDPOLR POL1 STA");
        ASSERT_GE(start, 0);
        while (lines[start + 1].trimmed() != "END") {
            lines.removeAt(start + 1);
        }
        for (qsizetype k = 0; k < body.size(); ++k) {
            lines.insert(start + 1 + k, "            " + body[k]);
        }
    };
}

} // namespace

// A whole polar grid, stepped round a point or listed round a source, runs; a grid the writer
// refuses for an emptied or unknown part is one AERMOD stops at, as it would have been written.
TEST(AermodInputWriterPublic, PolarGridsTheWriterRefusesAreTheOnesAermodStopsAt)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    const Columns stepped = {{"GPNAME", "POL1"}, {"GPXINIT", 500}, {"GPYINIT", 600}, {"GPRSTART", 100},
                             {"GPRDELTA", 100}, {"GPNUM", 3}, {"GPASTART", 10}, {"GPADELTA", 90}, {"GPANUM", 4}};
    const QVariant empty;
    struct Case
    {
        const char* name;
        Columns grid;
        std::function<void(QStringList&)> asWritten; // unset: the writer takes the grid
        const char* fatalCode;
    };
    const Case cases[] = {
        {"stepped round a point", stepped, {}, ""},
        {"listed round a source",
         {{"GPNAME", "POL1"}, {"POLSRCID", "STK1"}, {"GPRADIALS", "50 150"}, {"GPANGLES", "45 225"}}, {}, ""},
        {"every field emptied",
         {{"GPNAME", "POL1"}, {"GPXINIT", empty}, {"GPYINIT", empty}, {"GPRSTART", empty}, {"GPRDELTA", empty},
          {"GPNUM", empty}, {"GPASTART", empty}, {"GPADELTA", empty}, {"GPANUM", empty}},
         polarBlock({"ORIG        0        0", "DDIR "}), "RE E221"},
        {"radial intervals emptied", {{"GPNUM", empty}},
         polarBlock({"ORIG      500      600", "GDIR   4    10    90"}), "RE E221"},
        {"round a source the run lacks", {{"GPXINIT", empty}, {"GPYINIT", empty}, {"POLSRCID", "GHOST"}},
         polarBlock({"ORIG GHOST", "DIST      100      200      300", "GDIR   4    10    90"}), "RE E300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture run;
        run.addSource("STK1", "POINT", kPoint);
        run.context.particulateDecided = true;
        run.setCotab(c.asWritten ? stepped : c.grid);
        ASSERT_TRUE(run.write().isWritten) << run.env.prompter().texts().join('|').toStdString();
        const AermodOutcome taken = judged(run);
        EXPECT_TRUE(taken.isSuccess) << taken.failureText.toStdString();
        if (!c.asWritten) {
            continue;
        }
        run.setCotab(c.grid);
        EXPECT_FALSE(run.write().isWritten);
        const AermodOutcome refused = judged(run, c.asWritten);
        EXPECT_FALSE(refused.isSuccess);
        EXPECT_TRUE(refused.fatalCodes.contains(c.fatalCode)) << refused.fatalCodes.join(' ').toStdString();
    }
}

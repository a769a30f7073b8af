// Runs made the way a user makes them (the run base's tables written by the input writer, or
// the demo input read in) and started from the run page with the public AERMOD (its stand-in
// where this machine lacks it): each completes in one process and with four processes
// allowed, with the same maxima, and leaves every output file it asks for in the project.

#include "../aermodinput/sourcetypesrun.h"
#include "aermodcase.h"
#include "aermodimport/aermodinputreader.h"
#include "runpagefixture.h"
#include "runs/aermodfiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kCompleted = "\n Successfully completed the AERMOD run";

// Two days of met data as met/day.sfc and met/day.pfl, and the run's period and years.
void useShortMet(RunPageFixture& page)
{
    writeShortMet(page.run.path("met"), "day");
    page.setCotab({{"SYEAR", "2024"}, {"UYEAR", "2024"}, {"STRTYR", "24"}, {"ENDYR", "24"}, {"ENDMON", "1"},
                   {"ENDDAY", "2"}});
}

const Columns kStack = {{"XS", 0}, {"YS", 0}, {"ZS", 0}, {"HT", 30}, {"MEMISS", 10},
                        {"STTEMP", 150}, {"STVEL", 12.5}, {"STDIA", 1.5}};

void grid(RunPageFixture& page)
{
    page.setCotab({{"GCNAME", "CAR1"}, {"GCXINIT", -1000}, {"GCXNUM", 5}, {"GCXDELTA", 500}, {"GCYINIT", -1000},
                   {"GCYNUM", 5}, {"GCYDELTA", 500}, {"RECT11", "FIRST"}, {"PLTFL1NAM", "walk_1.plt"},
                   {"PLTFL1HVL", "1ST"}});
}

QByteArray hours(const std::function<QString(int day, int hour)>& line)
{
    QByteArray text;
    for (int day = 1; day <= 2; ++day) {
        for (int hour = 1; hour <= 24; ++hour) {
            text += line(day, hour).toLatin1() + "\r\n";
        }
    }
    return text;
}

bool writeSourceTypesRun(RunPageFixture& page)
{
    buildSourceTypesRun(page.run);
    useShortMet(page);
    return page.run.write(true).isWritten;
}

// NO2 by OLM with an hourly ozone file for a run of two ozone sectors.
bool writeNo2Run(RunPageFixture& page)
{
    useShortMet(page);
    grid(page);
    // H1H: no multi-year 1-hour NAAQS processing over two days of data.
    page.setCotab({{"POLLUTID", "NO2"}, {"NAAQPROC", "H1H"}, {"MODELOCONC", 1}, {"MODELOOLM", 1}, {"O3SECTORS", 2},
                   {"O3SECTVALS", "90 270"}, {"O3UNITS", "PPB"}, {"O3FILNAME", "met\\ozone.o3"},
                   {"O3FORMAT", "(4I2,F8.3)"}, {"NO2EQUIL", 0.9}, {"NO2RATIO", 0.5}});
    page.run.writeFile("met/ozone.o3", hours([](int day, int hour) {
                           return QString::asprintf("%2d%2d%2d%2d%8.3f", 24, 1, day, hour, 30.0 + hour);
                       }));
    page.run.addSource("STK1", "POINT", kStack);
    return page.run.write().isWritten;
}

// Particle deposition of every source.
bool writeDepositionRun(RunPageFixture& page)
{
    useShortMet(page);
    grid(page);
    page.setCotab({{"POLLUTID", "PM10"}, {"MODELOCONC", 1}, {"MODELODEPOS", 1}, {"MODELODDEP", 1},
                   {"MODELOWDEP", 1}, {"EMIFAC", 1000000}, {"EMIFACD", 3600}, {"EMILBL", "GRAMS/SEC"},
                   {"CONLBL", "MICROGRAMS/M**3"}, {"DEPLBL", "GRAMS/M**2"}, {"PSTFL1NAM", "walk_post.pst"}});
    Columns depos = {{"RUNID", RunFixture::kRunId}, {"DA", 0.1}, {"DW", 0.2}, {"RCL", 30}, {"HENRY", 1}};
    for (int i = 1; i <= 36; ++i) {
        depos.push_back({"GDL" + QString::number(i), 2});
        if (i <= 12) {
            depos.push_back({"GDS" + QString::number(i), 1});
        }
    }
    page.run.insert("depos", depos);
    for (const char* id : {"STK1", "STK2"}) {
        Columns stack = kStack;
        stack[0] = {"XS", QString(id) == "STK1" ? 0 : 200};
        const qint64 source = page.run.addSource(id, "POINT", stack);
        for (int i = 1; i <= 2; ++i) {
            page.run.insert("srcdeps", {{"RUNSRCID", source}, {"PDIAM", i * 5.0}, {"PMASSF", 0.5}, {"PDENS", 1.5}});
        }
    }
    page.run.context.particulateDecided = true;
    page.run.context.treatAsParticulate = true;
    return page.run.write(true).isWritten;
}

// An hourly emission file picked outside the project's runs folder, by its full path.
bool writeHourlyEmissionRun(RunPageFixture& page)
{
    useShortMet(page);
    grid(page);
    const QString hourly = page.run.env.filePath("elsewhere/stk1.hfl");
    writeFixture(hourly, hours([](int day, int hour) {
                     return QString::asprintf("SO HOUREMIS  24 01 %02d %02d STK1     %5.1f   400.0   15.0", day, hour,
                                              5.0 + hour);
                 }));
    page.setCotab({{"POLLUTID", "OTHER"}, {"MODELOCONC", 1}, {"HOUREMISFL", hourly}});
    page.run.addSource("STK1", "POINT", kStack);
    return page.run.write().isWritten;
}

// The demo input read into the run, its met files where the run finds them.
bool readDemoRun(RunPageFixture& page)
{
    const QString demo = qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/gui/mainwindow/demo/";
    for (const char* file : {"aermet2.sfc", "aermet2.pfl"}) {
        QFile::copy(demo + file, page.run.path(QString("met/") + file));
    }
    QFile::copy(demo + "atest.inp", page.run.path("runs/atest.inp"));
    return ImportRunInput(*page.run.runbase, page.run.projectDir(), "runs\\atest.inp", RunFixture::kRunId,
                          "A23132")
        && page.run.write().isWritten;
}

struct Walk
{
    const char* name;
    std::function<bool(RunPageFixture&)> make;
};

struct RunOutcome
{
    QStringList maxima;
    QStringList missingFiles; // requested and not in the project, or empty
};

// Runs the current run with at most the given number of processes.
RunOutcome runWith(RunPageFixture& page, int processes)
{
    page.main.maxProcessors = processes;
    page.memo.clear();
    page.launch();
    EXPECT_EQ(page.core->processCount, 1); // no run but a MULTI base run is split
    EXPECT_TRUE(page.finishRun());
    EXPECT_EQ(page.memo.value(page.memo.size() - 1).toStdString(), kCompleted.toStdString()) << page.memoText();
    RunOutcome outcome;
    const QString output = QString::fromLatin1(readAll(page.run.path("runs/one.out")));
    outcome.maxima = highestValues(output);
    QStringList lines;
    for (const QString& line : QString::fromLatin1(page.run.runFile()).split("\r\n")) {
        lines << line;
    }
    for (const NamedFile& file : aermodNamedFiles(lines)) {
        const QFileInfo written(page.run.path(file.path));
        if (file.use == FileUse::Written && (!written.isFile() || written.size() == 0)) {
            outcome.missingFiles << file.path;
        }
    }
    return outcome;
}

} // namespace

TEST(AermodWalksPublic, EachRunCompletesWithTheSameMaximaInOneAndFourProcesses)
{
    const Walk kWalks[] = {
        {"demo", readDemoRun},
        {"every source type", writeSourceTypesRun},
        {"NO2 with an ozone file", writeNo2Run},
        {"deposition", writeDepositionRun},
        {"hourly emissions outside runs", writeHourlyEmissionRun},
    };
    for (const Walk& walk : kWalks) {
        SCOPED_TRACE(walk.name);
        RunPageFixture page;
        page.installedPublic = page.programs.installModel("aermod", "aermod_standin", "aermod");
        ASSERT_TRUE(walk.make(page)) << page.run.env.prompter().texts().join('|').toStdString();
        const RunOutcome one = runWith(page, 1);
        EXPECT_FALSE(one.maxima.isEmpty());
        EXPECT_EQ(one.missingFiles, QStringList{});
        const RunOutcome four = runWith(page, 4);
        EXPECT_EQ(four.maxima, one.maxima);
        EXPECT_EQ(four.missingFiles, QStringList{});
    }
}

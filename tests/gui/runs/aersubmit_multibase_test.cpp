// MULTI base runs of the public AERMOD (its stand-in where this machine lacks it) from the
// run page: each process's POSTFILEs become its netCDF piece, merged as the maker's pieces
// are, and the base file holds every source's hours per gram a second, which a scenario
// weights by its own emissions, Sievekit analyses and a MULTIU run updates source by source.

// Before any Qt header: its "slots" is a macro.
#include "resultfixture.h"

#include "aermodcase.h"
#include "fixturemet.h"
#include "postfile.h"
#include "mainwindow/aermodmonitor.h"
#include "runpagefixture.h"
#include "runs/programrun.h"
#include "runs/runfolders.h"
#include "runs/sourcepostfiles.h"
#include "scenarios/frmscen_core.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

namespace {

constexpr int kDays = 5;
constexpr std::size_t kHours = kDays * 24;
constexpr std::size_t kReceptors = 37; // a grid of 36 and a discrete one
const QString kCompleted = "\n Successfully completed the AERMOD run";

struct Source {
    const char* id;
    const char* type;
    double emission;  // grams a second
    double inputRate; // the SRCPARAM rate: per square metre for the area of 50 x 30 m
};
const Source kSources[] = {{"STK1", "POINT", 12.5, 12.5}, {"VOL2", "VOLUME", 3.0, 3.0},
                           {"AREA3", "AREA", 0.6, 0.0004}};
constexpr double kAreaSquareMetres = 50.0 * 30.0;

// A MULTI run as the input writer writes it: three sources of three kinds, five days.
QByteArray multiInput(const QByteArray& pollutant, const QList<QByteArray>& sourceLines)
{
    QByteArray sources;
    for (const QByteArray& line : sourceLines) {
        sources += line + "\r\n";
    }
    return "CO STARTING\r\n   TITLEONE Three sources\r\n   MODELOPT CONC FLAT\r\n"
           "   AVERTIME 1 24 PERIOD \r\n   POLLUTID " + pollutant + "\r\n   RUNORNOT NOT\r\n"
           "CO FINISHED\r\nSO STARTING\r\n   ELEVUNIT METERS\r\n" + sources +
           "   EMISUNIT       1000000.000000 GRAMS/SEC MICROGRAMS/M**3\r\n   SRCGROUP ALL\r\n"
           "SO FINISHED\r\nRE STARTING\r\n   GRIDCART GRID1 STA\r\n"
           "   GRIDCART GRID1 XYINC 0.0 6 200.0 0.0 6 200.0\r\n   GRIDCART GRID1 END\r\n"
           "   DISCCART 420.0 560.0\r\nRE FINISHED\r\nME STARTING\r\n   SURFFILE met/site.sfc\r\n"
           "   PROFFILE met/site.pfl\r\n   SURFDATA 99999 2024\r\n   UAIRDATA 99999 2024\r\n"
           "   PROFBASE 120.0 METERS\r\n   STARTEND 24 01 01 01 24 01 05 24\r\nME FINISHED\r\n"
           "OU STARTING\r\n   RECTABLE ALLAVE FIRST\r\n   PLOTFILE 1 ALL FIRST runs/one_1.plt\r\n"
           "OU FINISHED\r\n";
}

QList<QByteArray> sourceLines(const std::map<QString, double>& rates = {}, double volumeHeight = 10.0)
{
    const auto rate = [&](const Source& s) {
        const auto found = rates.find(s.id);
        return QByteArray::number(found == rates.end() ? s.inputRate : found->second, 'g', 9);
    };
    return {"   LOCATION STK1         POINT      500.00 500.00 120.00",
            "   LOCATION VOL2         VOLUME     350.00 650.00 120.00",
            "   LOCATION AREA3        AREA       600.00 300.00 120.00",
            "   SRCPARAM STK1         " + rate(kSources[0]) + " 40.0 420.0 15.0 2.0",
            "   SRCPARAM VOL2         " + rate(kSources[1]) + " " + QByteArray::number(volumeHeight)
                + " 5.0 4.0",
            "   SRCPARAM AREA3        " + rate(kSources[2]) + " 5.0 50.0 30.0"};
}

QStringList textLines(const QByteArray& text)
{
    return QString::fromLatin1(text).remove('\r').split('\n', Qt::SkipEmptyParts);
}

// An hour by hour, receptor by receptor series of a POSTFILE.
struct Series {
    std::vector<int> dates;
    std::vector<float> values;
};

Series readSeries(const QString& path)
{
    PostfileReader reader(path.toStdString(), kReceptors);
    Series series;
    std::vector<std::uint32_t> words((kHours + 1) * kReceptors);
    reader.read(kHours + 1, series.dates, {words.data(), kReceptors, 1.0, false});
    EXPECT_EQ(reader.problem(), "") << path.toStdString();
    for (std::size_t n = 0; n < series.dates.size() * kReceptors; ++n) {
        series.values.push_back(std::bit_cast<float>(words[n]));
    }
    return series;
}

bool isNear(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * std::fabs(expected) + 1e-10;
}

// A MULTI base run of the run page: the model, Postcast and Fuselot in its program folder,
// five days of meteorology, its sources in the run base.
class MultiBase
{
public:
    MultiBase()
    {
        isPublic = page.programs.installModel("aermod", "aermod_standin", "aermod");
        page.programs.install("Postcast", "Postcast");
        page.programs.install("Fuselot", "Fuselot");
        writeFixtureMet(page.run.path("met").toStdString(), kDays, "site");
        for (const Source& source : kSources) {
            page.run.addSource(source.id, source.type, {{"MEMISS", source.emission}});
        }
        page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}});
        page.run.writeFile("runs/one.inp", multiInput("MULTI", sourceLines()));
    }

    QString program() const
    {
        return isPublic ? publicProgramPath("aermod") : standinPath("aermod_standin");
    }

    // A run in the given number of processes, to the end of its processes; run() goes on to
    // its finalisation and merge.
    bool runProcesses(int processes)
    {
        page.core->machine.logicalProcessors = processes + 1;
        page.launch();
        return page.waitForProcesses();
    }
    bool run(int processes) { return runProcesses(processes) && page.finalize(); }

    // The model run once more on the run file with the additions, over the whole period in a
    // folder of its own, with a POSTFILE of the whole run in seven digits: what the base file
    // must hold.
    struct Reference {
        std::vector<Series> sources; // the run file's sources, in its order
        Series all;
    };
    Reference reference(const QByteArray& input, const QString& name) const
    {
        const QString folder = page.run.env.filePath(name);
        for (const QString& sub : {postfileFolder(), QString("met"), QString("runs")}) {
            QDir().mkpath(folder + "/" + sub);
        }
        writeFixtureMet((folder + "/met").toStdString(), kDays, "site");
        SourcePostfiles added = withSourcePostfiles(textLines(input));
        added.lines.insert(added.lines.indexOf("OU FINISHED"), "   FILEFORM EXP");
        added.lines.insert(added.lines.indexOf("OU FINISHED"),
                           "   POSTFILE 1 ALL PLOT postfiles/all.pst 21000");
        added.lines.replaceInStrings("RUNORNOT NOT", "RUNORNOT RUN");
        writeFixture(folder + "/run.inp", added.lines.join("\r\n").toLatin1() + "\r\n");
        const AermodOutcome outcome = runAermod(program(), folder, "run.inp");
        EXPECT_TRUE(outcome.isSuccess) << outcome.failureText.toStdString();
        Reference reference;
        for (const QString& postfile : added.postfiles) {
            reference.sources.push_back(readSeries(folder + "/" + postfile));
        }
        reference.all = readSeries(folder + "/postfiles/all.pst");
        return reference;
    }

    RunPage page;
    bool isPublic = false;
};

// The base file holds each source's hours per gram a second of its emission, every hour of
// the period in order, and the hours add up to the whole run's.
void expectBaseFile(const ResultContents& base, const MultiBase::Reference& reference)
{
    ASSERT_EQ(base.records, kHours);
    ASSERT_EQ(base.receptors, kReceptors);
    ASSERT_EQ(base.values.size(), kHours * 4 * kReceptors); // three sources and the blank slot
    EXPECT_EQ(base.stamps, hourlyStamps(2024010101, kHours));
    std::vector<double> sums(kHours * kReceptors);
    for (std::size_t s = 0; s < 3; ++s) {
        ASSERT_EQ(reference.sources[s].values.size(), kHours * kReceptors);
        for (std::size_t h = 0; h < kHours; ++h) {
            for (std::size_t r = 0; r < kReceptors; ++r) {
                const double value = base.values[(h * 4 + s) * kReceptors + r] * kSources[s].emission;
                ASSERT_TRUE(isNear(value, reference.sources[s].values[h * kReceptors + r], 1e-6))
                    << kSources[s].id << " hour " << h << " receptor " << r << ": " << value;
                sums[h * kReceptors + r] += value;
            }
        }
    }
    for (std::size_t n = 0; n < sums.size(); ++n) {
        ASSERT_TRUE(isNear(sums[n], reference.all.values[n], 1e-5)) << n;
        EXPECT_EQ(base.values[(n / kReceptors * 4 + 3) * kReceptors + n % kReceptors], 0.0F);
    }
    EXPECT_GT(*std::max_element(sums.begin(), sums.end()), 0.0);
}

} // namespace

// In one process and split over three, each process's POSTFILEs become its piece and the
// pieces the base file, whose values are the POSTFILEs' hour by hour; each process's
// progress ends with the hours converted; the pieces, the run folders and every POSTFILE
// are gone afterwards.
TEST(MultiBasePublic, BaseFileHoldsTheSourcesHoursInOneAndInThreeProcesses)
{
    const std::vector<int> kPieceHours{48, 48, 24}; // two days, two days, the day left
    for (const int processes : {1, 3}) {
        SCOPED_TRACE(processes);
        MultiBase multi;
        ASSERT_TRUE(multi.runProcesses(processes)) << multi.page.memoText();
        EXPECT_EQ(multi.page.core->processCount, processes);
        for (int process = 1; process <= processes; ++process) {
            const std::optional<QString> progress = lastLineOfFile(
                multi.page.run.path(QStringLiteral("runs/%1/aerrun.log").arg(process)));
            const int hours = processes == 1 ? int(kHours) : kPieceHours[std::size_t(process - 1)];
            EXPECT_EQ(progress.value_or("none").toStdString(),
                      QString::asprintf("Postcast                Hr  %06d of %06d", hours, hours)
                          .toStdString());
            EXPECT_EQ(progressPiece(progress.value_or(""), processes),
                      processes == 1 ? QString::asprintf("Hr  %06d of %06d", hours, hours)
                                     : QString::asprintf(" | %06d", hours));
        }
        ASSERT_TRUE(multi.page.finalize());
        EXPECT_EQ(multi.page.memo.last().toStdString(), kCompleted.toStdString())
            << multi.page.memoText();
        expectBaseFile(readResultFile(multi.page.run.path("runs/multi.nc1").toStdString()),
                       multi.reference(multi.page.run.runFile(), "reference"));
        for (int process = 1; process <= processes; ++process) {
            EXPECT_FALSE(QFileInfo::exists(
                multi.page.run.path(QStringLiteral("runs/multi_%1.nc1").arg(process))));
            EXPECT_FALSE(QFileInfo::exists(multi.page.run.path(QStringLiteral("runs/%1").arg(process))));
        }
        EXPECT_FALSE(QFileInfo::exists(multi.page.run.path(postfileFolder())));
        EXPECT_EQ(multi.page.cotab("LastSuccessfulModel"), "AERMOD");
    }
}

namespace {

// The hundred highest hourly maxima (the highest value of each hour over the receptors).
std::vector<double> topHourlyMaxima(const Series& series)
{
    std::vector<double> maxima;
    for (std::size_t h = 0; h < series.dates.size(); ++h) {
        const auto first = series.values.begin() + std::ptrdiff_t(h * kReceptors);
        maxima.push_back(*std::max_element(first, first + std::ptrdiff_t(kReceptors)));
    }
    std::sort(maxima.rbegin(), maxima.rend());
    maxima.resize(std::min<std::size_t>(maxima.size(), 100));
    return maxima;
}

// The values of the report's "Top One Hundred Hourly Maxima" table.
std::vector<double> reportedHourlyMaxima(const QStringList& report)
{
    const qsizetype heading =
        report.indexOf(QRegularExpression(" ?Top One Hundred Hourly Maxima of concentration.*"));
    std::vector<double> values;
    for (qsizetype n = heading + 2; heading >= 0 && n < report.size() && n < heading + 102; ++n) {
        const QStringList fields = report[n].simplified().split(' ');
        if (fields.size() < 2) {
            break;
        }
        values.push_back(fields[1].toDouble());
    }
    return values;
}

} // namespace

// A scenario run by Tallyrun on the base file ranks the same hourly maxima as the model run
// directly on the scenario's emissions, to the digits both print.
TEST(MultiBasePublic, ScenarioRanksTheMaximaOfTheModelOnItsEmissions)
{
    MultiBase multi;
    ASSERT_TRUE(multi.run(3)) << multi.page.memoText();
    RunFixture& run = multi.page.run;
    const std::map<QString, double> emissions{{"STK1", 2.0}, {"VOL2", 0.5}, {"AREA3", 1.2}};
    const int scenario = int(run.insert("mrun",
                                        {{"mrunRunID", RunFixture::kRunId},
                                         {"mrunRunFile", "S1_test.inp"},
                                         {"mrunChemical", "Benzene"},
                                         {"mrunscenID", "S1"}}));
    for (const auto& [id, emission] : emissions) {
        run.insert("scenstack",
                   {{"sstackMRUNID", scenario}, {"sstackSourceID", id}, {"sstackEmiss", emission}});
    }
    ScenarioRow row;
    QString error;
    ASSERT_TRUE(readScenarioRow(run.runbase->database(), scenario, row, error)) << error.toStdString();
    QDir().mkpath(run.path("sruns"));
    const PreparedRun prepared = prepareScenarioRun(
        run.context, "runs\\multi.nc1", {run.projectDir(), run.path("sruns/list.mrn"), {row}});
    ASSERT_EQ(prepared.status, PreparedRun::Status::Ready) << prepared.message.toStdString();
    ProgramRun tallyrun(
        {qEnvironmentVariable("BREVOLAN_BIN_DIR"), "Tallyrun", {}, run.projectDir(), {}, 2, 1});
    ASSERT_TRUE(tallyrun.startAndWait().isSuccess()) << readAll(run.path("procnc.log")).toStdString();
    const std::vector<double> reported =
        reportedHourlyMaxima(textLines(readAll(run.path("sruns/S1_test.out"))));

    std::map<QString, double> rates = emissions;
    rates["AREA3"] = emissions.at("AREA3") / kAreaSquareMetres;
    const std::vector<double> direct =
        topHourlyMaxima(multi.reference(multiInput("MULTI", sourceLines(rates)), "direct").all);
    ASSERT_EQ(reported.size(), direct.size());
    for (std::size_t k = 0; k < direct.size(); ++k) {
        // Tallyrun prints five decimals, the model's POSTFILE six significant digits.
        EXPECT_NEAR(reported[k], direct[k], 1e-5 + 5e-6 * direct[k]) << "rank " << k + 1;
    }
    EXPECT_GT(direct.front(), 0.0);
}

// Sievekit's hourly values of the base run's emissions at two receptors are the whole run's.
TEST(MultiBasePublic, SievekitAnalysesTheBaseFile)
{
    MultiBase multi;
    ASSERT_TRUE(multi.run(3)) << multi.page.memoText();
    RunFixture& run = multi.page.run;
    QByteArray emissions = "   3\r\n";
    for (const Source& source : kSources) {
        emissions += QString::asprintf("%-12s%16.8f\r\n", source.id, source.emission).toLatin1();
    }
    run.writeFile("sruns/emiss.dat", emissions);
    run.writeFile(
        "sruns/anltmp.cnt",
        "BASEFILE runs/multi.nc1\r\nOUTPUT sruns/analysis.txt\r\n"
        "PERIOD 2024010201 2024010224 1\r\nCALCMETHOD Values\r\nRECEPTORS 8 37\r\nEND\r\n");
    ProgramRun sievekit(
        {qEnvironmentVariable("BREVOLAN_BIN_DIR"), "Sievekit", {}, run.projectDir(), {}, 2, 1});
    ASSERT_TRUE(sievekit.startAndWait().isSuccess()) << readAll(run.path("analysis.log")).toStdString();

    const Series all = multi.reference(run.runFile(), "reference").all;
    int compared = 0;
    static const QRegularExpression kValueLine(R"(^\s+(\d+)\s+(\d{10})\s+(\S+)$)");
    for (const QString& line : textLines(readAll(run.path("sruns/analysis.txt")))) {
        const QRegularExpressionMatch match = kValueLine.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        const int receptor = match.captured(1).toInt();
        const std::size_t hour = std::size_t(match.captured(2).toLongLong() % 100 - 1 + 24);
        EXPECT_NEAR(
            match.captured(3).toDouble(), all.values[hour * kReceptors + std::size_t(receptor - 1)],
            1e-8 + 1e-5 * std::fabs(all.values[hour * kReceptors + std::size_t(receptor - 1)]))
            << line.toStdString();
        ++compared;
    }
    EXPECT_EQ(compared, 2 * 24);
}

// A MULTIU run of one source replaces that source's values alone: the others keep every bit.
TEST(MultiBasePublic, UpdateOfOneSourceChangesOnlyItsValues)
{
    MultiBase multi;
    ASSERT_TRUE(multi.run(1)) << multi.page.memoText();
    const ResultContents before = readResultFile(multi.page.run.path("runs/multi.nc1").toStdString());
    // As the writer writes an update of the picked source: its block alone, moved and raised.
    const QList<QByteArray> lines = sourceLines({}, 25.0);
    const QByteArray moved = QByteArray(lines[1]).replace("350.00 650.00", "380.00 610.00");
    const QByteArray update = multiInput("MULTIU", {moved, lines[4]});
    multi.page.run.writeFile("runs/one.inp", update);
    multi.page.setCotab({{"POLLUTID", "MULTIU"}});
    ASSERT_TRUE(multi.run(3)) << multi.page.memoText();
    EXPECT_EQ(multi.page.core->processCount, 1);
    EXPECT_EQ(multi.page.memo.last().toStdString(), kCompleted.toStdString()) << multi.page.memoText();

    const ResultContents after = readResultFile(multi.page.run.path("runs/multi.nc1").toStdString());
    ASSERT_EQ(after.values.size(), before.values.size());
    EXPECT_EQ(after.stamps, before.stamps);
    const Series raised = multi.reference(update, "update").sources.front();
    std::size_t changed = 0;
    for (std::size_t n = 0; n < after.values.size(); ++n) {
        const std::size_t slot = n / kReceptors % 4;
        if (slot != 1) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(after.values[n]),
                      std::bit_cast<std::uint32_t>(before.values[n]))
                << n;
            continue;
        }
        const std::size_t hour = n / (4 * kReceptors);
        const double expected = raised.values[hour * kReceptors + n % kReceptors];
        ASSERT_TRUE(isNear(after.values[n] * kSources[1].emission, expected, 1e-6)) << n;
        changed += after.values[n] != before.values[n] ? 1 : 0;
    }
    EXPECT_GT(changed, 0U);
}

// A process whose POSTFILEs cannot be converted fails the run: its reason is shown, nothing
// is merged or recorded as a success, and the run folders stay.
TEST(MultiBasePublic, ConversionThatFailsFailsTheRun)
{
    MultiBase multi;
    QFile::remove(multi.page.programs.path() + "/Postcast");
    ASSERT_TRUE(multi.run(3)) << multi.page.memoText();
    const QStringList memo = multi.page.memo.join('\n').split('\n');
    const QString missing =
        "The program " + multi.page.programs.path() + "/Postcast could not be found.";
    EXPECT_EQ(memo.count(missing), 3 + 1) << multi.page.memoText(); // each process, and the verdict
    EXPECT_TRUE(memo.contains(
        "Not every AERMOD process completed: the pieces of the run were not merged."));
    EXPECT_TRUE(memo.contains("Postcast did not make the netCDF file of the process."));
    EXPECT_FALSE(QFileInfo::exists(multi.page.run.path("runs/multi.nc1")));
    EXPECT_TRUE(QFileInfo::exists(multi.page.run.path("runs/3/postcast.cnt")));
    EXPECT_EQ(multi.page.cotab("LastSuccessfulModel"), "");
}

// Until converted, the POSTFILEs take twice the base file's bytes: the launch asks for three
// times what the maker's build needs.
TEST(MultiBasePublic, FreeSpaceForThePostfiles)
{
    MultiBase multi;
    multi.page.status.statusComments[kSourcesRow - 1] = "Total of 3 Sources are defined";
    // 3 sources x 100 receptors (the least counted) x 119 hours x 4 bytes = 142800 bytes.
    multi.page.core->machine.freeBytes = [](const QString&) { return 357000.0; };
    multi.page.core->machine.logicalProcessors = 2;
    multi.page.launch();
    EXPECT_EQ(multi.page.memo.join('|').toStdString(),
              "\n\nAvailable space on drive / is 0.340461730957031 MB which may not be sufficient "
              "for file operations. Please ensure that a total of 0.408554077148438 MB is "
              "available on this drive, or change to another drive");
    EXPECT_FALSE(multi.page.main.aermodRunning);
}

// A process whose input AERMOD refuses fails the run by AERMOD's own words, and its
// POSTFILEs are never converted.
TEST(MultiBasePublic, RefusedInputIsNeverConverted)
{
    MultiBase multi;
    multi.page.run.writeFile("runs/one.inp",
                             multiInput("MULTI", sourceLines())
                                 .replace("OU FINISHED", "   MAXTABEL ALLAVE 10\r\nOU FINISHED"));
    ASSERT_TRUE(multi.run(3)) << multi.page.memoText();
    const QStringList memo = multi.page.memo.join('\n').split('\n');
    EXPECT_TRUE(memo.contains(
        "Not every AERMOD process completed: the pieces of the run were not merged."));
    EXPECT_TRUE(std::any_of(memo.begin(), memo.end(), [](const QString& line) {
        return line.startsWith("OU E105");
    })) << multi.page.memoText();
    for (int process = 1; process <= 3; ++process) {
        EXPECT_FALSE(QFileInfo::exists(
            multi.page.run.path(QStringLiteral("runs/%1/postcast.log").arg(process))));
    }
    EXPECT_FALSE(QFileInfo::exists(multi.page.run.path("runs/multi.nc1")));
    EXPECT_EQ(multi.page.cotab("LastSuccessfulModel"), "");
}

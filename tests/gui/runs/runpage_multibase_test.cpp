// MULTI base runs of the public AERMOD (its stand-in where this machine lacks it) from the
// run page: each process's POSTFILEs become its netCDF piece, merged as the maker's pieces
// are, and the base file holds every source's hours per gram a second, which a scenario
// weights by its own emissions, Sievekit analyses and a MULTIU run updates source by source.

// Before any Qt header: its "slots" is a macro.
#include "resultfixture.h"

#include "aermodcase.h"
#include "dateroutines.h"
#include "fixturemet.h"
#include "postfile.h"
#include "mainwindow/aermodmonitor.h"
#include "runpagefixture.h"
#include "runs/programrun.h"
#include "runs/runfolders.h"
#include "runs/sourcepostfiles.h"
#include "aermodimport/aermodinputreader.h"
#include "met/meteorologypage_core.h"
#include "scenarios/analysisdialog_core.h"
#include "scenarios/scenariopage_core.h"
#include "scenarios/scenariorunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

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

// hours: the most the file may hold.
Series readSeries(const QString& path, const std::vector<PlotReceptor>& receptors, std::size_t hours)
{
    PostfileReader reader(path.toStdString(), receptors);
    Series series;
    std::vector<std::uint32_t> words((hours + 1) * kReceptors);
    reader.read(hours + 1, series.dates, {words.data(), kReceptors, 1.0, false});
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

// Each receptor's value of a plot file, AERMOD's or Tallyrun's, by the receptor's place.
using ReceptorValues = std::map<std::pair<qint64, qint64>, double>;

ReceptorValues plotValues(const QString& path)
{
    ReceptorValues values;
    for (const QString& line : textLines(readAll(path))) {
        const QStringList fields = line.simplified().split(' ');
        if (line.startsWith('*') || fields.size() < 3) {
            continue;
        }
        values[{qRound64(fields[0].toDouble() * 10), qRound64(fields[1].toDouble() * 10)}] = fields[2].toDouble();
    }
    return values;
}

// Tallyrun's values agree with AERMOD's at every receptor where AERMOD has one above 0.
void expectSameValues(const ReceptorValues& tallyrun, const ReceptorValues& aermod, const char* what)
{
    SCOPED_TRACE(what);
    int compared = 0;
    for (const auto& [place, value] : aermod) {
        if (value <= 0) {
            continue;
        }
        const auto found = tallyrun.find(place);
        ASSERT_NE(found, tallyrun.end()) << place.first << " " << place.second;
        // Tallyrun prints five decimals.
        EXPECT_NEAR(found->second, value, 1e-4 * value + 1e-5) << place.first << " " << place.second;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// What AERMOD itself gives for a run: each source's POSTFILE, one of all sources, and the
// highest 1-hour, 24-hour and period values of all sources at each receptor.
struct Reference {
    std::vector<Series> sources; // the run file's sources, in its order
    Series all;
    ReceptorValues hour, day, period;
};

// The program run in folder (which holds the met files) on the lines with the additions, a
// POSTFILE of all sources and plot files of their highest values in place of the input's,
// all in seven digits.
Reference referenceRun(const QString& program, const QString& folder, SourcePostfiles added,
                       std::size_t hours = kHours)
{
    // AERMOD refuses a second plot file of a period and group, and a second FILEFORM.
    added.lines.removeIf([](const QString& line) {
        return line.startsWith("   PLOTFILE 1 ALL ") || line.startsWith("   FILEFORM ");
    });
    for (const char* line : {"   FILEFORM EXP", "   POSTFILE 1 ALL PLOT postfiles/all.pst 21000",
                             "   PLOTFILE 1 ALL FIRST postfiles/hour.plt 21001",
                             "   PLOTFILE 24 ALL FIRST postfiles/day.plt 21002",
                             "   PLOTFILE PERIOD ALL postfiles/period.plt 21003"}) {
        added.lines.insert(added.lines.indexOf("OU FINISHED"), line);
    }
    added.lines.replaceInStrings("RUNORNOT NOT", "RUNORNOT RUN");
    writeFixture(folder + "/run.inp", added.lines.join("\r\n").toLatin1() + "\r\n");
    const AermodOutcome outcome = runAermod(program, folder, "run.inp");
    EXPECT_TRUE(outcome.isSuccess) << outcome.failureText.toStdString();
    Reference reference;
    const ReceptorList receptors =
        readPlotReceptors((folder + "/postfiles/period.plt").toStdString());
    EXPECT_EQ(receptors.receptors.size(), kReceptors) << receptors.problem;
    for (const QString& postfile : added.postfiles) {
        reference.sources.push_back(readSeries(folder + "/" + postfile, receptors.receptors, hours));
    }
    reference.all = readSeries(folder + "/postfiles/all.pst", receptors.receptors, hours);
    reference.hour = plotValues(folder + "/postfiles/hour.plt");
    reference.day = plotValues(folder + "/postfiles/day.plt");
    reference.period = plotValues(folder + "/postfiles/period.plt");
    return reference;
}

// A MULTI base run of the run page: the model, Postcast and Fuselot in its program folder,
// five days of meteorology, its sources in the run base.
class MultiBase
{
public:
    explicit MultiBase(MetGaps metGaps = {}) : gaps(std::move(metGaps))
    {
        isPublic = page.programs.installModel("aermod", "aermod_standin", "aermod");
        page.programs.install("Postcast", "Postcast");
        page.programs.install("Fuselot", "Fuselot");
        writeFixtureMet(page.run.path("met").toStdString(), kDays, "site", gaps);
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
    bool runProcesses(int processes, bool isRunAgain = false)
    {
        page.core->machine.logicalProcessors = processes + 1;
        page.launch(isRunAgain);
        return page.waitForProcesses();
    }
    bool run(int processes, bool isRunAgain = false) { return runProcesses(processes, isRunAgain) && page.finalize(); }

    // The model run once more on the run file, over the whole period in a folder of its own:
    // what the base file must hold, and AERMOD's own highest values.
    Reference reference(const QByteArray& input, const QString& name) const
    {
        const QString folder = page.run.env.filePath(name);
        for (const QString& sub : {postfileFolder(), QString("met"), QString("runs")}) {
            QDir().mkpath(folder + "/" + sub);
        }
        writeFixtureMet((folder + "/met").toStdString(), kDays, "site", gaps);
        return referenceRun(program(), folder, withSourcePostfiles(textLines(input)));
    }

    RunPageFixture page;
    bool isPublic = false;
    MetGaps gaps;
};

// The base file holds each source's hours per gram a second of its emission, every hour of
// the period in order, and the hours add up to the whole run's.
void expectBaseFile(const ResultContents& base, const Reference& reference)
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
        // Row 1 is the monitor's: the launch adds only "AERMOD is running".
        EXPECT_EQ(multi.page.panel.row(0).toStdString(), "AERMOD is running");
        EXPECT_EQ(multi.page.panel.row(1).toStdString(), "");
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

// A scenario of the run whose sources emit as given, run by Tallyrun on the base file
// runs\multi.nc1; the path of its report, whose plot files lie beside it.
QString runScenario(RunFixture& run, const std::map<QString, double>& emissions, const QString& id = "S1")
{
    const int scenario = int(run.insert("mrun",
                                        {{"mrunRunID", RunFixture::kRunId},
                                         {"mrunRunFile", id + "_test.inp"},
                                         {"mrunChemical", "Benzene"},
                                         {"mrunscenID", id}}));
    for (const auto& [source, emission] : emissions) {
        run.insert("scenstack",
                   {{"sstackMRUNID", scenario}, {"sstackSourceID", source}, {"sstackEmiss", emission}});
    }
    ScenarioRow row;
    QString error;
    EXPECT_TRUE(readScenarioRow(run.runbase->database(), scenario, row, error)) << error.toStdString();
    QDir().mkpath(run.path("sruns"));
    const PreparedRun prepared = prepareScenarioRun(
        run.context, "runs\\multi.nc1", {run.projectDir(), run.path("sruns/list.mrn"), {row}});
    EXPECT_EQ(prepared.status, PreparedRun::Status::Ready) << prepared.message.toStdString();
    ProgramRun tallyrun(
        {qEnvironmentVariable("BREVOLAN_BIN_DIR"), "Tallyrun", {}, run.projectDir(), {}, 2, 1});
    EXPECT_TRUE(tallyrun.startAndWait().isSuccess()) << readAll(run.path("procnc.log")).toStdString();
    return run.path("sruns/" + id + "_test.out");
}

// Tallyrun's highest 1-hour, 24-hour and period (the year's) values of the scenario whose
// report is given are AERMOD's own.
void expectAermodsMaxima(const QString& report, const Reference& aermod)
{
    const QString stem = report.left(report.size() - 4);
    expectSameValues(plotValues(stem + "_1.plf"), aermod.hour, "1-hour");
    expectSameValues(plotValues(stem + "_2.plf"), aermod.day, "24-hour");
    expectSameValues(plotValues(stem + "_yr_1.plf"), aermod.period, "period");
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
    const QString report = runScenario(run, emissions);
    const std::vector<double> reported = reportedHourlyMaxima(textLines(readAll(report)));

    std::map<QString, double> rates = emissions;
    rates["AREA3"] = emissions.at("AREA3") / kAreaSquareMetres;
    const std::vector<double> direct =
        topHourlyMaxima(multi.reference(multiInput("MULTI", sourceLines(rates)), "direct").all);
    ASSERT_FALSE(direct.empty());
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
    ASSERT_TRUE(multi.run(3, true)) << multi.page.memoText();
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

namespace {

// Calm and missing hours at the start and the end of the run and of its pieces (two days,
// two days and a day over three processes).
const MetGaps kGaps{{2024010101, 2024010102, 2024010103, 2024010301},
                    {2024010222, 2024010223, 2024010224, 2024010522, 2024010523, 2024010524}};

std::vector<int> stampsWithoutGaps()
{
    std::vector<int> stamps = hourlyStamps(2024010101, kHours);
    for (int& stamp : stamps) {
        const bool isGap = std::count(kGaps.calm.begin(), kGaps.calm.end(), stamp) > 0
            || std::count(kGaps.missing.begin(), kGaps.missing.end(), stamp) > 0;
        stamp = isGap ? kMissingStamp : stamp;
    }
    return stamps;
}

std::map<QString, double> baseEmissions()
{
    std::map<QString, double> emissions;
    for (const Source& source : kSources) {
        emissions[source.id] = source.emission;
    }
    return emissions;
}

} // namespace

// AERMOD's calm and missing hours reach the base file without a stamp, also where a piece
// begins or ends with them, and a scenario at the base emissions gives AERMOD's own highest
// 1-hour, 24-hour and period values at every receptor, in one process and in three.
TEST(MultiBasePublic, CalmAndMissingHoursAreLeftOutAsAermodLeavesThemOut)
{
    for (const int processes : {1, 3}) {
        SCOPED_TRACE(processes);
        MultiBase multi(kGaps);
        ASSERT_TRUE(multi.run(processes)) << multi.page.memoText();
        ASSERT_EQ(multi.page.memo.last().toStdString(), kCompleted.toStdString()) << multi.page.memoText();
        EXPECT_EQ(readResultFile(multi.page.run.path("runs/multi.nc1").toStdString()).stamps, stampsWithoutGaps());
        const QString report = runScenario(multi.page.run, baseEmissions());
        expectAermodsMaxima(report, multi.reference(multi.page.run.runFile(), "reference"));
    }
}

// Postcast can make no value per gram a second of a source without emission, and the
// concentration file alone: such a run is refused before anything runs, naming what it lacks.
TEST(MultiBasePublic, RunPostcastCannotConvertIsRefusedUpFront)
{
    struct Case {
        const char* what;
        Columns source;    // a fourth source's columns
        Columns cotab;
        QString line;
    };
    const Case kCases[] = {
        {"a source of 0 g/s", {{"MEMISS", 0.0}}, {},
         "\nThe base run cannot give these sources their values per gram a second, as they have no "
         "emission above 0 g/s: ZERO4. Give each an emission rate, create the input file and run again."},
        {"a negative emission", {{"MEMISS", -1.0}}, {},
         "\nThe base run cannot give these sources their values per gram a second, as they have no "
         "emission above 0 g/s: ZERO4. Give each an emission rate, create the input file and run again."},
        {"dry and wet deposition", {{"MEMISS", 1.0}}, {{"MODELODDEP", 1}, {"MODELOWDEP", 1}},
         "\nThe public AERMOD's MULTI base run makes the concentration result file only: the output "
         "types DDEP, WDEP of this run would have no result files. Choose concentrations alone for "
         "the base run."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MultiBase multi;
        multi.page.run.addSource("zero4", "POINT", c.source);
        multi.page.setCotab(c.cotab);
        multi.page.run.writeFile("runs/one_2024010101-2024010224.out", "earlier piece");
        multi.page.launch();
        EXPECT_EQ(multi.page.memo, QStringList{c.line});
        EXPECT_FALSE(multi.page.main.aermodRunning);
        EXPECT_FALSE(QFileInfo::exists(multi.page.run.path("runs/1")));
        EXPECT_TRUE(QFileInfo::exists(multi.page.run.path("runs/one_2024010101-2024010224.out")));
    }
}

// A period given with four-digit years, or by the surface file alone (an input without a
// STARTEND line models it whole), is split as the two-digit one is; the status says why
// fewer processes run than are allowed, and an unreadable period says why it is refused.
TEST(MultiBasePublic, SplitOfThePeriodTheInputGives)
{
    struct Case {
        const char* what;
        QByteArray period; // the STARTEND line, or nothing
        int allowed;
        int pieces;
        QString line;
    };
    const Case kCases[] = {
        {"four-digit years", "   STARTEND 2024 01 01 01 2024 01 05 24", 3, 3, {}},
        {"no hours", "   STARTEND 2024 1 1 2024 1 5", 3, 3, {}},
        {"no STARTEND line", "", 4, 3,
         "\nThe period of 5 day(s) is split into whole days, 2 a piece: 3 piece(s), so 3 of the 4 "
         "processes allowed are used."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MultiBase multi;
        QByteArray input = multiInput("MULTI", sourceLines());
        input.replace("   STARTEND 24 01 01 01 24 01 05 24\r\n", c.period.isEmpty() ? "" : c.period + "\r\n");
        multi.page.run.writeFile("runs/one.inp", input);
        ASSERT_TRUE(multi.run(c.allowed)) << multi.page.memoText();
        EXPECT_EQ(multi.page.core->processCount, c.pieces);
        EXPECT_EQ(multi.page.memo.contains(c.line), !c.line.isEmpty()) << multi.page.memoText();
        EXPECT_EQ(multi.page.memo.last().toStdString(), kCompleted.toStdString()) << multi.page.memoText();
        expectBaseFile(readResultFile(multi.page.run.path("runs/multi.nc1").toStdString()),
                       multi.reference(multiInput("MULTI", sourceLines()), "reference"));
    }
    MultiBase multi;
    multi.page.run.writeFile("runs/one.inp", QByteArray(multiInput("MULTI", sourceLines()))
                                                 .replace("STARTEND 24 01 01 01 24 01 05 24", "STARTEND 24 01 01"));
    multi.page.core->machine.logicalProcessors = 4;
    multi.page.launch();
    EXPECT_EQ(multi.page.memo, (QStringList{"\nInconsistent dates in input file",
                                            "Its STARTEND line gives no start and end date: STARTEND 24 01 01"}));
    EXPECT_FALSE(multi.page.main.aermodRunning);
}

// A period that ends before it starts is refused before anything runs, and the status names
// it: a STARTEND line read backwards, or, without the line, a surface file whose last hour
// lies before its first.
TEST(MultiBasePublic, ReversedPeriodIsRefused)
{
    struct Case {
        const char* what;
        QByteArray startEnd; // in place of the input's, or nothing
        QByteArray surfaceFile;
        QString problem; // <path> for the surface file's path
    };
    const Case kCases[] = {
        {"a reversed STARTEND line", "   STARTEND 24 01 05 24 24 01 01 01", "met/site.sfc",
         "Its STARTEND line ends before it starts: STARTEND 24 01 05 24 24 01 01 01"},
        {"a reversed surface file", "", "met/back.sfc",
         "The input has no STARTEND line, and the surface file <path> ends (24 1 1 1) "
         "before it starts (24 1 5 24)."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        MultiBase multi;
        multi.page.run.writeFile("met/back.sfc",
                                 "   29.967N   95.350W          UA_ID: 99999     SF_ID: 99999\r\n"
                                 "24  1  5   5 24 -999.0 -9.000\r\n24  1  1   1  1 -999.0 -9.000\r\n");
        QByteArray input = multiInput("MULTI", sourceLines());
        input.replace("   STARTEND 24 01 01 01 24 01 05 24\r\n",
                      c.startEnd.isEmpty() ? "" : c.startEnd + "\r\n");
        input.replace("met/site.sfc", c.surfaceFile);
        multi.page.run.writeFile("runs/one.inp", input);
        multi.page.core->machine.logicalProcessors = 4;
        multi.page.launch();
        const QString problem =
            QString(c.problem).replace("<path>", multi.page.run.path(c.surfaceFile));
        EXPECT_EQ(multi.page.memo, (QStringList{"\nInconsistent dates in input file", problem}));
        EXPECT_FALSE(multi.page.main.aermodRunning);
        EXPECT_FALSE(QFileInfo::exists(multi.page.run.path("runs/1")));
    }
}

namespace {

const Columns kStackColumns = {{"XS", 500}, {"YS", 500}, {"ZS", 0}, {"HT", 40}, {"STTEMP", 150},
                               {"STVEL", 15}, {"STDIA", 2}};

Columns withColumns(Columns columns, const Columns& more)
{
    columns.insert(columns.end(), more.begin(), more.end());
    return columns;
}

// Create Input File as the user gives it, answering its questions: overwrite, no backup. A
// split run leaves no output of the run's own name, so nothing asks to back one up.
void createInput(RunPageFixture& page)
{
    page.run.env.prompter().clear();
    for (const Prompter::Answer answer : {Prompter::Answer::Yes, Prompter::Answer::No}) {
        page.run.env.prompter().queueAnswer(answer);
    }
    page.main.particulateDecided = true;
    page.core->createinputClick();
    EXPECT_TRUE(page.run.env.prompter().allAnswersUsed());
    const QStringList texts = page.run.env.prompter().texts();
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        return text.startsWith("Do you want to back up the present output file");
    }));
}

} // namespace

// A MULTIU update made as a user makes it: the base run written and run from the run page,
// then Create Input File with one source picked (the stored pollutant stays MULTI) and Run
// AERMOD. The launch updates the base file as the writer wrote the input: that source's slot
// changes, every other value, every stamp and every receptor keep their bits, and a scenario
// of the run still runs.
TEST(MultiBasePublic, UpdateFromTheRunPageChangesOnlyThePickedSource)
{
    RunPageFixture page;
    page.programs.installModel("aermod", "aermod_standin", "aermod");
    page.programs.install("Postcast", "Postcast");
    page.programs.install("Fuselot", "Fuselot");
    writeShortMet(page.run.path("met"), "day");
    page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}, {"MODELOCONC", 1},
                   {"SYEAR", "2024"}, {"UYEAR", "2024"}, {"STRTYR", "24"}, {"ENDYR", "24"}, {"ENDMON", "1"},
                   {"ENDDAY", "2"}, {"GCNAME", "CAR1"}, {"GCXINIT", -1000}, {"GCXNUM", 5}, {"GCXDELTA", 500},
                   {"GCYINIT", -1000}, {"GCYNUM", 5}, {"GCYDELTA", 500}, {"RECT11", "FIRST"}});
    Columns second = kStackColumns;
    second[0] = {"XS", 800};
    page.run.addSource("STK1", "POINT", withColumns(kStackColumns, {{"MEMISS", 10}}));
    page.run.addSource("STK2", "POINT", withColumns(second, {{"MEMISS", 4}}));
    page.run.addSource("STK3", "VOLUME", {{"XS", 300}, {"YS", 700}, {"ZS", 0}, {"HT", 10}, {"MEMISS", 2},
                                          {"SYINIT", 5}, {"SZINIT", 4}});
    page.core->machine.logicalProcessors = 4; // two days in two pieces, a day each
    createInput(page);
    ASSERT_TRUE(page.run.runFile().contains("   POLLUTID MULTI\r\n")) << page.memoText();
    page.launch();
    ASSERT_TRUE(page.finishRun());
    ASSERT_EQ(page.memo.last().toStdString(), "\n Successfully completed the AERMOD run") << page.memoText();
    const ResultContents before = readResultFile(page.run.path("runs/multi.nc1").toStdString());
    const QStringList pieceOutputs = pieceOutputFiles(page.run.projectDir(), "runs\\one.inp");
    ASSERT_EQ(pieceOutputs.size(), 2);

    QSqlQuery raise(page.run.runbase->database());
    ASSERT_TRUE(raise.exec("UPDATE source SET MEMISS = 7, HT = 55, XS = 650 WHERE SRCID = 'STK2'"));
    page.pickedSources = QStringList{"STK2"};
    createInput(page);
    EXPECT_EQ(page.cotab("POLLUTID"), "MULTI");
    ASSERT_TRUE(page.run.runFile().contains("   POLLUTID MULTIU\r\n")) << page.memoText();
    page.launch();
    ASSERT_TRUE(page.finishRun());
    ASSERT_EQ(page.memo.last().toStdString(), "\n Successfully completed the AERMOD run") << page.memoText();

    // The base run's outputs stay: the update replaced some sources' values, not the run.
    EXPECT_EQ(pieceOutputFiles(page.run.projectDir(), "runs\\one.inp"), pieceOutputs);
    const ResultContents after = readResultFile(page.run.path("runs/multi.nc1").toStdString());
    ASSERT_EQ(after.values.size(), before.values.size());
    EXPECT_EQ(after.stamps, before.stamps);
    EXPECT_TRUE(after.x == before.x && after.y == before.y && after.z == before.z);
    const std::size_t slotCount = before.values.size() / before.records / before.receptors;
    std::size_t changed = 0;
    for (std::size_t n = 0; n < after.values.size(); ++n) {
        if (n / before.receptors % slotCount == 1) {
            changed += after.values[n] != before.values[n] ? 1 : 0;
        } else {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(after.values[n]), std::bit_cast<std::uint32_t>(before.values[n])) << n;
        }
    }
    EXPECT_GT(changed, 0U);
    const QString report = runScenario(page.run, {{"STK1", 10.0}, {"STK2", 7.0}, {"STK3", 2.0}});
    EXPECT_TRUE(readAll(report).contains("Top One Hundred Hourly Maxima"));
}

namespace {

// A year of real NWS meteorology: EPA's Houston 1996 files of its AERMOD test cases (1588
// calm and 370 missing hours, the first hour calm and the last one missing).
const char* const kYearMet = "HOUSTON_ADJU";
// EPA's Houston 1996 met of its AERMOD test cases, under the public data folder.
const char* const kYearMetFolder = "aermod-houston";
const QStringList kYearMetFiles = {"HOUSTON_ADJU.SFC", "HOUSTON_ADJU.PFL"};

const Source kYearSources[] = {{"STK1", "POINT", 12.5, 12.5}, {"CAP2", "POINTCAP", 4.0, 4.0},
                               {"VOL3", "VOLUME", 3.0, 3.0}, {"AREA4", "AREA", 0.6, 0.0004}};

// The four sources at the given rates (per square metre for the area), over the year, with
// four-digit years in STARTEND.
QByteArray yearInput(const std::map<QString, double>& rates)
{
    const auto rate = [&](const Source& s) {
        const auto found = rates.find(s.id);
        return QByteArray::number(found == rates.end() ? s.inputRate : found->second, 'g', 9);
    };
    return "CO STARTING\r\n   TITLEONE A year of Houston\r\n   MODELOPT CONC FLAT\r\n"
           "   AVERTIME 1 24 PERIOD\r\n   POLLUTID MULTI\r\n   RUNORNOT NOT\r\nCO FINISHED\r\n"
           "SO STARTING\r\n   ELEVUNIT METERS\r\n"
           "   LOCATION STK1         POINT      500.00 500.00 0.00\r\n"
           "   LOCATION CAP2         POINTCAP   650.00 420.00 0.00\r\n"
           "   LOCATION VOL3         VOLUME     350.00 650.00 0.00\r\n"
           "   LOCATION AREA4        AREA       600.00 300.00 0.00\r\n"
           "   SRCPARAM STK1         " + rate(kYearSources[0]) + " 40.0 420.0 15.0 2.0\r\n"
           "   SRCPARAM CAP2         " + rate(kYearSources[1]) + " 25.0 380.0 8.0 1.2\r\n"
           "   SRCPARAM VOL3         " + rate(kYearSources[2]) + " 10.0 5.0 4.0\r\n"
           "   SRCPARAM AREA4        " + rate(kYearSources[3]) + " 5.0 50.0 30.0\r\n"
           "   EMISUNIT       1000000.000000 GRAMS/SEC MICROGRAMS/M**3\r\n   SRCGROUP ALL\r\n"
           "SO FINISHED\r\nRE STARTING\r\n   GRIDCART GRID1 STA\r\n"
           "   GRIDCART GRID1 XYINC 0.0 6 200.0 0.0 6 200.0\r\n   GRIDCART GRID1 END\r\n"
           "   DISCCART 420.0 560.0\r\nRE FINISHED\r\nME STARTING\r\n"
           "   SURFFILE met/" + QByteArray(kYearMet) + ".SFC\r\n   PROFFILE met/" + QByteArray(kYearMet) + ".PFL\r\n"
           "   SURFDATA 722430 1996\r\n   UAIRDATA 3937 1996\r\n   PROFBASE 29.0 METERS\r\n"
           "   STARTEND 1996 01 01 01 1996 12 31 24\r\nME FINISHED\r\n"
           "OU STARTING\r\n   RECTABLE ALLAVE FIRST\r\nOU FINISHED\r\n";
}

bool copyYearMet(const QString& folder)
{
    QDir().mkpath(folder);
    bool isCopied = true;
    const QDir data(publicDataFolder(kYearMetFolder, kYearMetFiles));
    for (const QString& name : kYearMetFiles) {
        isCopied = QFile::copy(data.filePath(name), folder + "/" + name) && isCopied;
    }
    return isCopied;
}

// AERMOD's own run of the year at the rates, in a folder of its own.
Reference yearReference(const RunPageFixture& page, const QString& name, const std::map<QString, double>& rates)
{
    const QString folder = page.run.env.filePath(name);
    QDir().mkpath(folder + "/" + postfileFolder());
    EXPECT_TRUE(copyYearMet(folder + "/met"));
    return referenceRun(publicProgramPath("aermod"), folder, withSourcePostfiles(textLines(yearInput(rates))));
}

} // namespace

// The acceptance on a year of real meteorology (EPA's Houston year under the public data folder; the
// public AERMOD only): in one process and split over three, a scenario at the base emissions
// gives AERMOD's own highest 1-hour, 24-hour and period values of all sources at every
// receptor, and one that doubles a source and switches another off gives AERMOD's values
// for those emissions.
TEST(MultiBaseYearPublic, ScenariosGiveAermodsOwnValuesOnAYearOfRealMeteorology)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    SKIP_WITHOUT_PUBLIC_DATA(kYearMetFolder, kYearMetFiles);
    const std::map<QString, double> scaled{{"STK1", 25.0}, {"CAP2", 4.0}, {"VOL3", 0.0}, {"AREA4", 0.6}};
    for (const int processes : {1, 3}) {
        SCOPED_TRACE(processes);
        RunPageFixture page;
        page.programs.installModel("aermod", "aermod_standin", "aermod");
        page.programs.install("Postcast", "Postcast");
        page.programs.install("Fuselot", "Fuselot");
        ASSERT_TRUE(copyYearMet(page.run.path("met")));
        std::map<QString, double> base;
        for (const Source& source : kYearSources) {
            page.run.addSource(source.id, source.type, {{"MEMISS", source.emission}});
            base[source.id] = source.emission;
        }
        page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}});
        page.run.writeFile("runs/one.inp", yearInput({}));
        page.core->machine.logicalProcessors = processes + 1;
        page.launch();
        ASSERT_TRUE(page.finishRun());
        EXPECT_EQ(page.core->processCount, processes);
        ASSERT_EQ(page.memo.last().toStdString(), "\n Successfully completed the AERMOD run") << page.memoText();

        expectAermodsMaxima(runScenario(page.run, base, "S1"), yearReference(page, "reference", {}));
        std::map<QString, double> rates = scaled;
        rates["AREA4"] = scaled.at("AREA4") / kAreaSquareMetres;
        expectAermodsMaxima(runScenario(page.run, scaled, "S2"), yearReference(page, "scaled", rates));
    }
}

namespace {

// EPA's decks leave STARTEND out: AERMOD models the whole met file.
QByteArray yearDeckWithoutPeriod()
{
    return yearInput({}).replace("   STARTEND 1996 01 01 01 1996 12 31 24\r\n", "");
}

// The run's cotab row, as the pages read it.
QSqlRecord cotabRow(RunFixture& run)
{
    QSqlQuery query(run.runbase->database());
    query.prepare("SELECT * FROM cotab WHERE RUNID = ?");
    query.addBindValue(RunFixture::kRunId);
    EXPECT_TRUE(query.exec() && query.next());
    return query.record();
}

// The run's sources at their stored emissions, which the base file's values are per.
std::map<QString, double> storedEmissions(RunFixture& run)
{
    QSqlQuery query(run.runbase->database());
    EXPECT_TRUE(query.exec("SELECT SRCID, MEMISS FROM source"));
    std::map<QString, double> emissions;
    while (query.next()) {
        emissions[query.value(0).toString()] = query.value(1).toDouble();
    }
    return emissions;
}

// Sievekit's hourly values of the base run's emissions at receptors 8 and 37 over the first
// three days of July are AERMOD's own: the sum of its sources' unformatted POSTFILE values.
void expectAnalysisOfJuly(RunFixture& run, const std::map<QString, double>& emissions, const Reference& aermod)
{
    const ModelledPeriod modelled = modelledPeriod(cotabRow(run), run.projectDir());
    ASSERT_EQ(modelled.problem.toStdString(), "");
    EXPECT_TRUE(modelled.isWholeMetFile);
    EXPECT_EQ(modelled.first.number(), 1996010101);
    EXPECT_EQ(modelled.last.number(), 1996123124);
    AnalysisSettings spec;
    for (auto [field, text] : {std::pair{&spec.startYear, "1996"}, {&spec.startMonth, "07"}, {&spec.startDay, "01"},
                               {&spec.startHour, "01"}, {&spec.endYear, "1996"}, {&spec.endMonth, "07"},
                               {&spec.endDay, "03"}, {&spec.endHour, "24"}, {&spec.averaging, "1"},
                               {&spec.receptors, "8 37"}, {&spec.calculation, "Values"}}) {
        *field = text;
    }
    spec.isSelected = true;
    const AnalysisLines lines = analysisControlLines(spec, "runs/multi.nc1", "sruns/july.dat", modelled);
    ASSERT_EQ(lines.problem.toStdString(), "");
    run.writeFile("sruns/anltmp.cnt", lines.lines.join("\r\n").toLatin1() + "\r\n");
    QByteArray list = QByteArray::number(qulonglong(emissions.size())).rightJustified(4) + "\r\n";
    for (const auto& [id, emission] : emissions) {
        list += QString::asprintf("%-12s %16.9f\r\n", qPrintable(id), emission).toLatin1();
    }
    run.writeFile("sruns/emiss.dat", list);
    ProgramRun sievekit({qEnvironmentVariable("BREVOLAN_BIN_DIR"), "Sievekit", {}, run.projectDir(), {}, 2, 1});
    ASSERT_TRUE(sievekit.startAndWait().isSuccess()) << readAll(run.path("analysis.log")).toStdString();

    const QDateTime yearStart(QDate(1996, 1, 1), QTime(0, 0), Qt::UTC);
    int compared = 0;
    static const QRegularExpression kValueLine(R"(^\s+(\d+)\s+(\d{10})\s+(\S+)$)");
    for (const QString& line : textLines(readAll(run.path("sruns/july.dat")))) {
        const QRegularExpressionMatch match = kValueLine.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        const QString stamp = match.captured(2);
        const QDateTime hourEnd(QDate(stamp.left(4).toInt(), stamp.mid(4, 2).toInt(), stamp.mid(6, 2).toInt()),
                                QTime(0, 0), Qt::UTC);
        const auto hour = std::size_t(yearStart.secsTo(hourEnd) / 3600 + stamp.right(2).toInt() - 1);
        double expected = 0;
        for (const Series& source : aermod.sources) {
            expected += source.values[hour * kReceptors + std::size_t(match.captured(1).toInt() - 1)];
        }
        // Sievekit prints eight decimals; the base file holds each value as a float per g/s.
        EXPECT_NEAR(match.captured(3).toDouble(), expected, 1e-8 + 1e-7 * expected) << line.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 2 * 60); // 72 hours at two receptors, less the calm and missing ones
}

} // namespace

// The acceptance of a base run imported from a deck without STARTEND (EPA's Houston year,
// the public AERMOD only): split over three processes, analysed over days of its year, and
// its scenarios run. The analysis gives AERMOD's own hourly values; a scenario that names a
// source in other letter case gives AERMOD's own maxima both from Tallyrun and from its own
// AERMOD input; a scenario source the base file lacks is named, and the run is not complete.
TEST(MultiBaseYearPublic, DeckWithoutPeriodIsSplitAnalysedAndItsScenariosAnswerOnce)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    SKIP_WITHOUT_PUBLIC_DATA(kYearMetFolder, kYearMetFiles);
    RunPageFixture page;
    page.programs.installModel("aermod", "aermod_standin", "aermod");
    page.programs.install("Postcast", "Postcast");
    page.programs.install("Fuselot", "Fuselot");
    ASSERT_TRUE(copyYearMet(page.run.path("met")));
    Columns noPeriod;
    for (const char* column : kPeriodColumns) {
        noPeriod.push_back({column, QVariant()});
    }
    page.setCotab(noPeriod);
    page.run.writeFile("runs/houston.inp", yearDeckWithoutPeriod());
    ASSERT_TRUE(ImportRunInput(*page.run.runbase, page.run.projectDir(), "runs\\houston.inp", RunFixture::kRunId,
                               "A24142"));
    page.setCotab({{"POLLUTID", "MULTI"}, {"BASEFILE", "runs\\multi.nc1"}});
    ASSERT_TRUE(page.run.write().isWritten);
    ASSERT_FALSE(page.run.runFile().contains("STARTEND")) << page.run.runFile().toStdString();
    page.core->machine.logicalProcessors = 4;
    page.launch();
    ASSERT_TRUE(page.finishRun());
    EXPECT_EQ(page.core->processCount, 3);
    ASSERT_EQ(page.memo.last().toStdString(), "\n Successfully completed the AERMOD run") << page.memoText();

    const QString reference = page.run.env.filePath("reference");
    QDir().mkpath(reference + "/" + postfileFolder());
    ASSERT_TRUE(copyYearMet(reference + "/met"));
    constexpr std::size_t kYearHours = 366 * 24;
    const Reference aermod = referenceRun(publicProgramPath("aermod"), reference,
                                          withSourcePostfiles(textLines(page.run.runFile())), kYearHours);
    ASSERT_EQ(aermod.all.values.size(), kYearHours * kReceptors);
    const std::map<QString, double> base = storedEmissions(page.run);
    ASSERT_EQ(aermod.sources.size(), 4U);
    expectAnalysisOfJuly(page.run, base, aermod);

    std::map<QString, double> caseChanged = base;
    caseChanged["stk1"] = caseChanged.extract("STK1").mapped();
    const QString report = runScenario(page.run, caseChanged, "S1");
    expectAermodsMaxima(report, aermod);
    const QString ownInput = page.run.env.filePath("scenario");
    QDir().mkpath(ownInput + "/" + postfileFolder());
    ASSERT_TRUE(copyYearMet(ownInput + "/met"));
    const QStringList scenarioInput = textLines(readAll(page.run.path("sruns/S1_test.ain")));
    ASSERT_FALSE(scenarioInput.filter(QRegularExpression("^   LOCATION STK1 ")).isEmpty())
        << scenarioInput.join('\n').toStdString();
    expectAermodsMaxima(report,
                        referenceRun(publicProgramPath("aermod"), ownInput, withSourcePostfiles(scenarioInput), kYearHours));

    std::map<QString, double> unknown = base;
    unknown["VOL9"] = 2.0;
    const int scenario = int(page.run.insert("mrun", {{"mrunRunID", RunFixture::kRunId}, {"mrunRunFile", "S3_test.inp"},
                                                      {"mrunChemical", "Benzene"}, {"mrunscenID", "S3"}}));
    for (const auto& [source, emission] : unknown) {
        page.run.insert("scenstack",
                        {{"sstackMRUNID", scenario}, {"sstackSourceID", source}, {"sstackEmiss", emission}});
    }
    ScenarioRow row;
    QString error;
    ASSERT_TRUE(readScenarioRow(page.run.runbase->database(), scenario, row, error)) << error.toStdString();
    const PreparedRun prepared = prepareScenarioRun(page.run.context, "runs\\multi.nc1",
                                                    {page.run.projectDir(), page.run.path("sruns/S3_test.mrn"), {row}});
    ASSERT_EQ(prepared.status, PreparedRun::Status::Ready) << prepared.message.toStdString();
    ScenarioRunner runner(page.run.runbase->database());
    runner.start(qEnvironmentVariable("BREVOLAN_BIN_DIR"), page.run.projectDir(), 0, ScenarioRunner::Kind::Single,
                 prepared.runs);
    ASSERT_TRUE(QTest::qWaitFor([&runner] { return !runner.isActive(); }, 600000));
    EXPECT_EQ(page.run.env.prompter().lastText().toStdString(),
              "The scenario run is not complete: the base file holds no values of these sources, whose emissions "
              "the results leave out:\nS3_test.inp: VOL9\nTake them out of the scenario, or make them sources of "
              "the base run and run it again.");
}

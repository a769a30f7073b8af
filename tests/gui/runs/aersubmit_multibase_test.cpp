// MULTI base runs of the public AERMOD (its stand-in where this machine lacks it) from the
// run page: each process's POSTFILEs become its netCDF piece, merged as the maker's pieces
// are, and the base file holds every source's hours per gram a second, which a scenario
// weights by its own emissions, Sievekit analyses and a MULTIU run updates source by source.

// Before any Qt header: its "slots" is a macro.
#include "resultfixture.h"

#include "aermodcase.h"
#include "fixturemet.h"
#include "postfile.h"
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
            "   SRCPARAM VOL2         " + rate(kSources[1]) + " " + QByteArray::number(volumeHeight) + " 5.0 4.0",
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

    // A run in the given number of processes, to its end and its merge.
    bool run(int processes)
    {
        page.core->machine.logicalProcessors = processes + 1;
        page.launch();
        return page.finishRun();
    }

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
        added.lines.insert(added.lines.indexOf("OU FINISHED"), "   POSTFILE 1 ALL PLOT postfiles/all.pst 21000");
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
// pieces the base file, whose values are the POSTFILEs' hour by hour; the pieces, the run
// folders and every POSTFILE are gone afterwards.
TEST(MultiBasePublic, BaseFileHoldsTheSourcesHoursInOneAndInThreeProcesses)
{
    for (const int processes : {1, 3}) {
        SCOPED_TRACE(processes);
        MultiBase multi;
        ASSERT_TRUE(multi.run(processes)) << multi.page.memoText();
        EXPECT_EQ(multi.page.core->processCount, processes);
        EXPECT_EQ(multi.page.memo.last().toStdString(), kCompleted.toStdString()) << multi.page.memoText();
        expectBaseFile(readResultFile(multi.page.run.path("runs/multi.nc1").toStdString()),
                       multi.reference(multi.page.run.runFile(), "reference"));
        for (int process = 1; process <= processes; ++process) {
            EXPECT_FALSE(QFileInfo::exists(multi.page.run.path(QStringLiteral("runs/multi_%1.nc1").arg(process))));
            EXPECT_FALSE(QFileInfo::exists(multi.page.run.path(QStringLiteral("runs/%1").arg(process))));
        }
        EXPECT_FALSE(QFileInfo::exists(multi.page.run.path(postfileFolder())));
        EXPECT_EQ(multi.page.cotab("LastSuccessfulModel"), "AERMOD");
    }
}

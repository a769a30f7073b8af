// BPIP inputs written by others, imported and written back, give the public BPIPPRM the
// same building dimensions for every stack as the files themselves.

#include "buildings/bpipinput.h"
#include "buildings/buildings_core.h"
#include "programfolder.h"
#include "receptorrun.h"
#include "runs/bpipmodelrun.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

// Each stack's table values in output order (BUILDHGT, BUILDWID, BUILDLEN, XBADJ, YBADJ).
using Tables = std::map<QString, std::vector<double>>;

Tables tablesOf(const QByteArray& output)
{
    static const QRegularExpression kLine(R"(^     SO \S+\s+(\S+)((?:\s+-?\d+\.\d+)+)\s*$)");
    Tables tables;
    for (const QByteArray& line : output.split('\n')) {
        const QRegularExpressionMatch match = kLine.match(QString::fromLatin1(line).remove('\r'));
        if (match.hasMatch()) {
            for (const QString& value : match.captured(2).split(' ', Qt::SkipEmptyParts)) {
                tables[match.captured(1)].push_back(value.toDouble());
            }
        }
    }
    return tables;
}

// In the style of EPA's user's guide example: a tiered building, a polygon, quoted names.
const QByteArray kGuideStyle =
    "'Two buildings, one tiered'\n'P'\n'METERS'    1.00\n'UTMY'  0.0\n"
    "2\n'TIERED' 2 0.0\n4 30.0\n500100.0 4500100.0\n500140.0 4500100.0\n500140.0 4500130.0\n500100.0 4500130.0\n"
    "4 55.0\n500110.0 4500105.0\n500125.0 4500105.0\n500125.0 4500120.0\n500110.0 4500120.0\n"
    "'L-Shape' 1 2.0\n6 18.0\n500160.0 4500090.0\n500200.0 4500090.0\n500200.0 4500100.0\n500175.0 4500100.0\n"
    "500175.0 4500140.0\n500160.0 4500140.0\n"
    "3\n'STK1' 0.0 65.0 500130.0 4500085.0\n'STK2' 0.0 40.0 500150.0 4500115.0\n'STK3' 2.0 45.0 500185.0 4500120.0\n";

// In the style of users' plants: dozens of buildings with heights in feet, a plant north of
// 90 degrees, plain names, values over lines, commas, a comment after a stack. (A plant north
// that turns corners off the 0.1 m the run base keeps them to may tip BPIPPRM's choice of the
// governing tier in a direction that lies on the edge.)
QByteArray usersPlant()
{
    QByteArray file = "'Users plant'\n'P'\n'FEET' .3048\n'UTMY', 90.0\n46\n";
    for (int b = 0; b < 46; ++b) {
        const double x = 600000.0 + (b % 8) * 60.0;
        const double y = 4400000.0 + (b / 8) * 70.0;
        const int tiers = b % 5 == 0 ? 2 : 1;
        file += "B" + QByteArray::number(b + 1) + " " + QByteArray::number(tiers) + "\n 1.5\n";
        for (int t = 0; t < tiers; ++t) {
            const double size = 30.0 - t * 12.0;
            file += QByteArray::number(b % 3 == 0 && t == 0 ? 6 : 4) + ", " + QByteArray::number(40.0 + b + t * 25) + "\n";
            if (b % 3 == 0 && t == 0) { // a polygon of six corners
                file += QString("%1 %2\n%3 %2\n%3 %4\n%5 %4\n%5 %6\n%1 %6\n")
                            .arg(x).arg(y).arg(x + size).arg(y + size / 2).arg(x + size / 2).arg(y + size)
                            .toLatin1();
            } else {
                file += QString("%1 %2\n%3 %2\n%3 %4\n%1 %4\n").arg(x + t * 5).arg(y + t * 5).arg(x + t * 5 + size)
                            .arg(y + t * 5 + size).toLatin1();
            }
        }
    }
    file += "4\nS1 0 120 600100 4400100\nS2 0 90 600250 4400180 comment\nS3 3 150 600400 4400300\n"
            "S4 0 80 600020 4400420\n";
    return file;
}

QByteArray runPublicBpipprm(const QString& folder, const QByteArray& input)
{
    QDir().mkpath(folder);
    writeFixture(folder + "/BPIP.INP", input);
    QProcess bpipprm;
    bpipprm.setWorkingDirectory(folder);
    bpipprm.start(publicProgramPath("bpipprm"), {});
    EXPECT_TRUE(bpipprm.waitForFinished(60000));
    EXPECT_EQ(bpipprm.exitCode(), 0) << bpipprm.readAllStandardError().toStdString();
    return readAll(folder + "/BPIP.OUT");
}

} // namespace

TEST(BuildingsCorePublic, ImportedFilesGiveBpipprmTheSameDimensions)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("bpipprm");
    const std::pair<const char*, QByteArray> kFiles[] = {{"guide style", kGuideStyle}, {"users plant", usersPlant()}};
    for (const auto& [what, file] : kFiles) {
        SCOPED_TRACE(what);
        ReceptorRun r;
        ProgramFolder programs(r.env);
        programs.installModel("bpipprm", "bpipprm_standin", "bpipprm");
        const Tables expected = tablesOf(runPublicBpipprm(r.env.filePath("original"), file));

        const QString chosen = writeFixture(r.env.filePath("users.bld"), file);
        ASSERT_TRUE(importBuildingFile(*r.runbase, r.projectDir(), ReceptorRun::kRunId, chosen).done);
        BuildingCounters counters;
        const QSqlDatabase db = r.runbase->database();
        ASSERT_EQ(loadBuildingTables(db, r.projectFile("bld/7bld.bls"), counters).result, BuildingLoad::Result::Loaded);
        ASSERT_TRUE(SaveBuildingFile(db, r.projectDir(), ReceptorRun::kRunId, "bld\\7bld.bls").done);
        // The file's stacks as the run's sources, where the import put its buildings.
        BpipInput input;
        ASSERT_TRUE(readBpipInput(QString::fromLatin1(file).split('\n'), BpipInputPart::Whole, input).ok);
        toMetresNorthUp(input);
        QStringList ids;
        for (const BpipStack& stack : input.stacks) {
            r.addSource(stack.srcid, "POINT", stack.xs, stack.ys, stack.ht, stack.zs);
            ids << stack.srcid;
        }
        ASSERT_TRUE(CreateBPIPInput(*r.runbase, r.projectDir(), ReceptorRun::kRunId, ids).done);
        BPIPModelRun run(programs.path(), r.projectDir(), ReceptorRun::kRunId, nullptr);
        const BpipResult result = run.startAndWait();
        ASSERT_TRUE(result.isSuccess()) << result.message.toStdString();

        const Tables written = tablesOf(readAll(r.projectFile("bld/7bld.out")));
        ASSERT_EQ(written.size(), expected.size());
        for (const auto& [stack, values] : expected) {
            SCOPED_TRACE(stack.toStdString());
            ASSERT_EQ(written.count(stack), 1u);
            const std::vector<double>& got = written.at(stack);
            ASSERT_EQ(got.size(), values.size());
            double largest = 0;
            for (std::size_t i = 0; i < values.size(); ++i) {
                largest = std::max(largest, std::abs(got[i] - values[i]));
            }
            // Corners are kept to 0.1 m: the dimensions follow them to about as much.
            EXPECT_LT(largest, 0.15);
        }
    }
}

// BPIP inputs written by others, imported and written back, give the public BPIPPRM the
// same building dimensions for every stack as the files themselves.

#include "buildings/bpipinput.h"
#include "buildings/buildingpage_core.h"
#include "programfolder.h"
#include "receptorrun.h"
#include "runs/bpipprmrun.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

// Each stack's table values in output order (BUILDHGT, BUILDWID, BUILDLEN, XBADJ, YBADJ), and
// its row of the GEP stack height table (height, base elevation difference, GEP, GEP height).
using Tables = std::map<QString, std::vector<double>>;

Tables tablesOf(const QByteArray& output)
{
    static const QRegularExpression kLine(R"(^     SO \S+\s+(\S+)((?:\s+-?\d+\.\d+)+)\s*$)");
    static const QRegularExpression kGepLine(R"(^ {8}(\S+)((?:\s+-?\d+\.\d+){4})\s*$)");
    Tables tables;
    for (const QByteArray& line : output.split('\n')) {
        const QString text = QString::fromLatin1(line).remove('\r');
        QRegularExpressionMatch match = kLine.match(text);
        const QString prefix = match.hasMatch() ? QString() : "GEP ";
        if (!match.hasMatch()) {
            match = kGepLine.match(text);
        }
        if (match.hasMatch()) {
            for (const QString& value : match.captured(2).split(' ', Qt::SkipEmptyParts)) {
                tables[prefix + match.captured(1)].push_back(value.toDouble());
            }
        }
    }
    return tables;
}

// A real plant's surveyed input: corners, tier heights and base elevations to the centimetre.
const QByteArray kSurveyed =
    "'Compressor station, surveyed corners'\n'P'\n'METERS'    1.0\n'UTMY'   0.0\n3\n"
    "'COMPBLDG'   2   187.45\n4   13.72\n  612345.67  4123456.78\n  612391.14  4123459.02\n"
    "  612389.31  4123496.47\n  612343.85  4123494.23\n4   22.86\n  612352.18  4123463.91\n"
    "  612371.55  4123464.87\n  612370.42  4123487.66\n  612351.04  4123486.70\n"
    "'AUXBLDG'    1   188.06\n4    9.14\n  612405.23  4123441.37\n  612431.87  4123442.69\n"
    "  612430.96  4123461.05\n  612404.32  4123459.73\n"
    "'TANK'       1   186.93\n8   16.76\n  612300.50  4123470.00\n  612304.60  4123479.90\n"
    "  612314.50  4123484.00\n  612324.40  4123479.90\n  612328.50  4123470.00\n  612324.40  4123460.10\n"
    "  612314.50  4123456.00\n  612304.60  4123460.10\n"
    "4\n'EXH1'     187.45   30.48   612362.37  4123446.12\n'EXH2'     187.45   30.48   612379.91  4123447.03\n"
    "'HTR1'     188.06   12.19   612418.64  4123466.58\n'FLARE'    186.93   45.72   612336.82  4123512.45\n";

// In the style of EPA's user's guide example: a tiered building, a polygon, quoted names.
const QByteArray kGuideStyle =
    "'Two buildings, one tiered'\n'P'\n'METERS'    1.00\n'UTMY'  0.0\n"
    "2\n'TIERED' 2 0.0\n4 30.0\n500100.0 4500100.0\n500140.0 4500100.0\n500140.0 4500130.0\n500100.0 4500130.0\n"
    "4 55.0\n500110.0 4500105.0\n500125.0 4500105.0\n500125.0 4500120.0\n500110.0 4500120.0\n"
    "'L-Shape' 1 2.0\n6 18.0\n500160.0 4500090.0\n500200.0 4500090.0\n500200.0 4500100.0\n500175.0 4500100.0\n"
    "500175.0 4500140.0\n500160.0 4500140.0\n"
    "3\n'STK1' 0.0 65.0 500130.0 4500085.0\n'STK2' 0.0 40.0 500150.0 4500115.0\n'STK3' 2.0 45.0 500185.0 4500120.0\n";

// In the style of users' plants: dozens of buildings with heights in feet, a plant north of
// 90 degrees, plain names, values over lines, commas, a comment after a stack.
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

// The stacks' building dimensions and GEP heights are BPIPPRM's own for the file: every digit
// of the corners, heights and elevations reaches it. Feet and a turned plant north are
// converted and turned here, which may move a result by the last digit BPIPPRM prints.
TEST(BuildingPageCorePublic, ImportedFilesGiveBpipprmTheSameDimensions)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("bpipprm");
    struct File
    {
        const char* what;
        QByteArray text;
        double tolerance;
    };
    const File kFiles[] = {{"guide style", kGuideStyle, 0}, {"surveyed", kSurveyed, 0}, {"users plant", usersPlant(), 0.015}};
    for (const auto& [what, file, tolerance] : kFiles) {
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
        BpipprmRun run(programs.path(), r.projectDir(), ReceptorRun::kRunId, nullptr);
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
            EXPECT_LE(largest, tolerance);
        }
    }
}

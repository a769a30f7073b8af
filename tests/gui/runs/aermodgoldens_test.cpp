// The golden AERMOD inputs of the tests, each run through the public AERMOD over the short
// met file: accepted, or a fixture broken on purpose that the public program refuses for
// exactly the reasons named here. (controlbranches.txt holds pieces of inputs, no whole one.)

#include "aermodcase.h"
#include "publicprograms.h"
#include "runs/aermodfiles.h"
#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Golden
{
    const char* path;       // under the source tree
    bool hasOwnMet = false; // runs on the met files beside it, over its own period
    QStringList fatalCodes{}; // empty: accepted
    const char* whyBroken = "";
};

const Golden kGoldens[] = {
    {"tests/gui/aermodinput/golden/sourcetypes.inp"},
    {"tests/gui/aermodinput/golden/ozone.inp"},
    {"tests/gui/aermodinput/golden/controloptions.inp", false, {"CO E150", "CO E203", "OU E162"},
     "every control column set at once, so each line the control pathway can write stands in it: "
     "MULTYEAR beside INITFILE (E150), the LOWWIND1 and LOWWIND2 option words the run's model "
     "version knows and AERMOD 24142 no longer does (E203), MAXDAILY and MXDYBYYR in a run that is "
     "no 1-hour NO2 or SO2 run (E162)"},
    {"tests/gui/multichem/golden/gas.inp"},
    {"tests/gui/multichem/golden/background.inp"},
    {"tests/gui/multichem/golden/particle.inp"},
    {"tests/gui/scenarioinput/golden/sourcetypes.ain"},
    {"gui/mainwindow/demo/atest.inp", true},
};

// Two days of an hourly file, a line an hour.
QByteArray hourlyLines(const std::function<QString(int day, int hour)>& line)
{
    QByteArray text;
    for (int day = 1; day <= 2; ++day) {
        for (int hour = 1; hour <= 24; ++hour) {
            text += line(day, hour).toLatin1() + "\n";
        }
    }
    return text;
}

// The files the input reads made in folder (met files, include and hourly files), and the
// folders of the files it writes.
void prepareFolder(const QString& folder, const QStringList& lines)
{
    for (const NamedFile& file : aermodNamedFiles(lines)) {
        const QString path = QDir(folder).filePath(file.path);
        if (file.use == FileUse::Written) {
            QDir().mkpath(QFileInfo(path).path());
        } else if (file.keyword == "SURFFILE" || file.keyword == "PROFFILE") {
            writeShortMet(QFileInfo(path).path(), QFileInfo(path).completeBaseName());
        } else if (file.keyword == "INCLUDED") {
            writeFixture(path, "RE DISCCART 100.0 200.0\n");
        } else if (file.keyword == "HOUREMIS") {
            writeFixture(path, hourlyLines([](int day, int hour) {
                             return QString::asprintf("SO HOUREMIS  24 01 %02d %02d S'1        1.0   300.0   5.0", day, hour);
                         }));
        } else if (file.keyword == "OZONEFIL") {
            writeFixture(path, hourlyLines([](int day, int hour) {
                             return QString::asprintf("%2d%2d%2d%2d%8.3f", 24, 1, day, hour, 30.0);
                         }));
        } else {
            writeFixture(path, "");
        }
    }
}

QStringList goldenLines(const Golden& golden)
{
    const QString path = qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/" + golden.path;
    return QString::fromLatin1(readAll(path)).split("\r\n");
}

} // namespace

TEST(AermodGoldensPublic, EachIsAcceptedOrNamedAsBroken)
{
    SKIP_WITHOUT_PUBLIC_PROGRAM("aermod");
    TestEnvironment env;
    int accepted = 0;
    for (const Golden& golden : kGoldens) {
        SCOPED_TRACE(golden.path);
        const QString folder = env.filePath(QFileInfo(golden.path).fileName());
        QDir().mkpath(folder);
        QStringList lines = goldenLines(golden);
        if (golden.hasOwnMet) {
            const QString source = qEnvironmentVariable("BREVOLAN_SOURCE_DIR") + "/" + QFileInfo(golden.path).path();
            for (const QString& name : QDir(source).entryList({"*.sfc", "*.pfl"}, QDir::Files)) {
                QFile::copy(source + "/" + name, folder + "/" + name);
            }
        } else {
            lines = withShortMetPeriod(lines);
            prepareFolder(folder, lines);
        }
        writeFixture(folder + "/golden.inp", lines.join("\r\n").toLatin1());
        const AermodOutcome outcome = runAermod(publicProgramPath("aermod"), folder, "golden.inp");
        EXPECT_EQ(outcome.isSuccess, golden.fatalCodes.isEmpty()) << outcome.failureText.toStdString();
        QStringList codes = outcome.fatalCodes;
        codes.sort();
        EXPECT_EQ(codes, golden.fatalCodes) << golden.whyBroken;
        accepted += outcome.isSuccess ? 1 : 0;
    }
    std::printf("AERMOD goldens accepted: %d / %zu\n", accepted, std::size(kGoldens));
}

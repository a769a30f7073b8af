/*
 * Checks the page's logic without the page: what is read from a surface met file and which files
 * are copied. readSurfaceFileHead returns the header, second and last lines; surfaceStationsOf
 * takes the ids from the header, stampOf cuts the hour's stamp from a data line, periodMessage
 * compares a typed period with two such stamps, and surfaceFileColumns turns the whole head into
 * run columns. metFileChoice plans copies without making them, so replacedTargets can name the
 * files at stake before copyMetFile writes.
 */
#include "met/meteorologypage_core.h"

#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A surface met file as AERMET writes it: the header with 8-character station fields and
// one data line per hour.
QByteArray surfaceFile(int days)
{
    // The onsite field is blank and VERSION follows it, so a reader that took the next word after
    // OS_ID: would return VERSION: as the station.
    QByteArray text = "   42.750N   73.800W          UA_ID:    14735  SF_ID:    14735  OS_ID:"
                      "             VERSION: 22112   THRESH_1MIN =  0.50 m/s; CCVR_Sub TEMP_Sub\r\n";
    for (int day = 1; day <= days; ++day) {
        for (int hour = 1; hour <= 24; ++hour) {
            // Months are blocks of 31 days, not calendar months. Day 365 gives month 1 + 364 / 31
            // = 12 and day 1 + 364 % 31 = 24, which is why the last stamp expected below is 10 12
            // 24 365 24.
            text += QString("10 %1 %2 %3 %4  -12.5  0.180 -9.000\r\n")
                        .arg(1 + (day - 1) / 31, 2).arg(1 + (day - 1) % 31, 2).arg(day, 3).arg(hour, 2)
                        .toLatin1();
        }
    }
    return text;
}

} // namespace

TEST(MeteorologyPageCore, HeaderAndStampsOfASurfaceFile)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("met/site.sfc"), surfaceFile(365));
    const std::optional<SurfaceFileHead> head = readSurfaceFileHead(path);
    ASSERT_TRUE(head.has_value());
    const SurfaceStations stations = surfaceStationsOf(head->header);
    EXPECT_EQ(stations.upperAir, "14735");
    EXPECT_EQ(stations.surface, "14735");
    EXPECT_EQ(stations.onsite, "");
    // A stamp is the year, month, day, day of the year and hour in their padded columns; the
    // values after them are dropped.
    EXPECT_EQ(stampOf(head->secondLine), "10  1  1   1  1");
    EXPECT_EQ(stampOf(head->lastLine), "10 12 24 365 24");

    // A single line without a line end is header and last line at once, and the second line is
    // empty.
    writeFixture(env.filePath("one.sfc"), "UA_ID:    1  SF_ID:    2  OS_ID: TOWER1");
    const std::optional<SurfaceFileHead> one = readSurfaceFileHead(env.filePath("one.sfc"));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->secondLine, "");
    EXPECT_EQ(one->lastLine, one->header);
    EXPECT_EQ(surfaceStationsOf(one->header).onsite, "TOWER1");
    writeFixture(env.filePath("empty.sfc"), "");
    EXPECT_FALSE(readSurfaceFileHead(env.filePath("empty.sfc")).has_value());
    EXPECT_FALSE(readSurfaceFileHead(env.filePath("none.sfc")).has_value());

    // Without "UA_ID:" the search for the surface id runs on an empty rest.
    const SurfaceStations missing = surfaceStationsOf("SF_ID:    14735  OS_ID:    99");
    EXPECT_EQ(missing.upperAir, "");
    EXPECT_EQ(missing.surface, "");
    // Hand-made headers with short fields.
    EXPECT_EQ(surfaceStationsOf("UA_ID: 99999  SF_ID: 88888  OS_ID:").surface, "88888");
}

TEST(MeteorologyPageCore, SimulationPeriodAgainstTheFile)
{
    const QString first = "10  1  1   1  1";
    const QString last = "10 12 31 365 24";
    struct Case
    {
        // Start year, month, day and hour, then the same four for the end.
        QStringList period;
        const char* message; // empty: none
    };
    const char* outside = "Surface Met file start and end dates are 10/01/01 1 to 10/12/31 24";
    // Hours run from 1 to 24, so 09/12/31 24 is the hour just before the file and 11/1/1 1 comes
    // just after it; the file's own first and last hours are inside. Hour 0 on the first day gets
    // the hour message, not the one about the file's dates.
    const Case kCases[] = {
        {{"10", "1", "1", "1", "10", "12", "31", "24"}, ""},
        {{"09", "12", "31", "24", "10", "12", "31", "24"}, outside},
        {{"10", "1", "1", "1", "11", "1", "1", "1"}, outside},
        {{"10", "1", "1", "0", "10", "12", "31", "24"}, "Hours must be between 1 and 24"},
        {{"10", "1", "1", "1", "10", "12", "31", "25"}, "Hours must be between 1 and 24"},
        {{"10", "13", "1", "1", "10", "12", "31", "24"}, "The simulation period is not a valid date"},
        {{"51", "1", "1", "1", "10", "12", "31", "24"}, outside}, // 1951
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.period.join(' ').toStdString());
        const std::optional<QString> message = periodMessage(c.period, first, last);
        EXPECT_EQ(message.value_or(QString()), c.message);
    }
    // The period is good here; the first stamp is what cannot be read.
    EXPECT_EQ(periodMessage(kCases[0].period, "header line", last), "Met file could not be read");
    EXPECT_EQ(periodMessage({"50", "1", "1", "1", "50", "1", "1", "2"}, "50  1  1   1  1", "50  1  1   1  2"),
              std::nullopt);
}

TEST(MeteorologyPageCore, ChosenFilesComeIntoTheMetFolder)
{
    TestEnvironment env;
    const QString project = env.filePath("site");
    QDir(project).mkpath("met");
    struct Case
    {
        QString chosen;
        // Two for a surface file from elsewhere, itself and its profile twin; none when it is
        // already in the met folder.
        int copies;
    };
    // None of these files exists yet, so the plan is made from the paths. A bare name counts as
    // being in the met folder.
    const Case kCases[] = {
        {project + "/met/a.sfc", 0},
        {project + "/MET/a.sfc", 2}, // another folder on Linux: the run's met folder is met
        {project + "/a.sfc", 2}, // the project folder too, or the run names a missing file
        {env.filePath("elsewhere/a.sfc"), 2},
        {"a.sfc", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const MetFileChoice choice = metFileChoice(project, c.chosen, true);
        EXPECT_EQ(choice.storedName, "met\\a.sfc");
        EXPECT_EQ(choice.copies.size(), c.copies);
    }
    const MetFileChoice profile = metFileChoice(project, env.filePath("elsewhere/a.pfl"), false);
    ASSERT_EQ(profile.copies.size(), 1);
    EXPECT_EQ(profile.copies[0].to, project + "/met/a.pfl");

    writeFixture(env.filePath("elsewhere/a.sfc"), "new");
    writeFixture(project + "/met/a.pfl", "old");
    const MetFileChoice choice = metFileChoice(project, env.filePath("elsewhere/a.sfc"), true);
    // Only a.pfl would be overwritten; a.sfc has no namesake in the met folder yet.
    EXPECT_EQ(replacedTargets(choice), QStringList({"a.pfl"}));
    EXPECT_TRUE(copyMetFile(choice.copies[0]));
    EXPECT_EQ(readAll(project + "/met/a.sfc"), "new");
    EXPECT_FALSE(copyMetFile(choice.copies[1])); // no profile twin beside the chosen file
    // A copy whose source is missing must leave the target's content alone.
    EXPECT_EQ(readAll(project + "/met/a.pfl"), "old");
}

// EPA's files have upper-case extensions: a surface file's profile twin is named in the case
// of the surface file's extension, or found with its extension in another case.
TEST(MeteorologyPageCore, ProfileTwinKeepsTheLetterCaseOfItsName)
{
    TestEnvironment env;
    struct Case
    {
        const char* surface;
        QStringList files; // beside it
        const char* twin;
    };
    // The twin in the surface file's own letter case wins when both exist. With no file to find,
    // the case is carried over letter by letter, Sfc to Pfl, and a name without an extension gets
    // .pfl.
    const Case kCases[] = {
        {"HOUSTON_ADJU.SFC", {"HOUSTON_ADJU.PFL", "HOUSTON_ADJU.pfl"}, "HOUSTON_ADJU.PFL"},
        {"day.sfc", {"day.pfl", "day.PFL"}, "day.pfl"},
        {"Site.Sfc", {"Site.PFL"}, "Site.PFL"},
        {"Site.Sfc", {}, "Site.Pfl"},
        {"DAY.SFC", {"day.pfl"}, "DAY.PFL"}, // a namesake of another stem is no twin
        {"plain", {}, "plain.pfl"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.surface);
        // The loop variable is a reference, so its distance from the table's start is the case
        // number. Separate folders keep the files apart: Site.PFL of the third case would
        // otherwise be found in the fourth, which expects Site.Pfl.
        const QString folder = env.filePath(QString("case%1").arg(&c - kCases));
        QDir().mkpath(folder);
        for (const QString& file : c.files) {
            writeFixture(folder + "/" + file, "profile");
        }
        EXPECT_EQ(profileTwinPath(folder + "/" + c.surface), folder + "/" + c.twin);
    }

    const QString project = env.filePath("site");
    QDir(project).mkpath("met");
    writeFixture(project + "/met/A.PFL", "profile");
    const MetFileChoice inMet = metFileChoice(project, project + "/met/A.SFC", true);
    EXPECT_EQ(inMet.storedName, "met\\A.SFC");
    EXPECT_EQ(inMet.profileName, "met\\A.PFL");
    EXPECT_TRUE(inMet.copies.isEmpty());
    writeFixture(env.filePath("elsewhere/B.PFL"), "profile");
    const MetFileChoice elsewhere = metFileChoice(project, env.filePath("elsewhere/B.SFC"), true);
    ASSERT_EQ(elsewhere.copies.size(), 2);
    EXPECT_EQ(elsewhere.copies[1].from, env.filePath("elsewhere/B.PFL"));
    EXPECT_EQ(elsewhere.copies[1].to, project + "/met/B.PFL");
    EXPECT_EQ(elsewhere.profileName, "met\\B.PFL");
}

// A header without an onsite id clears the run's onsite station and its years, whatever
// the run held before: AERMOD cautions at a SITEDATA station its SURFFILE does not name.
TEST(MeteorologyPageCore, ColumnsASurfaceFileGivesTheRun)
{
    using Columns = QVector<std::pair<QString, QString>>;
    struct Case
    {
        const char* name;
        QString header;
        // Compared in order as well as by value. A column to be cleared is listed with an empty
        // value, since leaving it out would not tell the caller to clear it.
        Columns columns;
    };
    const Case kCases[] = {
        {"no onsite id", "UA_ID:        1  SF_ID:        2  OS_ID:",
         Columns{{"USTAT", "1"}, {"SSTAT", "2"}, {"PSTAT", ""}, {"UYEAR", "2010"}, {"SYEAR", "2010"},
                 {"PYEAR", ""}, {"SEYEAR", "2011"}, {"UEYEAR", "2011"}, {"PEYEAR", ""}}},
        {"onsite id", "UA_ID:        1  SF_ID:        2  OS_ID:   TOWER1",
         Columns{{"USTAT", "1"}, {"SSTAT", "2"}, {"PSTAT", "TOWER1"}, {"UYEAR", "2010"}, {"SYEAR", "2010"},
                 {"PYEAR", "2010"}, {"SEYEAR", "2011"}, {"UEYEAR", "2011"}, {"PEYEAR", "2011"}}},
        {"no onsite field", "UA_ID:        1  SF_ID:        2",
         Columns{{"USTAT", "1"}, {"SSTAT", "2"}, {"PSTAT", ""}, {"UYEAR", "2010"}, {"SYEAR", "2010"},
                 {"PYEAR", ""}, {"SEYEAR", "2011"}, {"UEYEAR", "2011"}, {"PEYEAR", ""}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const SurfaceFileHead head{c.header, "10  1  1   1  1", "11 12 31 365 24"};
        EXPECT_EQ(surfaceFileColumns(head), c.columns);
    }
}

// AERMOD warns of a two-digit SURFDATA or UAIRDATA year: the run gets four digits, from
// AERMET 24142's two-digit years (up to 50 this century) or a later AERMET's four.
TEST(MeteorologyPageCore, DataYearsOfASurfaceFileHaveFourDigits)
{
    struct Case
    {
        const char* first;
        const char* last;
        const char* startYear;
        const char* endYear;
        const char* lastStamp;
    };
    // The middle case ends in year 50, the last that counts as 20xx; 51 is 1951 in the period test
    // above. Four-digit years pass unchanged.
    const Case kCases[] = {
        {"88  3  1  61  1  -30.4", "88  3  4  64 24  -12.0", "1988", "1988", "88  3  4  64 24"},
        {"49 12 31 365 24  -1.0", "50  1  1   1  1  -1.0", "2049", "2050", "50  1  1   1  1"},
        {"1999 12 31 365 24  -1.0", "2000  1  1   1  1  -1.0", "1999", "2000", "2000  1  1   1  1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.first);
        const SurfaceFileHead head{"UA_ID: 00014735  SF_ID: 14735     OS_ID:", c.first, c.last};
        const QVector<std::pair<QString, QString>> columns = surfaceFileColumns(head);
        // Taken by position: UYEAR is fourth and SEYEAR seventh. value() gives an empty pair for
        // an index out of range, so a short list fails the comparison without a crash.
        EXPECT_EQ(columns.value(3), std::make_pair(QString("UYEAR"), QString(c.startYear)));
        EXPECT_EQ(columns.value(6), std::make_pair(QString("SEYEAR"), QString(c.endYear)));
        EXPECT_EQ(stampOf(c.last), c.lastStamp);
    }
    // The file covers two hours, 1999/12/31 24 and 2000/1/1 1, and the period is exactly these,
    // across the turn of the century.
    EXPECT_EQ(periodMessage({"1999", "12", "31", "24", "2000", "1", "1", "1"}, stampOf(kCases[2].first),
                            stampOf(kCases[2].last)),
              std::nullopt);
}

TEST(MeteorologyPageCore, AFileWithoutLineEndsIsReadNoFurtherThanALine)
{
    TestEnvironment env;
    // 300 KB without a line end is more than either limit below, so reading on to the end of the
    // line would exceed them.
    const QString path = writeFixture(env.filePath("damaged.sfc"), QByteArray(300 * 1024, 'x'));
    const std::optional<SurfaceFileHead> head = readSurfaceFileHead(path);
    // A damaged file still yields a head; the trouble shows later, when no stamp can be read from
    // its lines.
    ASSERT_TRUE(head.has_value());
    EXPECT_LE(head->header.size(), 64 * 1024);
    EXPECT_LE(head->lastLine.size(), 72 * 1024);
    EXPECT_EQ(periodMessage({"10", "1", "1", "1", "10", "1", "1", "2"}, stampOf(head->secondLine),
                            stampOf(head->lastLine)),
              "Met file could not be read");
}

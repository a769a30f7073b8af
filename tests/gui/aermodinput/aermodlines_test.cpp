/*
 * Checks, character for character, the AERMOD input lines built from source records, emission
 * factors, particle rows, source groups and background values, and the helpers for areas,
 * temperatures and ranks. Expected strings are complete wherever column positions matter; larger
 * tables are checked by line count and by the number of values on the last line. Most tests walk a
 * local table of cases, with SCOPED_TRACE naming the case that failed. A QStringList is passed in
 * to collect the output, so a test that reuses one clears it first, except where it wants several
 * calls to accumulate.
 */
#include "aermodinput/aermodlines.h"

#include "testenvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Base record for the location and parameter tests, which then change only the fields they need.
// STTEMP is in Celsius: its 150 appears as 423 on a SRCPARAM line, because 273 is added on output.
SourceRecord pointSource()
{
    SourceRecord s;
    s.XS = 1000;
    s.YS = 2000;
    s.ZS = 10.5;
    s.HT = 30;
    s.MEMISS = 12.5;
    s.STTEMP = 150;
    s.STVEL = 15.2;
    s.STDIA = 2;
    return s;
}

// Both overloads turn Qt strings into std::string so that a failed comparison prints readable
// text.
std::string text(const QString& line)
{
    return line.toStdString();
}

// Joining with line breaks lets one comparison cover the content, the order and the number of
// lines.
std::string text(const QStringList& lines)
{
    return lines.join('\n').toStdString();
}

// Builds packed factor strings. The cell has to be exactly three characters wide, blanks included,
// or every later cell in the string shifts.
QString repeated(const char* cell, int count)
{
    return QString::fromLatin1(cell).repeated(count);
}

} // namespace

TEST(AermodLines, LocationLines)
{
    // For a LINE source, XLEN and YLEN are printed as a second pair of coordinates between the
    // start point and the elevation, so 30 and 40 come before 10.50.
    SourceRecord line = pointSource();
    line.XS = 0;
    line.YS = 0;
    line.XLEN = 30;
    line.YLEN = 40;
    SourceRecord far = pointSource();
    // A northing of seven digits fills its ten columns. The line then grows by one character so
    // that a blank still parts it from the easting.
    far.YS = 4100000;
    struct Case { const char* type; SourceRecord source; const char* expected; };
    // POINTCP and POINTHR are translated to AERMOD's POINTCAP and POINTHOR. The match is
    // case-sensitive: "pointhr" passes through unchanged.
    const Case cases[] = {
        {"POINT", pointSource(), "   LOCATION STK1         POINT        1000.00   2000.00     10.50"},
        {"POINTCP", pointSource(), "   LOCATION STK1         POINTCAP     1000.00   2000.00     10.50"},
        {"POINTHR", pointSource(), "   LOCATION STK1         POINTHOR     1000.00   2000.00     10.50"},
        {"pointhr", pointSource(), "   LOCATION STK1         pointhr      1000.00   2000.00     10.50"},
        {"LINE", line, "   LOCATION STK1         LINE            0.00      0.00     30.00     40.00     10.50"},
        {"POINT", far, "   LOCATION STK1         POINT        1000.00 4100000.00     10.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(text(SourceLocationLine("STK1", c.type, c.source)), c.expected);
    }
}

TEST(AermodLines, SourceParamLinePerType)
{
    // One record carries values for all the types, so each expected line also shows which fields a
    // type reads and which it ignores.
    SourceRecord s = pointSource();
    s.SYINIT = 3;
    s.SZINIT = 1.5;
    s.XLEN = 100;
    s.YLEN = 50;
    s.PITVOL = 200000;
    s.ROTATION = 30;
    s.RADIUS = 10;
    // Only AREAPOLY prints this count. AREACIRC prints 20 whatever the record holds, which the 7
    // here makes visible.
    s.NVERTS = 7;
    struct Case { const char* type; double rate; const char* expected; };
    // The fields after the rate and height depend on the type: a LINE takes its width from STVEL
    // and its initial sigma from SZINIT, while a BUOYLINE ends after the height. Very small rates
    // switch to an exponent of three digits, as in 3.0E-010. POINTCAP yields an empty line, so a
    // capped stack has to be passed as POINT here.
    const Case cases[] = {
        {"POINT", 12.5, "   SRCPARAM STK1                       12.5   30.0    423   15.2    2.0"},
        {"VOLUME", 12.5, "   SRCPARAM STK1                       12.5   30.0    3.0    1.5"},
        {"AREA", 0.01, "   SRCPARAM STK1                       0.01   30.0    100.00     50.00     30    1.5"},
        {"OPENPIT", 0.01, "   SRCPARAM STK1                       0.01   30.0    100.00     50.00         200000     30"},
        {"AREACIRC", 0.01, "   SRCPARAM STK1                       0.01   30.0   10.0     20    1.5"},
        {"AREAPOLY", 0.01, "   SRCPARAM STK1                       0.01   30.0      7    1.5"},
        {"LINE", 3e-10, "   SRCPARAM STK1                   3.0E-010   30.0   15.2    1.5"},
        {"LINE", 1.5e-10, "   SRCPARAM STK1                   1.5E-010   30.0   15.2    1.5"},
        {"BUOYLINE", 0.5, "   SRCPARAM STK1                        0.5   30.0"},
        {"POINTCAP", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(text(SourceParamLine("STK1", c.type, c.rate, s)), c.expected);
    }
}

// The scenario and multi-chemical inputs set the emission one blank apart from the
// 13-column id (a buoyant line's excepted); the run's own input keeps them together.
TEST(AermodLines, SourceParamLineOfEachWriter)
{
    SourceRecord stack;
    stack.HT = 35;
    stack.STTEMP = 150;
    stack.STVEL = 12.5;
    stack.STDIA = 1.2;
    SourceRecord area;
    area.HT = 2;
    area.XLEN = 1234.5;
    area.YLEN = 20;
    // A rotation with a decimal shows that the scenario and chemical layouts print 12.4 with one
    // decimal.
    area.ROTATION = 12.4;
    area.SZINIT = 1;
    const QString id = "STK1" + QString(9, ' ');
    const QString blanks15(15, ' ');
    // The source is held by reference, so the two records must outlive the table.
    struct Case { const char* name; SourceParamLayout layout; const char* type; double rate; const SourceRecord& source; QString expected; };
    const Case cases[] = {
        {"scenario stack", SourceParamLayout::Scenario, "POINT", 2.5, stack,
         "   SRCPARAM " + id + " " + blanks15 + "2.5   35.0    423   12.5    1.2"},
        {"chemical stack", SourceParamLayout::Chemical, "POINT", 2.5, stack,
         "   SRCPARAM " + id + " " + blanks15 + "2.5   35.0    423   12.5    1.2"},
        {"run stack", SourceParamLayout::Run, "POINT", 2.5, stack,
         "   SRCPARAM " + id + blanks15 + "2.5   35.0    423   12.5    1.2"},
        {"scenario buoyant line", SourceParamLayout::Scenario, "BUOYLINE", 0.5, stack,
         "   SRCPARAM " + id + blanks15 + "0.5   35.0"},
        {"chemical area", SourceParamLayout::Chemical, "AREA", 0.01, area,
         "   SRCPARAM " + id + " " + QString(14, ' ') + "0.01    2.0   1234.50     20.00   12.4    1.0"},
        {"scenario area", SourceParamLayout::Scenario, "AREA", 0.01, area,
         "   SRCPARAM " + id + " " + QString(14, ' ') + "0.01    2.0   1234.50     20.00   12.4    1.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(SourceParamLine("STK1", c.type, c.rate, c.source, c.layout)), text(c.expected));
    }
}

TEST(AermodLines, RatePerAreaOrForTheWholeSource)
{
    // These rates are per unit area. LINE belongs here because it has a width, whereas BUOYLINE
    // below is rated for the whole source.
    for (const char* type : {"AREA", "AREAPOLY", "AREACIRC", "OPENPIT", "LINE"}) {
        EXPECT_TRUE(IsRatePerArea(type)) << type;
    }
    for (const char* type : {"POINT", "POINTCAP", "POINTHOR", "VOLUME", "BUOYLINE"}) {
        EXPECT_FALSE(IsRatePerArea(type)) << type;
    }
}

TEST(AermodLines, SourceAreas)
{
    SourceRecord s;
    s.XLEN = 10;
    s.YLEN = 20;
    s.RADIUS = 10;
    s.STVEL = 2;
    s.BLAVGLWID = 3;
    s.NVERTS = 4;
    const std::vector<Vertex> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Vertex> clockwise = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_DOUBLE_EQ(SourceArea("AREA", s, {}), 200);
    // The expected value is 3.14159265 times the radius squared. A pi of full double precision
    // would differ by more than EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(SourceArea("AREACIRC", s, {}), 314.159265);
    EXPECT_DOUBLE_EQ(SourceArea("AREAPOLY", s, square), 1);
    // The winding direction must not matter: the same unit square listed the other way round still
    // gives +1, not -1.
    EXPECT_DOUBLE_EQ(SourceArea("AREAPOLY", s, clockwise), 1);
    // NVERTS decides how many corners count, not the size of the list. With two of the four
    // corners there is no polygon and the area is 0.
    s.NVERTS = 2;
    EXPECT_DOUBLE_EQ(SourceArea("AREAPOLY", s, square), 0);
    // Offsets of 30 and 40 give a length of 50. LINE multiplies it by STVEL, 50 * 2 = 100, and
    // BUOYLINE by BLAVGLWID, 50 * 3 = 150. A point has no area.
    s.XLEN = 30;
    s.YLEN = 40;
    EXPECT_DOUBLE_EQ(SourceArea("LINE", s, {}), 100);
    EXPECT_DOUBLE_EQ(SourceArea("BUOYLINE", s, {}), 150);
    EXPECT_DOUBLE_EQ(SourceArea("POINT", s, {}), 0);
}

TEST(AermodLines, AreaVertAndBlpInputLines)
{
    // Seven vertices overflow the five pairs a line holds, so the last two go to a second line
    // that repeats the keyword and id. The negative y values show that x is written before y.
    std::vector<Vertex> vertices;
    for (int i = 1; i <= 7; ++i) {
        vertices.push_back({double(i), double(-i)});
    }
    QStringList lines;
    AreaVertLines(lines, "POLY1", vertices);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(text(lines[0]), "   AREAVERT POLY1     1.00    -1.00     2.00    -2.00     3.00    -3.00     4.00    -4.00 "
                              "    5.00    -5.00 ");
    EXPECT_EQ(text(lines[1]), "   AREAVERT POLY1     6.00    -6.00     7.00    -7.00 ");

    // Six different values, so that two swapped fields would show in the line.
    SourceRecord s;
    s.BLAVGBLEN = 100;
    s.BLAVGBHGT = 20;
    s.BLAVGBWID = 15;
    s.BLAVGLWID = 3;
    s.BLAVGBSEP = 4.5;
    s.BLAVGFPRM = 1234.5;
    EXPECT_EQ(text(BlpInputLine(s)), "   BLPINPUT    100.00     20.00     15.00      3.00      4.50   1234.50");
}

TEST(AermodLines, SingleNumberEmissionFactors)
{
    EmissionFactorRow row;
    // SEASON reads the first four factors, one for each season.
    row.QFACT = {1, 0.8, 0.6, 1};
    QStringList lines;
    QString error;
    ASSERT_TRUE(EmissionFactorLines(lines, "STK1", "SEASON", row, error));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(text(lines[0]), "   EMISFACT STK1         SEASON  1.00 0.80 0.60 1.00");

    // A factor that fills its five columns keeps a blank before it.
    row.QFACT[1] = 12.5;
    lines.clear();
    EmissionFactorLines(lines, "STK1", "SEASON", row, error);
    EXPECT_EQ(text(lines[0]), "   EMISFACT STK1         SEASON  1.00 12.50 0.60 1.00");

    struct Case { const char* qualifier; int lines; };
    // Twelve factors fit on a line, so 24 hours need two lines and SEASHR's 4 * 24 = 96 values
    // need eight. A lower-case or empty qualifier writes nothing but still returns true: it is not
    // treated as an error.
    const Case cases[] = {{"MONTH", 1}, {"HROFDY", 2}, {"WSPEED", 1}, {"SEASHR", 8}, {"season", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qualifier);
        lines.clear();
        EXPECT_TRUE(EmissionFactorLines(lines, "STK1", c.qualifier, row, error));
        EXPECT_EQ(lines.size(), c.lines);
    }
    lines.clear();
    EmissionFactorLines(lines, "STK1", "WSPEED", row, error);
    // Each factor has one decimal point and the prefix has none, so counting points counts the six
    // wind speed classes.
    EXPECT_EQ(lines[0].count('.'), 6);
}

TEST(AermodLines, PackedEmissionFactors)
{
    EmissionFactorRow row;
    // Each cell is a percentage in three characters, so "100", " 50" and "  5" become 1.00, 0.50
    // and 0.05. With the 21 cells that follow, the string covers 24 hours.
    row.QT[0] = "100 50  5" + repeated("100", 21);
    QStringList lines;
    QString error;
    ASSERT_TRUE(EmissionFactorLines(lines, "S", "HRDOW", row, error));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith("   EMISFACT S            HRDOW  1.00 0.50 0.05 1.00"));
    EXPECT_EQ(lines[1].count('.'), 12);
    // The second string was left empty. Its lines are still written, with the prefix but no
    // values, so the count stays at three day types times two lines.
    EXPECT_EQ(text(lines[2]), "   EMISFACT S            HRDOW ");

    // SHRDOW7: season 2, hour 13 is characters 109 to 111 of each string.
    for (QString& packed : row.QT) {
        packed = repeated("  0", 96);
        // The position counts from 0: cell 108 / 3 = 36 is past the 24 hours of season 1 and 12
        // into season 2. At twelve per line it opens the fourth line, lines[3].
        packed.replace(108, 3, "250");
    }
    lines.clear();
    ASSERT_TRUE(EmissionFactorLines(lines, "S", "SHRDOW7", row, error));
    ASSERT_EQ(lines.size(), 56);
    EXPECT_TRUE(lines[3].startsWith("   EMISFACT S            SHRDOW7  2.50 0.00"));
    // Each string fills eight lines, so the same cell of the second string lands at 8 + 3 = 11.
    EXPECT_TRUE(lines[11].startsWith("   EMISFACT S            SHRDOW7  2.50 0.00"));

    struct Case { const char* qualifier; int length; int lines; };
    // The length is three characters for each hour of each season or month, as in 4 * 24 * 3 =
    // 288. The line count is the cells divided by 12, times three day types or seven days: SHRDOW
    // gives 96 / 12 * 3 = 24.
    const Case cases[] = {{"HRDOW7", 72, 14}, {"SHRDOW", 288, 24}, {"MHRDOW", 864, 72}, {"MHRDOW7", 864, 168}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qualifier);
        for (QString& packed : row.QT) {
            packed = repeated(" 10", c.length / 3);
        }
        lines.clear();
        ASSERT_TRUE(EmissionFactorLines(lines, "S", c.qualifier, row, error));
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.last().count("0.10"), 12);
    }
}

TEST(AermodLines, PackedCellThatIsNoNumberFails)
{
    // Cells are right-justified: blanks may lead, but a trailing blank is no number.
    for (const char* cell : {"   ", "5  ", " 5 ", "x50"}) {
        SCOPED_TRACE(cell);
        EmissionFactorRow row;
        row.QT[0] = cell + repeated("100", 23);
        QStringList lines;
        QString error;
        EXPECT_FALSE(EmissionFactorLines(lines, "S", "HRDOW", row, error));
        // The message quotes the cell with its blanks, so the user can find it in the packed
        // string.
        EXPECT_EQ(text(error), "'" + std::string(cell) + "' is not a valid integer value");
    }
}

TEST(AermodLines, ParticleLines)
{
    // No PARTSLIQ or PARTSICE: AERMOD refuses them as unknown keywords.
    std::vector<ParticleRow> rows = {{1, 0.25, 2.5}, {2.5, 0.75, 1000.5}};
    QStringList lines;
    ParticleLines(lines, "SRC1", rows);
    const QStringList expected = {
        "   PARTDIAM SRC1             1.00   2.50",
        "   MASSFRAX SRC1           0.2500 0.7500",
        "   PARTDENS SRC1             2.50 1000.50",
    };
    EXPECT_EQ(text(lines), text(expected));

    struct Case { std::size_t rows; int lines; int valuesInLast; };
    // Ten values fit on a line and each of the three keywords wraps on its own, so 12 rows give
    // two lines per keyword, the last with 2 values. With 25 rows there are still two lines per
    // keyword and the last holds 10: rows beyond the twentieth are not written.
    const Case cases[] = {{3, 3, 3}, {12, 6, 2}, {25, 6, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        lines.clear();
        ParticleLines(lines, "SRC1", std::vector<ParticleRow>(c.rows, ParticleRow{1, 1, 1}));
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.last().count("   1.00"), c.valuesInLast);
    }
    EXPECT_EQ(text(Method2Line("SRC1", 0.8, 2.5)), "   METHOD_2 SRC1   0.8000   2.50");
}

TEST(AermodLines, SourceGroupsSeparatedByBlanksAndWrapped)
{
    QStringList lines;
    // Ids are padded to twelve characters with two blanks between them, so even an id of full
    // length stays apart from the next.
    SourceGroupLines(lines, {{"G1", {"A", "C"}}, {"G2", {"B"}}});
    const QStringList expected = {
        "   SRCGROUP G1         A             C           ",
        "   SRCGROUP G2         B           ",
    };
    EXPECT_EQ(text(lines), text(expected));

    lines.clear();
    // Five ids fit on a line. The sixth starts a new line that repeats the group name and sets its
    // first id one column further right.
    SourceGroupLines(lines, {{"PLANT", {"S1", "S2", "S3", "S4", "S5", "S6", "STACK0000007"}}});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(text(lines[0]), "   SRCGROUP PLANT      S1            S2            S3            S4            S5"
                              "            ");
    EXPECT_EQ(text(lines[1]), "   SRCGROUP PLANT       S6            STACK0000007");
    // 23 characters of keyword and group name plus five ids of 14 make 93, trailing blanks
    // included.
    EXPECT_EQ(lines[0].size(), 93);
}

TEST(AermodLines, BackgroundLines)
{
    BackgroundSector sector{};
    // Index 16 is the period ANNUAL reads and 17 the one WSPEED reads. A period's values are
    // printed only if hasRow is set.
    sector[16].hasRow = true;
    sector[16].values[0] = 12.5;
    sector[17].hasRow = true;
    for (int i = 0; i < 6; ++i) {
        sector[17].values[std::size_t(i)] = i + 0.5;
    }
    QStringList lines;
    // The sector number appears only when the flag is true, so this 1 is ignored. O3 changes the
    // keyword to O3VALUES.
    BackgroundValueLines(lines, BackgroundLinePrefix("SO2", false, 1), "ANNUAL", sector);
    BackgroundValueLines(lines, BackgroundLinePrefix("O3", true, 2), "WSPEED", sector);
    // No season has a row, so only the prefix and flag are written. The lower-case flag in the
    // next call adds no line at all, which leaves three lines from four calls.
    BackgroundValueLines(lines, BackgroundLinePrefix("SO2", true, 1), "SEASON", sector);
    BackgroundValueLines(lines, BackgroundLinePrefix("SO2", false, 1), "annual", sector);
    const QStringList expected = {
        "   BACKGRND ANNUAL   12.500",
        "   O3VALUES SECT2 WSPEED    0.500   1.500   2.500   3.500   4.500   5.500",
        "   BACKGRND SECT1 SEASON ",
    };
    EXPECT_EQ(text(lines), text(expected));

    // A value that fills its eight columns keeps a blank before it.
    sector[16].values[0] = 1234.5;
    lines.clear();
    BackgroundValueLines(lines, "   BACKGRND", "ANNUAL", sector);
    EXPECT_EQ(text(lines[0]), "   BACKGRND ANNUAL  1234.500");

    for (auto& period : sector) {
        period.hasRow = true;
        period.values.fill(1);
    }
    // The values lie in blocks of 24 hours, and HRDOW starts at block 7. The odd value marks that
    // spot, which the last check looks for at the start of the first line.
    sector[16].values[7 * 24] = 7; // WKD1 of period 17
    struct Case { const char* flag; int lines; };
    const Case cases[] = {{"MONTH", 1}, {"HROFDY", 2}, {"SEASHR", 8}, {"HRDOW", 6}, {"HRDOW7", 14},
                          {"SHRDOW", 24}, {"SHRDOW7", 56}, {"MHRDOW", 72}, {"MHRDOW7", 168}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        lines.clear();
        BackgroundValueLines(lines, "   BACKGRND", c.flag, sector);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.last().count("1.000"), std::string(c.flag) == "MONTH" ? 12 : 12);
    }
    lines.clear();
    BackgroundValueLines(lines, "   BACKGRND", "HRDOW", sector);
    EXPECT_TRUE(lines[0].startsWith("   BACKGRND HRDOW    7.000   1.000"));
}

TEST(AermodLines, SavedFileIsAsciiWithCrLf)
{
    TestEnvironment env;
    const QString path = env.filePath("x.inp");
    // Accented letters lose their accent, and a character with no ASCII base becomes a question
    // mark. Every line gets its CR LF, including the last and the empty one.
    ASSERT_TRUE(SaveAermodInput(path, {QString::fromUtf8("   TITLEONE Zürich ß"), "OU FINISHED", ""}).ok);
    EXPECT_EQ(readAll(path), QByteArray("   TITLEONE Zurich ?\r\nOU FINISHED\r\n\r\n"));
}

// A capped stack's 0.001 m/s and a 0.0001 m diameter keep their digits on the SRCPARAM line.
TEST(AermodLines, CappedStackKeepsItsDigits)
{
    SourceRecord capped;
    capped.HT = 30;
    capped.STTEMP = 150;
    // With the usual one decimal both this and the diameter would be written as 0.0.
    capped.STVEL = 0.001;
    capped.STDIA = 0.0001;
    EXPECT_EQ(SourceParamLine("CAP1", "POINT", 1, capped).toStdString(),
              "   SRCPARAM CAP1                          1   30.0    423  0.001 0.0001");
}

// A stack temperature goes to Celsius and back as the decimal it is written with: the run base
// holds 109.64 for 382.64 K, and the line gives 382.64 again, also from a value an earlier
// version stored with the last bits of the subtraction.
TEST(AermodLines, StackTemperatureKeepsItsDecimalsBothWays)
{
    struct Case { double kelvin; const char* celsius; };
    // The offset is 273, not 273.15, so 283.15 K is 10.15. Zero and negative inputs are converted
    // like any others.
    const Case kCases[] = {{382.64, "109.64"}, {283.15, "10.15"}, {293.1, "20.1"}, {0, "-273"},
                           {-5.25, "-278.25"}, {450, "177"}, {1273.125, "1000.125"}, {310.0001, "37.0001"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kelvin);
        const double celsius = stackCelsius(c.kelvin);
        // The shortest form that reads back to the same double would expose stray last bits, which
        // a fixed number of decimals would round away.
        EXPECT_EQ(QString::number(celsius, 'g', QLocale::FloatingPointShortest).toStdString(), c.celsius);
        EXPECT_EQ(stackKelvin(celsius), c.kelvin);
    }
    // Every kelvin of two decimals over a range of stacks comes back as it was.
    for (int hundredths = 20000; hundredths <= 120000; hundredths += 7) {
        const double kelvin = QString::number(hundredths / 100.0, 'f', 2).toDouble();
        ASSERT_EQ(stackKelvin(stackCelsius(kelvin)), kelvin) << hundredths;
    }
    SourceRecord stack;
    stack.HT = 30;
    stack.STVEL = 5;
    stack.STDIA = 1;
    // The second value is the raw subtraction, the first the clean decimal. Both must print
    // 382.64, with two decimals where a whole kelvin such as 423 has none.
    for (const double stored : {109.64, 382.64 - 273}) {
        stack.STTEMP = stored;
        EXPECT_EQ(SourceParamLine("STK1", "POINT", 1, stack).toStdString(),
                  "   SRCPARAM STK1                          1   30.0 382.64    5.0    1.0");
    }
}

TEST(AermodLines, RanksAsRecTableListsThem)
{
    struct Case
    {
        const char* ranks;
        int rank;
        bool isCovered;
    };
    // A hyphen means a range, so "1-10" covers 7, while blanks separate single ranks, so "FIRST
    // THIRD" leaves out 2. Words, plain numbers and ordinals such as 5TH are all accepted; extra
    // blanks are skipped, and a blank list covers nothing.
    const Case kCases[] = {{"FIRST", 1, true},       {"FIRST SECOND ", 2, true}, {"1ST-3RD", 3, true},
                           {"1-10", 7, true},        {"SECOND", 1, false},       {"  ", 1, false},
                           {"FIRST  THIRD", 2, false}, {"5TH", 5, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.ranks);
        EXPECT_EQ(RanksCover(c.ranks, c.rank), c.isCovered);
    }
    EXPECT_EQ(RankNumber("tenth"), 10);
    // Zero means the word is not a rank.
    EXPECT_EQ(RankNumber("HIGH"), 0);
}

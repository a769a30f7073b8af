// AERMOD input files in the styles people write them read into a new run and written again:
// the written file says the same, keyword by keyword and value by value.

#include "importfixture.h"

#include <QMap>

namespace {

// A keyword of a file with its values, lines of one keyword and key gathered into one.
struct Meaning
{
    QStringList keys;
    QMap<QString, QStringList> values; // "pathway keyword key" -> values in order
};

// How many leading fields name what a line belongs to (a source, a group, a grid part).
int keyFields(const QString& keyword)
{
    static const QMap<QString, int> kKeys = {
        {"LOCATION", 1}, {"SRCPARAM", 1}, {"AREAVERT", 1}, {"EMISFACT", 2}, {"PARTDIAM", 1},
        {"MASSFRAX", 1}, {"PARTDENS", 1}, {"METHOD_2", 1}, {"GASDEPOS", 1}, {"NO2RATIO", 1},
        {"SRCGROUP", 1}, {"OLMGROUP", 1}, {"PSDGROUP", 1}, {"GRIDCART", 2}, {"GRIDPOLR", 2},
        {"RECTABLE", 1}, {"MAXTABLE", 1}, {"PLOTFILE", 1}, {"POSTFILE", 1}, {"RANKFILE", 1},
        {"MAXIFILE", 1}, {"TOXXFILE", 1}};
    return kKeys.value(keyword, 0);
}

QString token(const QString& field)
{
    bool isNumber = false;
    const double value = field.toDouble(&isNumber);
    return isNumber ? QString::number(value, 'g', 6) : field.toUpper();
}

// ignored: keywords whose lines the comparison leaves out; lastFieldIgnored: keywords whose
// last field (a file the run names itself) is not compared.
Meaning meaningOf(const QByteArray& file, const QStringList& ignored, const QStringList& lastFieldIgnored)
{
    Meaning meaning;
    QString pathway;
    QString keyword;
    QString network;
    for (QString line : QString::fromLatin1(file).split(QRegularExpression("\r?\n"))) {
        line.replace('\t', ' ');
        if (line.trimmed().isEmpty() || line.startsWith("**")) {
            continue;
        }
        const QString path = line.left(3).trimmed().toUpper();
        pathway = path.isEmpty() ? pathway : path;
        const QString word = line.mid(3, 8).trimmed().toUpper();
        keyword = word.isEmpty() ? keyword : word;
        QStringList fields = line.mid(11).split(QRegularExpression("[ ,]+"), Qt::SkipEmptyParts);
        if (keyword == "LOW_WIND" && !fields.isEmpty() && QStringList{"1", "2", "3"}.contains(line.mid(11, 1))) {
            keyword = "LOW_WIND" + fields.takeFirst();
        }
        if (keyword == "STARTING" || keyword == "FINISHED" || keyword == "RUNORNOT" || ignored.contains(keyword)) {
            continue;
        }
        if ((keyword == "GRIDCART" || keyword == "GRIDPOLR") && !fields.isEmpty()) {
            // The writer leaves the network id out of the lines between STA and END.
            if (fields.size() > 1 && fields[1].toUpper() == "STA") {
                network = fields[0].toUpper();
            } else if (fields[0].toUpper() != network) {
                fields.prepend(network);
            }
            if (fields.size() > 1 && QStringList{"ELEV", "HILL", "FLAG"}.contains(fields[1].toUpper())) {
                continue; // grid point heights go to the grid point file, which the writer does not read
            }
        }
        if (lastFieldIgnored.contains(keyword) && !fields.isEmpty()) {
            fields.removeLast();
        }
        const int keys = std::min<int>(keyFields(keyword), int(fields.size()));
        QStringList key;
        for (int k = 0; k < fields.size(); ++k) {
            (k < keys ? key : meaning.values[pathway + ' ' + keyword + ' ' + key.join(' ')]) << token(fields[k]);
        }
        if (fields.size() <= keys) {
            meaning.values[pathway + ' ' + keyword + ' ' + key.join(' ')];
        }
    }
    meaning.keys = meaning.values.keys();
    return meaning;
}

void expectSameMeaning(const QByteArray& written, const QByteArray& original, const QStringList& ignored,
                       const QStringList& lastFieldIgnored)
{
    const Meaning got = meaningOf(written, ignored, lastFieldIgnored);
    const Meaning expected = meaningOf(original, ignored, lastFieldIgnored);
    EXPECT_EQ(got.keys.join('\n').toStdString(), expected.keys.join('\n').toStdString());
    for (const QString& key : expected.keys) {
        EXPECT_EQ(got.values.value(key).join(' ').toStdString(), expected.values.value(key).join(' ').toStdString())
            << key.toStdString();
    }
}

// EMISFACT lines of a source: per line as many factors as the style gives.
QStringList factorLines(const QString& id, const QString& qualifier, int count, int perLine)
{
    QStringList lines;
    for (int first = 0; first < count; first += perLine) {
        QStringList values;
        for (int k = first; k < std::min(count, first + perLine); ++k) {
            values << QString::number((k % 20 + 1) * 0.05, 'f', 2);
        }
        lines << "so emisfact\t" + id + "  " + qualifier.toLower() + "  " + values.join("  ");
    }
    return lines;
}

} // namespace

// Sources of every kind with tabs, lower case, comments, blank lines and keywords in another
// order than the writer's; emission factors of every qualifier; several source groups.
TEST(AermodInputReaderHandWritten, SourcesOfEveryKind)
{
    QStringList file = {
        "** A source inventory typed by hand",
        "",
        "co starting",
        "   titleone  Plant with every kind of source",
        // AERMOD takes METHOD_2 only under ALPHA, and with depletion on wants particle data
        // of every source.
        "   modelopt\tconc  nodrydplt  nowetdplt  alpha  flat",
        "   avertime  1  24  period",
        "   pollutid  pm10",
        "   urbanopt  city1  250000  Springfield  1.0",
        "   urbanopt  city2  90000",
        "   runornot  run",
        "co finished",
        "",
        "so starting",
        "   elevunit  meters",
        "   location  stk1  point\t1000.0  2000.0  10.0",
        "   location  stk2  point  1010.0  2000.0  0",
        "   location  vol1  volume  10  20  1",
        "   location  area1  area  0  0  0",
        "   location  poly1  areapoly  0  0  0",
        "   location  circ1  areacirc  50  50  0",
        "   location  pit1  openpit  0  0  0",
        "   location  line1  line  0  0  30  40  0",
        "   location  blp1  buoyline  0  0  100  0  0",
        "   location  road1  rlinext  0 0 1  100 0 1",
        "** parameters after all locations",
        "   srcparam  stk1  12.5  30  423  15.2  2",
        "   srcparam  stk2  1  10  300  5  1",
        "   srcparam  vol1  1  5  2  1.5",
        "   srcparam  area1  0.0001  2  10  20  15  1",
        "   srcparam  poly1  0.0002  3  4  1",
        "   areavert  poly1  0 0  10 0",
        "   areavert  poly1  10 10  0 10",
        "   srcparam  circ1  0.001  1  10  20  2",
        "   srcparam  pit1  0.001  0  100  50  200000  30",
        "   srcparam  line1  0.002  1  1  1",
        "   srcparam  blp1  1  4.5",
        "   blpinput  100  20  15  2  4.5  1234.5",
        "   srcparam  road1  0.001  0  10  1",
        "   rbarrier  road1  2  0",
        "   partdiam  stk1  1.0  2.5  6.0",
        "   massfrax  stk1  0.2  0.3",
        "   massfrax  stk1  0.5",
        "   partdens  stk1  1.5  1.5  1.5",
        "   method_2  stk2  0.8  2.5",
        "   urbansrc  city1  stk1  stk2",
        "   urbansrc  city2  vol1",
        "   emisunit  1.0E6  grams/sec  micrograms/m**3",
        "   srcgroup  plant  stk1-stk2 ,vol1",
        "   srcgroup  area  area1,poly1 circ1",
        "   srcgroup  other  pit1  line1  blp1",
        "   srcgroup  all",
        "so finished",
    };
    // One source for each qualifier, with as many factors a line as people put there.
    struct Qualifier { const char* name; int count; int perLine; };
    const Qualifier qualifiers[] = {{"SEASON", 4, 4},   {"MONTH", 12, 6},    {"HROFDY", 24, 24},
                                    {"WSPEED", 6, 6},   {"SEASHR", 96, 24},  {"HRDOW", 72, 24},
                                    {"HRDOW7", 168, 24}, {"SHRDOW", 288, 24}, {"SHRDOW7", 672, 24},
                                    {"MHRDOW", 864, 24}, {"MHRDOW7", 2016, 24}};
    const qsizetype sourcesEnd = file.indexOf("** parameters after all locations");
    int index = 0;
    for (const Qualifier& q : qualifiers) {
        const QString id = "F" + QString::number(++index);
        file.insert(sourcesEnd, "   location  " + id + "  point  " + QString::number(index * 10) + "  0  0");
        file.insert(file.indexOf("so finished"), "   srcparam  " + id + "  1  10  300  5  1");
        for (const QString& line : factorLines(id, q.name, q.count, q.perLine)) {
            file.insert(file.indexOf("so finished"), line);
        }
    }
    file << "re starting" << "   disccart  100  200" << "re finished"
         << "me starting" << "   surffile  met/day.sfc" << "   proffile  met/day.pfl" << "   surfdata  14735  2016"
         << "   uairdata  54775  2016" << "   profbase  0" << "   startend  16 1 1 1  16 12 31 24" << "me finished"
         << "ou starting" << "   rectable  1  first" << "   rectable  24  first  second" << "   fileform  fix"
         << "ou finished";
    const QByteArray original = (file.join("\n") + "\n").toLatin1();

    ImportFixture run;
    run.env.prompter().queueAnswer(Prompter::Answer::Yes);
    ASSERT_TRUE(run.import(original)) << run.env.prompter().texts().join('|').toStdString();
    EXPECT_EQ(run.env.prompter().texts().join('|').toStdString(),
              "The run has no place for what these lines of the input file say:\n"
              "line 9: the run holds one urban area; CITY2 and its sources' urban setting are left out\n"
              "line 24: source ROAD1 of type RLINEXT is left out, with its lines: the program does not model it\n\n"
              "Keep the run without them? No keeps nothing of the import.");
    run.context.particulateDecided = true;
    run.context.treatAsParticulate = true;
    const QByteArray written = run.writeNewRun();
    // Left out on purpose: the RLINE source and the second urban area (the run holds neither),
    // ELEVUNIT (AERMOD's default), the URBANOPT and URBANSRC lines (the area id goes, they are
    // checked below), SRCGROUP (ranges and commas, checked below).
    QStringList held;
    for (const QString& line : file) {
        if (!line.contains("road1")) {
            held << line;
        }
    }
    expectSameMeaning(written, (held.join("\n") + "\n").toLatin1(),
                      {"ELEVUNIT", "URBANOPT", "URBANSRC", "RBARRIER", "SRCGROUP", "FILEFORM", "DEPOUNIT"},
                      {"PLOTFILE"});
    const Meaning meaning = meaningOf(written, {}, {});
    EXPECT_EQ(meaning.values.value("CO URBANOPT ").join(' ').toStdString(), "250000 SPRINGFIELD 1");
    EXPECT_TRUE(written.contains("   URBANSRC STK1\r\n"));
    EXPECT_FALSE(written.contains("   URBANSRC VOL1\r\n")); // of the urban area the run does not hold
    EXPECT_TRUE(written.contains("   SRCGROUP PLANT      STK1          STK2          VOL1"));
    EXPECT_TRUE(written.contains("   SRCGROUP AREA       AREA1         CIRC1         POLY1"));
}

// Receptors of every kind, gas deposition, a period without hours, long paths and options
// for all averaging periods at once: the lines the writer gives for them.
TEST(AermodInputReaderHandWritten, ReceptorsDepositionAndOutput)
{
    ImportFixture run;
    const QString longFolder = "data/" + QString("very_long_folder_name_").repeated(4) + "met";
    run.writeFile(longFolder + "/Site.SFC", "surface\n");
    run.writeFile(longFolder + "/Site.PFL", "profile\n");
    run.writeFile("runs/hourly.dat", "hourly\n");
    QStringList landUse;
    for (int sector = 1; sector <= 36; ++sector) {
        landUse << QString::number(sector % 9 + 1);
    }
    const QStringList file = {
        "** Line 1 is a header, never a statement",
        "CO STARTING",
        "CO TITLEONE  Receptors and deposition",
        "CO MODELOPT  DEPOS  DDEP  WDEP  ELEV  ALPHA", // AERMOD takes gas deposition only under ALPHA
        "CO AVERTIME  1  24  ANNUAL",
        "CO POLLUTID  NH3",
        "CO FLAGPOLE  1.5",
        "CO GDSEASON  1 1 2 2 3 3 4 4 5 5 1 1",
        "CO GDLANUSE  " + landUse.join(' '),
        "CO RUNORNOT  RUN",
        "CO FINISHED",
        "SO STARTING",
        "SO LOCATION  S1  POINT  500  600  12",
        "SO SRCPARAM  S1  2  35  400  12  1.5",
        "SO GASDEPOS  S1  0.15  0.17  1.0E8  0.0037",
        "SO CONCUNIT  1.0E6  GRAMS/SEC  MICROGRAMS/M**3",
        "SO DEPOUNIT  3600  GRAMS/SEC  GRAMS/M**2",
        "SO HOUREMIS  runs/hourly.dat  S1",
        "SO SRCGROUP  ALL",
        "SO FINISHED",
        "RE STARTING",
        "RE GRIDCART  CAR1  STA",
        "RE GRIDCART  CAR1  XYINC  -500  3  500  -500  2  1000",
        "RE GRIDCART  CAR1  ELEV  1  10  11  12",
        "RE GRIDCART  CAR1  ELEV  2  20  21",
        "RE GRIDCART  CAR1  ELEV  2  22",
        "RE GRIDCART  CAR1  HILL  1  100 110 120",
        "RE GRIDCART  CAR1  END",
        "RE GRIDPOLR  POL1  STA",
        "RE GRIDPOLR  POL1  ORIG  -250.0  300.0",
        "RE GRIDPOLR  POL1  DIST  100  200  300  400",
        "RE GRIDPOLR  POL1  GDIR  36  10  10",
        "RE GRIDPOLR  POL1  END",
        "RE DISCCART  1000.0  2000.0  15.0  30.0  1.5",
        "RE DISCCART  1100.0  4500000.3  16.0  31.0  1.5",
        "RE DISCPOLR  S1  500  45",
        "RE FINISHED",
        "ME STARTING",
        "ME SURFFILE  " + longFolder + "/Site.SFC",
        "ME PROFFILE  " + longFolder + "/Site.PFL",
        "ME SURFDATA  14735  2016",
        "ME UAIRDATA  54775  2016",
        "ME PROFBASE  223.5",
        "ME STARTEND  2016 1 1  2016 12 31",
        "ME WDROTATE  5",
        "ME WINDCATS  1.54 3.09 5.14 8.23 10.8",
        "ME FINISHED",
        "OU STARTING",
        "OU RECTABLE  ALLAVE  FIRST  SECOND",
        "OU MAXTABLE  ALLAVE  50",
        "OU DAYTABLE  ALLAVE",
        "OU PLOTFILE  24  ALL  FIRST  " + longFolder + "/plot24.plf",
        "OU PLOTFILE  ANNUAL  ALL  annual.plf",
        "OU RANKFILE  24  ALL  10  rank.dat",
        "OU SUMMFILE  " + longFolder + "/Summary.sum",
        "OU FILEFORM  EXP",
        "OU FINISHED",
    };
    ASSERT_TRUE(run.import((file.join("\r\n") + "\r\n").toLatin1())) << run.env.prompter().texts().join('|').toStdString();
    const QString written = QString::fromLatin1(run.writeNewRun());
    const QStringList expected = {
        "   MODELOPT DEPOS DDEP WDEP ELEV ALPHA ",
        "   GDSEASON 1 1 2 2 3 3 4 4 5 5 1 1 ",
        "   GDLANUSE " + landUse.join(' ') + ' ',
        "   FLAGPOLE    1.5", // the height as the file gives it
        "   GASDEPOS S1         0.15000000         0.17000000 100000000.00000000         0.00370000",
        "   CONCUNIT 1000000.000000 GRAMS/SEC MICROGRAMS/M**3",
        "   DEPOUNIT    3600.000000 GRAMS/SEC GRAMS/M**2",
        "   HOUREMIS runs/hourly.dat S1", // the source the file names, not all of them
        // Grid heights and flagpoles have no place in the receptor columns: the receptor
        // lines stand in an include file of the run, as written.
        "   INCLUDED rec/2rec.inc",
        "   SURFFILE met/Site.SFC",
        "   STARTEND 2016 01 01 01 2016 12 31 24",
        "   RECTABLE 1 FIRST SECOND ",
        "   RECTABLE 24 FIRST SECOND ",
        // ALLAVE is every short-term average: ANNUAL has no tables.
        "   DAYTABLE 1 24",
        "   PLOTFILE 24  ALL  FIRST runs/2plt2.plf",
        "   PLOTFILE ANNUAL  ALL    runs/2plt3.plf",
        "   RANKFILE 24    10.000000 runs/2rnk2.rnf",
        "   SUMMFILE runs/Summary.sum",
        "   FILEFORM EXP",
    };
    for (const QString& line : expected) {
        EXPECT_TRUE(written.contains("\r\n" + line + "\r\n")) << line.toStdString() << "\n" << written.toStdString();
    }
    EXPECT_FALSE(written.contains("TABLE ANNUAL")) << written.toStdString();
    const QStringList receptors = file.mid(file.indexOf("RE STARTING") + 1, file.indexOf("RE FINISHED") - file.indexOf("RE STARTING") - 1);
    EXPECT_EQ(readAll(run.path("rec/2rec.inc")).toStdString(), (receptors.join("\r\n") + "\r\n").toStdString());
    EXPECT_FALSE(QFile::exists(run.path("rec/CAR1.rpg")));
}

// The writer's golden files read into a new run and written again.

#include "importfixture.h"

#include <QFile>

namespace {

QByteArray golden(const QString& name)
{
    return readAll(QStringLiteral(WRITER_GOLDEN_DIR "/") + name);
}

// The lines a file read back cannot give again, as the comparison leaves them out or masks
// them:
// - the header names the run written and the date;
// - the result files of the output pathway get the new run's own names;
// - the files the control pathway writes come into the runs folder;
// - the building lines are BPIPPRM's output for the run's buildings, made again by BPIPPRM;
// - background and ozone values are the plant's, kept in the plant base, not in the file.
QStringList comparable(const QByteArray& file)
{
    static const QRegularExpression kResultFile("^   (PLOTFILE|MAXIFILE|POSTFILE|TOXXFILE|RANKFILE) .* (\\S+)$");
    static const QRegularExpression kDropped("^   (BUILDHGT|BUILDWID|BUILDLEN|XBADJ   |YBADJ   |BACKGRND|O3VALUES) ");
    static const QRegularExpression kControlFile("^   (EVENTFIL|SAVEFILE|ERRORFIL) ");
    static const QRegularExpression kFolder("(^|\\s)(?:[^\\s/]+/)*([^\\s/]+\\.[A-Za-z]+)");
    QStringList lines;
    for (QString line : QString::fromLatin1(file).split("\r\n")) {
        if (line.startsWith("**AERMOD Input File Created by Brevolan")) {
            line = "<header>";
        } else if (kDropped.match(line).hasMatch()) {
            continue;
        } else if (kControlFile.match(line).hasMatch()) {
            line = line.left(12) + line.mid(12).replace(kFolder, "\\1runs/\\2");
        }
        const QRegularExpressionMatch result = kResultFile.match(line);
        if (result.hasMatch()) {
            line = line.left(result.capturedStart(2)) + "<file>";
        }
        lines << line;
    }
    return lines;
}

void expectSameFile(const QByteArray& written, const QByteArray& original)
{
    EXPECT_EQ(comparable(written).join('\n').toStdString(), comparable(original).join('\n').toStdString());
}

QString sameOptionOrder(QString text)
{
    static const QRegularExpression kOptions("MODELOPT ([^\r\n]*)");
    const QRegularExpressionMatch match = kOptions.match(text);
    if (!match.hasMatch()) {
        return text;
    }
    QStringList words = match.captured(1).split(' ', Qt::SkipEmptyParts);
    if (words.contains("DFAULT")) {
        words.replaceInStrings(QRegularExpression("^FLAT$"), "ELEV");
    }
    words.removeDuplicates();
    words.sort();
    return text.replace(match.capturedStart(1), match.capturedLength(1), words.join(' '));
}

} // namespace

TEST(AermodInputReaderRoundTrip, EverySourceTypeAndOutputFile)
{
    ImportFixture run;
    run.writeFile("rec/1bnd.bnd", "     100.0     200.0\r\n"); // the boundary of the run the file names
    ASSERT_TRUE(run.import(golden("sourcetypes.inp"))) << run.env.prompter().texts().join('|').toStdString();
    run.context.treatAsParticulate = true;
    expectSameFile(run.writeNewRun(), golden("sourcetypes.inp"));
}

TEST(AermodInputReaderRoundTrip, ControlOptionsAndGasDeposition)
{
    ImportFixture run;
    run.writeFile("runs/hour.hfl", "hourly\n");
    run.writeFile("rec/reg.reg", "** AERMAP receptors\r\n   DISCCART   100.0   200.0\r\n");
    ASSERT_TRUE(run.import(golden("controloptions.inp"))) << run.env.prompter().texts().join('|').toStdString();
    // A file without units keeps AERMOD's own: no unit line is added.
    expectSameFile(run.writeNewRun(), golden("controloptions.inp"));
}

TEST(AermodInputReaderRoundTrip, OzoneAndIncludeFile)
{
    ImportFixture run;
    run.writeFile("rec/pts.inc", "   DISCCART      100.0     200.0\r\n");
    ASSERT_TRUE(run.import(golden("ozone.inp"))) << run.env.prompter().texts().join('|').toStdString();
    expectSameFile(run.writeNewRun(), golden("ozone.inp"));
}

// The control branches that exclude one another, one block each (the control and source
// pathways of a run), read into a run of the block's model and written again.
TEST(AermodInputReaderRoundTrip, ControlPathwayBranches)
{
    const QString blocks = QString::fromLatin1(golden("controlbranches.txt"));
    const QString kTail = "RE STARTING\r\n   DISCCART 100 200\r\nRE FINISHED\r\nME STARTING\r\n"
                          "   SURFFILE met/day.sfc\r\n   PROFFILE met/day.pfl\r\n   SURFDATA 14735 2016\r\n"
                          "   UAIRDATA 54775 2016\r\n   STARTEND 16 1 1 1 16 12 31 24\r\nME FINISHED\r\n"
                          "OU STARTING\r\n   RECTABLE 1 FIRST\r\nOU FINISHED\r\n";
    int count = 0;
    for (const QString& block : blocks.split("\r\n** ", Qt::SkipEmptyParts)) {
        const QString name = block.section("\r\n", 0, 0).remove(QRegularExpression("^\\*\\* "));
        SCOPED_TRACE(name.toStdString());
        ++count;
        // The writer's gate for NAAQPROC and the ARM form are the model's.
        const QString model = name.contains("below 14134") ? "A14133" : name.contains("14134") ? "A14134" : "A23132";
        ImportFixture run;
        run.setCotab({{"MODEL", model}}, ImportFixture::kNewRunId);
        QString body = block.section("\r\n", 1);
        if (!body.endsWith("\r\n")) {
            body += "\r\n";
        }
        ASSERT_TRUE(run.import(("** " + name + "\r\n" + body + kTail).toLatin1(), model))
            << run.env.prompter().texts().join('|').toStdString();
        // The import's defaults add AERMOD's own ELEV where no terrain word stood; no unit line.
        QString written = QString::fromStdString(linesBetween(run.writeNewRun(), "CO STARTING", "SO FINISHED"));
        if (!body.contains(" FLAT ") && !body.contains(" ELEV ")) {
            written.replace(QRegularExpression("(MODELOPT .*) ELEV "), "\\1 ");
        }
        // AERMOD models terrain under DFAULT whatever FLAT says, and so does the run: the
        // options are compared as sets of words, FLAT read as ELEV under DFAULT.
        written = sameOptionOrder(written);
        body = sameOptionOrder(body);
        EXPECT_EQ(written.toStdString(), body.toStdString());
    }
    EXPECT_EQ(count, 3);
}

namespace {

// The numbers after the source id on the lines of a keyword, in file order (a source type
// between them left out): the written file's or the deck's.
QVector<double> sourceNumbers(const QByteArray& file, const QString& keyword, const QString& id)
{
    QVector<double> numbers;
    for (const QString& line : QString::fromLatin1(file).split(QRegularExpression("\r?\n"))) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        if (fields.size() > 2 && fields[0] == keyword && fields[1] == id) {
            for (const QString& field : fields.mid(2)) {
                bool isNumber = false;
                const double number = field.toDouble(&isNumber);
                if (isNumber) {
                    numbers << number;
                }
            }
        }
    }
    return numbers;
}

} // namespace

// Coordinates, rates and dimensions come back with every digit the file gave them (the
// doubles they read as, compared exactly), the rotation of an area and a rate per unit area
// as well, in whichever order the particle keywords stand and whatever the pollutant.
TEST(AermodInputReaderRoundTrip, NumbersAndParticlesComeBackAsGiven)
{
    struct Case
    {
        const char* deck;
        const char* keyword;
        const char* id;
    };
    const Case kCases[] = {
        {"digits", "LOCATION", "MC12"}, {"digits", "SRCPARAM", "MC12"}, {"digits", "LOCATION", "AR1"},
        {"digits", "SRCPARAM", "AR1"},  {"digits", "LOCATION", "VOL1"}, {"digits", "SRCPARAM", "VOL1"},
        {"pitparticles", "SRCPARAM", "PIT1"}, {"pitparticles", "PARTDIAM", "PIT1"},
        {"pitparticles", "MASSFRAX", "PIT1"}, {"pitparticles", "PARTDENS", "PIT1"},
        {"pitparticles", "PARTDIAM", "PIT2"}, {"pitparticles", "MASSFRAX", "PIT2"},
        {"pitparticles", "METHOD_2", "STK1"},
    };
    QMap<QString, QByteArray> written;
    for (const char* name : {"digits", "pitparticles"}) {
        ImportFixture run;
        run.writeFile("runs/days.sfc", readAll(QStringLiteral(DECK_DIR "/days.sfc")));
        run.writeFile("runs/days.pfl", readAll(QStringLiteral(DECK_DIR "/days.pfl")));
        ASSERT_TRUE(run.import(readAll(QStringLiteral(DECK_DIR "/") + name + ".inp")))
            << run.env.prompter().texts().join('|').toStdString();
        run.context.particulateDecided = true;
        run.context.treatAsParticulate = false; // SO2 is a gas to the program
        // The receptor lines the run's grid columns cannot hold stand in its include file.
        const QString include = run.path("rec/2rec.inc");
        written.insert(name, run.writeNewRun() + (QFile::exists(include) ? readAll(include) : QByteArray()));
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.id);
        const QByteArray original = readAll(QStringLiteral(DECK_DIR "/") + c.deck + ".inp");
        const QVector<double> expected = sourceNumbers(original, c.keyword, c.id);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(sourceNumbers(written.value(c.deck), c.keyword, c.id), expected);
    }
    // The grid's origin and spacing too, as the deck wrote them.
    EXPECT_TRUE(written.value("digits").contains("XYINC  508591.0147172578  11  20.25  3884473.762625338  11  20.5"))
        << written.value("digits").toStdString();
}

// The stations' names a deck gives come back on their lines (AERMOD prints them, else
// UNKNOWN), a name with a blank between quotes; coordinates after a name, which AERMOD
// reads for nothing it writes, are named in the notice.
TEST(AermodInputReaderRoundTrip, StationNamesComeBack)
{
    struct Case
    {
        QStringList deck;
        QStringList written;
        const char* notice;
    };
    const Case kCases[] = {
        {{"   SURFDATA 14735 1988 albany", "   UAIRDATA 14735 1988 albany", "   SITEDATA 00000 1988 LOVETT"},
         {"   SURFDATA 14735 1988 albany", "   UAIRDATA 14735 1988 albany", "   SITEDATA 00000 1988 LOVETT"}, ""},
        {{"   SURFDATA 14735 1988 \"ALBANY NY\"", "   UAIRDATA 14735 1988 ALBANY,NY"},
         {"   SURFDATA 14735 1988 \"ALBANY NY\"", "   UAIRDATA 14735 1988 ALBANY,NY"}, ""},
        {{"   SURFDATA 14735 1988", "   UAIRDATA 14735 1988"}, {"   SURFDATA 14735 1988", "   UAIRDATA 14735 1988"}, ""},
        {{"   SURFDATA 14735 1988 ALBANY -73.8 42.75", "   UAIRDATA 14735 1988"},
         {"   SURFDATA 14735 1988 ALBANY", "   UAIRDATA 14735 1988"},
         "line 16: the run keeps the station's name, not its coordinates -73.8 42.75"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.deck.join(" | ").toStdString());
        ImportFixture run;
        if (*c.notice) {
            run.env.prompter().queueAnswer(Prompter::Answer::Yes);
        }
        ASSERT_TRUE(run.import(fileWith({.me = c.deck}))) << run.env.prompter().texts().join('|').toStdString();
        EXPECT_TRUE(run.env.prompter().texts().join('|').contains(c.notice))
            << run.env.prompter().texts().join('|').toStdString();
        EXPECT_EQ(run.env.prompter().texts().isEmpty(), !*c.notice);
        QStringList stations;
        for (const QString& line : QString::fromLatin1(run.writeNewRun()).split("\r\n")) {
            if (line.startsWith("   SURFDATA") || line.startsWith("   UAIRDATA") || line.startsWith("   SITEDATA")) {
                stations << line;
            }
        }
        EXPECT_EQ(stations, c.written);
    }
}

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

// added: the block of lines the import's defaults add to the file.
void expectSameFile(const QByteArray& written, const QByteArray& original, const QStringList& added = {})
{
    QStringList got = comparable(written);
    if (!added.isEmpty()) {
        const qsizetype at = got.indexOf(added.first());
        ASSERT_GE(at, 0) << added.first().toStdString();
        EXPECT_EQ(got.mid(at, added.size()), added);
        got.remove(at, added.size());
    }
    const QStringList expected = comparable(original);
    EXPECT_EQ(got.join('\n').toStdString(), expected.join('\n').toStdString());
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
    // A run without units gets AERMOD's default units, for concentration and deposition.
    expectSameFile(run.writeNewRun(), golden("controloptions.inp"),
                   {"   CONCUNIT 1000000.000000 g/s micrograms/m3", "   DEPOUNIT    3600.000000 g/s g/m2", " "});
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
    const QRegularExpression kDefaultUnits(" \r\n   (EMISUNIT|CONCUNIT) 1000000.000000 g/s micrograms/m3\r\n"
                                           "(   DEPOUNIT    3600.000000 g/s g/m2\r\n)?");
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
        // The import's defaults add AERMOD's own: the units, and ELEV where no terrain word stood.
        QString written = QString::fromStdString(linesBetween(run.writeNewRun(), "CO STARTING", "SO FINISHED"));
        EXPECT_EQ(written.count(kDefaultUnits), 1);
        written.remove(kDefaultUnits);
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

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
// - the building lines are BPIPPRM's output for the run's buildings, made again by BPIPPRM;
// - background and ozone values are the plant's, kept in the plant base, not in the file.
QStringList comparable(const QByteArray& file)
{
    static const QRegularExpression kResultFile("^   (PLOTFILE|MAXIFILE|POSTFILE|TOXXFILE|RANKFILE) .* (\\S+)$");
    static const QRegularExpression kDropped("^   (BUILDHGT|BUILDWID|BUILDLEN|XBADJ   |YBADJ   |BACKGRND|O3VALUES) ");
    QStringList lines;
    for (QString line : QString::fromLatin1(file).split("\r\n")) {
        if (line.startsWith("**AERMOD Input File Created by Brevolan")) {
            line = "<header>";
        } else if (kDropped.match(line).hasMatch()) {
            continue;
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

} // namespace

TEST(InputreadRoundTrip, EverySourceTypeAndOutputFile)
{
    ImportFixture run;
    run.writeFile("rec/1bnd.bnd", "     100.0     200.0\r\n"); // the boundary of the run the file names
    ASSERT_TRUE(run.import(golden("sourcetypes.inp"))) << run.env.prompter().texts().join('|').toStdString();
    run.context.treatAsParticulate = true;
    expectSameFile(run.writeNewRun(), golden("sourcetypes.inp"));
}

TEST(InputreadRoundTrip, ControlOptionsAndGasDeposition)
{
    ImportFixture run;
    run.writeFile("runs/hour.hfl", "hourly\n");
    run.writeFile("rec/reg.reg", "** AERMAP receptors\r\n   DISCCART   100.0   200.0\r\n");
    ASSERT_TRUE(run.import(golden("controloptions.inp"))) << run.env.prompter().texts().join('|').toStdString();
    // A run without units gets AERMOD's default units, for concentration and deposition.
    expectSameFile(run.writeNewRun(), golden("controloptions.inp"),
                   {"   CONCUNIT 1000000.000000 g/s micrograms/m3", "   DEPOUNIT    3600.000000 g/s g/m2", " "});
}

TEST(InputreadRoundTrip, OzoneAndIncludeFile)
{
    ImportFixture run;
    run.writeFile("rec/pts.inc", "   DISCCART      100.0     200.0\r\n");
    ASSERT_TRUE(run.import(golden("ozone.inp"))) << run.env.prompter().texts().join('|').toStdString();
    expectSameFile(run.writeNewRun(), golden("ozone.inp"));
}

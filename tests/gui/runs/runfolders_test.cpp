/*
 * Checks how an AERMOD input is rewritten and laid out for the folder of one model process, from
 * plain line lists up to files on disk. The line-level tests pass keyword lines through
 * inputCopyLines and compare the whole result, with the met files found coming back through an
 * output list. The disk-level tests build a project in a TestEnvironment, prepare runs/N, make the
 * copy there and read back both the folder and the project. Preparing comes before copying,
 * because it empties the folder. Failures are reported as texts, which the tests compare so that
 * the user learns which file or folder is at fault.
 */
#include "runs/runfolders.h"

#include "testenvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A run file with the lines the copy rules edit, OU file keywords in columns 4 to 11.
const QStringList kRunLines{
    "CO STARTING",
    "   RUNORNOT RUN",
    "   EVENTFIL runs/site.evt",
    "CO FINISHED",
    "RE STARTING",
    "   INCLUDED rec/grid.rec",
    "RE FINISHED",
    "ME STARTING",
    "   SURFFILE C:\\metdata\\site.sfc",
    "   PROFFILE met/site.pfl",
    "   STARTEND 19 01 01 01 19 12 31 24",
    "ME FINISHED",
    "OU STARTING",
    "   RECTABLE ALLAVE FIRST",
    "   PLOTFILE 1 ALL FIRST runs/site.plt",
    "   POSTFILE 1 ALL PLOT runs/site.pst",
    "OU FINISHED",
    "   MAXIFILE after the pathway",
};

// Starts and ends alternate in one flat list, so process n takes entries 2(n-1) and 2(n-1)+1:
// process 2 gets "2019 7 1 1" and "2019 12 31 24".
const QStringList kPeriods{"2019 1 1 1", "2019 6 30 24", "2019 7 1 1", "2019 12 31 24"};

} // namespace

TEST(RunFolders, ControlFileLinesAndPieceNames)
{
    // Process 0 stands for the project's own control file, whose paths get no runs/N prefix.
    // Without a base file the list has two lines.
    EXPECT_EQ(aerrunControlLines("runs\\site.inp", 0, ""),
              (QStringList{"runs/site.inp", "runs/site.out"}));
    EXPECT_EQ(aerrunControlLines("runs\\site.inp", 1, "runs\\multi.nc1"),
              (QStringList{"runs/1/runs/site.inp", "runs/1/runs/site.out", "runs/multi.nc1"}));
    // The piece number goes before the extension, and the control line turns backslashes into
    // slashes while pieceFileOf itself keeps them.
    EXPECT_EQ(aerrunControlLines("runs\\site.inp", 3, pieceFileOf("D:\\data\\site.nc1", 3)),
              (QStringList{"runs/3/runs/site.inp", "runs/3/runs/site.out", "D:/data/site_3.nc1"}));
    EXPECT_EQ(pieceFileOf("runs\\multi.nc1", 12), "runs\\multi_12.nc1");
    // The dot in the folder name a.b is no extension: ".out" must be added after site, not put in
    // place of "b\site".
    EXPECT_EQ(outputFileOf("runs\\a.b\\site"), "runs\\a.b\\site.out");

    TestEnvironment env;
    EXPECT_EQ(writeControlFile(env.filePath("aerrun.cnt"), {"runs/site.inp", "runs/site.out"}), "");
    // The last line is ended with CR LF too.
    EXPECT_EQ(readAll(env.filePath("aerrun.cnt")), "runs/site.inp\r\nruns/site.out\r\n");
}

TEST(RunFolders, SplitCopyModelsItsPieceWithoutEventsOrOutputFiles)
{
    // inputCopyLines fills this with the met files the copy needs, in the order of the input,
    // already in their met/ form.
    QStringList metFiles;
    const QStringList copy = inputCopyLines(kRunLines, InputCopyKind::Split, 2, kPeriods, metFiles);

    QStringList expected = kRunLines;
    // Replaced lines become comments rather than being removed, so the copy keeps the line count
    // of the input. RECTABLE stays, and so does the MAXIFILE line, which comes after OU FINISHED
    // and is outside the block searched.
    expected[2] = "** EVENTFIL not processed in MULTI run";
    // A met path on another drive is cut to its file name under met/, the place where the process
    // folder holds its own copy.
    expected[8] = "   SURFFILE met/site.sfc";
    expected[10] = "   STARTEND  2019 7 1 1 2019 12 31 24";
    expected[14] = "**NOT PROCESSED IN MULTIRUN";
    expected[15] = "**NOT PROCESSED IN MULTIRUN";
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(metFiles, (QStringList{"met/site.sfc", "met/site.pfl"}));
}

TEST(RunFolders, OneProcessAndPublicCopiesKeepThePeriodAndOutputFiles)
{
    QStringList metFiles;
    QStringList expected = kRunLines;
    expected[8] = "   SURFFILE met/site.sfc";
    // No periods are passed, since only the Split kind rewrites STARTEND. EVENTFIL, PLOTFILE and
    // POSTFILE stay as they are, and the met path is still brought under met/.
    EXPECT_EQ(inputCopyLines(kRunLines, InputCopyKind::OneProcess, 1, {}, metFiles), expected);

    // The public AERMOD works in runs/1: the files it reads are two folders up, the files it
    // writes are written there and gathered afterwards.
    expected[5] = "   INCLUDED ../../rec/grid.rec";
    EXPECT_EQ(inputCopyLines(kRunLines, InputCopyKind::Public, 1, {}, metFiles), expected);
}

TEST(RunFolders, OutputBlockIsExaminedForAtMost29Lines)
{
    QStringList lines{"OU STARTING"};
    // Thirty output lines follow OU STARTING with no OU FINISHED: the first 29 are replaced and
    // the thirtieth, the last of the list, comes through unchanged.
    for (int i = 0; i < 30; ++i) {
        lines << "   PLOTFILE 1 ALL FIRST runs/p.plt";
    }
    QStringList metFiles;
    const QStringList copy = inputCopyLines(lines, InputCopyKind::Split, 1, kPeriods, metFiles);
    EXPECT_EQ(copy.count("**NOT PROCESSED IN MULTIRUN"), 29);
    EXPECT_EQ(copy.last(), lines.last());
    // A file that ends inside the block is examined to its end.
    EXPECT_EQ(inputCopyLines(lines.mid(0, 3), InputCopyKind::Split, 1, kPeriods, metFiles).count(
                  "**NOT PROCESSED IN MULTIRUN"),
              2);
}

TEST(RunFolders, PreparedFolderHoldsTheCopyAndItsMetFiles)
{
    TestEnvironment env;
    writeFixture(env.filePath("runs/site.inp"), kRunLines.join("\r\n").toLatin1() + "\r\n");
    writeFixture(env.filePath("met/site.sfc"), "surface");
    writeFixture(env.filePath("met/site.pfl"), "profile");
    // A leftover that preparing must clear away, or files of an earlier run could pass for those
    // of this one.
    writeFixture(env.filePath("runs/2/old.txt"), "left by an earlier run");

    const FolderPreparation prepared = prepareRunFolder(env.path(), 2);
    EXPECT_TRUE(prepared.isReady);
    EXPECT_EQ(prepared.statusLine, "");
    QStringList notCopied;
    EXPECT_EQ(makeInputCopy(env.path(), "runs\\site.inp", InputCopyKind::Split, 2, kPeriods, notCopied), "");
    // No rec/grid.rec is written in this test, yet nothing is listed as not copied: the list does
    // not report the missing include file.
    EXPECT_EQ(notCopied, QStringList{});

    EXPECT_FALSE(QFile::exists(env.filePath("runs/2/old.txt")));
    // The folder of the included file exists in the run folder even though the file itself does
    // not.
    EXPECT_TRUE(QFileInfo(env.filePath("runs/2/rec")).isDir());
    EXPECT_EQ(readAll(env.filePath("runs/2/met/site.sfc")), "surface");
    EXPECT_EQ(readAll(env.filePath("runs/2/met/site.pfl")), "profile");
    EXPECT_TRUE(readAll(env.filePath("runs/2/runs/site.inp"))
                    .contains("\r\n   STARTEND  2019 7 1 1 2019 12 31 24\r\n"));
    // Only the copy is edited. The project's input keeps its absolute met path.
    EXPECT_TRUE(readAll(env.filePath("runs/site.inp")).contains("C:\\metdata\\site.sfc"));
}

// A file name holding a blank is written between double quotes: the copy rules take the
// whole name and keep the quotes, and a re-run copies the met file it names.
TEST(RunFolders, QuotedFileNamesAreTakenWhole)
{
    const QStringList lines{"   SURFFILE \"C:\\met data\\site 1.sfc\"",
                            "   PROFFILE \"met/site 1.pfl\"",
                            "   INCLUDED \"rec/grid 1.rec\"",
                            "   PLOTFILE 1 ALL FIRST \"runs/site 1.plt\""};
    QStringList metFiles;
    EXPECT_EQ(inputCopyLines(lines, InputCopyKind::Public, 1, {}, metFiles),
              (QStringList{"   SURFFILE \"met/site 1.sfc\"", "   PROFFILE \"met/site 1.pfl\"",
                           "   INCLUDED \"../../rec/grid 1.rec\"",
                           "   PLOTFILE 1 ALL FIRST \"runs/site 1.plt\""}));
    EXPECT_EQ(metFiles, (QStringList{"met/site 1.sfc", "met/site 1.pfl"}));

    TestEnvironment env;
    writeFixture(env.filePath("met/site 1.pfl"), "profile");
    QString error;
    // The SURFFILE line is left out because this project holds only the profile file. Unlike
    // inputCopyLines, rerunInputLines also copies the met files and makes the folders the run
    // writes into.
    EXPECT_EQ(rerunInputLines(lines.mid(1), env.path(), env.filePath("sruns/1"), error),
              (QStringList{"   PROFFILE \"met/site 1.pfl\"", "   INCLUDED \"../../rec/grid 1.rec\"",
                           "   PLOTFILE 1 ALL FIRST \"runs/site 1.plt\""}));
    EXPECT_EQ(error, "");
    EXPECT_EQ(readAll(env.filePath("sruns/1/met/site 1.pfl")), "profile");
    EXPECT_TRUE(QFileInfo(env.filePath("sruns/1/runs")).isDir());
}

TEST(RunFolders, FolderThatCannotBeMadeStopsThePreparation)
{
    TestEnvironment env;
    // A plain file named runs keeps the folder runs/1 from being made, whatever the rights of the
    // user.
    writeFixture(env.filePath("runs"), "a file where the folder belongs");
    const FolderPreparation prepared = prepareRunFolder(env.path(), 1);
    EXPECT_FALSE(prepared.isReady);
    EXPECT_TRUE(prepared.statusLine.startsWith("Insufficient permissions for specified directory "));
}

// The run's met files are real copies: a file the run writes under a met file's name writes
// into its copy, never into the project's met file.
TEST(RunFolders, MetFilesAreCopiesNotLinks)
{
    TestEnvironment env;
    writeFixture(env.filePath("project/met/day.pfl"), "profile");
    const QString runFolder = env.filePath("project/runs/1");
    EXPECT_EQ(copyMetFile(env.filePath("project"), "met/day.pfl", runFolder), "");
    const QString copy = runFolder + "/met/day.pfl";
    QFile written(copy);
    // Truncating is what tells a copy from a link: through a link it would empty the project's
    // day.pfl.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write("METEOR debug output");
    written.close();
    EXPECT_EQ(readAll(env.filePath("project/met/day.pfl")), "profile");
}

// A met file the input names is the one copied, letter case and all: a missing one is named
// and never replaced by a namesake in another case (another year, maybe).
TEST(RunFolders, AMissingMetFileIsNamedNotReplacedByANamesake)
{
    TestEnvironment env;
    const QString project = env.filePath("project");
    writeFixture(project + "/met/aermet2.sfc", "the demo's year");
    writeFixture(project + "/met/aermet2.pfl", "the demo's profile");
    const QString runFolder = project + "/runs/1";
    // Only the surface file differs in case, so the message must name that one and spell it as the
    // input does.
    EXPECT_EQ(missingMetFile(project, {"   SURFFILE met/AERMET2.SFC", "   PROFFILE met/aermet2.pfl"}).toStdString(),
              "The met file met/AERMET2.SFC is missing");
    EXPECT_EQ(missingMetFile(project, {"   SURFFILE met/aermet2.sfc", "   PROFFILE met/aermet2.pfl"}), "");
    EXPECT_TRUE(copyMetFile(project, "met/AERMET2.SFC", runFolder).startsWith("Could not copy met/AERMET2.SFC"));
    EXPECT_FALSE(QFileInfo::exists(runFolder + "/met/AERMET2.SFC"));
    // The namesake must not arrive under its own spelling either.
    EXPECT_FALSE(QFileInfo::exists(runFolder + "/met/aermet2.sfc"));
}

// A met path that climbs out of the met folder is refused before anything is removed, and a
// copy that fails says which file and why.
TEST(RunFolders, MetCopiesOutsideTheirFolderOrMissingAreReported)
{
    TestEnvironment env;
    const QString beside = writeFixture(env.filePath("beside/x"), "the user's own file");
    const QString project = env.filePath("project");
    const QString runFolder = project + "/runs/1";
    QDir().mkpath(runFolder);
    const QString before = filesSnapshot(env.path(), {"project"});
    // Below runs/1/met the four steps up lead through runs/1, runs and project to the
    // environment's folder, so the target would be beside/x itself, the user's file.
    EXPECT_EQ(copyMetFile(project, "met/../../../../beside/x", runFolder).toStdString(),
              "The met file met/../../../../beside/x lies outside the met folder");
    EXPECT_EQ(readAll(beside), "the user's own file");
    EXPECT_EQ(copyMetFile(project, "met/none.sfc", runFolder).toStdString(),
              "Could not copy met/none.sfc into " + QDir::toNativeSeparators(runFolder).toStdString()
                  + ": No such file or directory");

    QString error;
    // The bad line comes first, and the line number in the message counts from 1. The whole
    // rewrite is dropped: no lines come back and sruns/1 is not made.
    const QStringList lines{"   SURFFILE met/../../../x", "   PROFFILE met/day.pfl"};
    EXPECT_EQ(rerunInputLines(lines, project, project + "/sruns/1", error), QStringList{});
    EXPECT_EQ(error.toStdString(), "The met file met/../../../x climbs out of the met folder at line # 1");
    EXPECT_FALSE(QFile::exists(project + "/sruns/1"));
    // The snapshot was taken once the run folder existed, so it shows that neither refusal nor the
    // failed copy changed the project's files.
    EXPECT_EQ(filesSnapshot(env.path(), {"project"}), before);
}

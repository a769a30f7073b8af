// File names and texts that would make a run write where the user did not mean: each case goes
// through the import, the writer or the run page's launch (with the public AERMOD where this
// machine has it, else its stand-in). No file outside the project folder changes, the
// project's met files keep their bytes, and every refusal names its line or field.

#include "aermodcase.h"
#include "aermodimport/aermodinputreader.h"
#include "runpagefixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kCompleted = "\n Successfully completed the AERMOD run";

// Everything outside the project folder but the run base and the programs.
QString outsideProject(const RunPageFixture& page)
{
    return filesSnapshot(page.run.env.path(), {"project", "databases", "programs"});
}

// A deck beside the project whose result files are named outside its folder and like its
// own met files.
QByteArray hostileDeck()
{
    QByteArray deck = shortAermodInput();
    deck.replace("   RUNORNOT RUN\r\n", "   RUNORNOT RUN\r\n   ERRORFIL ../escaped_err.txt\r\n"
                                       "   DEBUGOPT METEOR short.pfl\r\n");
    deck.replace("met/short.", "short.");
    deck.replace("runs/short.plt", "../p.plt");
    deck.replace("OU FINISHED", "   SUMMFILE ../beside/s.sum\r\nOU FINISHED");
    return deck;
}

struct Case
{
    const char* what;
    // Changes the run or its file; returns the text the refusal shows, empty when the run
    // goes ahead.
    std::function<QString(RunPageFixture&)> arrange;
};

QString editRunFile(RunPageFixture& page, const QByteArray& from, const QByteArray& to)
{
    QByteArray text = page.run.runFile();
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    page.run.writeFile("runs/one.inp", text.replace(from, to));
    return {};
}

const Case kCases[] = {
    {"an imported deck's outputs named outside its folder and like its met files",
     [](RunPageFixture& page) {
         const QString decks = page.run.env.filePath("decks");
         writeShortMet(decks);
         writeFixture(decks + "/deck.inp", hostileDeck());
         EXPECT_TRUE(ImportRunInput(*page.run.runbase, page.run.projectDir(), decks + "/deck.inp",
                                    RunFixture::kRunId, "A23132"));
         const QString notice = page.run.env.prompter().texts().join('|');
         EXPECT_TRUE(notice.contains("line 7: ERRORFIL ../escaped_err.txt is runs/escaped_err.txt")) << notice.toStdString();
         EXPECT_TRUE(notice.contains("line 8: DEBUGOPT short.pfl is runs/short.pfl")) << notice.toStdString();
         // The output in runs takes nothing from the met file's own name in met.
         EXPECT_EQ(page.cotab("WPROFILE").toStdString(), "met\\short.pfl");
         EXPECT_TRUE(page.run.write().isWritten) << page.run.env.prompter().texts().join('|').toStdString();
         return QString();
     }},
    {"a met file that climbs out of the met folder",
     [](RunPageFixture& page) {
         editRunFile(page, "   SURFFILE met\\day.sfc", "   SURFFILE met/../../../beside/x");
         return QString("The met file met/../../../beside/x climbs out of the met folder at line # 13 of ");
     }},
    {"a debug file above the project",
     [](RunPageFixture& page) {
         editRunFile(page, "   RUNORNOT NOT\r\n", "   RUNORNOT NOT\r\n   DEBUGOPT MODEL ../beside/x\r\n");
         return QString("The file ../beside/x would be written outside the project folder at line # 5 of ");
     }},
    {"a debug file named like the run's met file",
     [](RunPageFixture& page) {
         editRunFile(page, "   RUNORNOT NOT\r\n", "   RUNORNOT NOT\r\n   DEBUGOPT METEOR met/day.pfl\r\n");
         return QString("The file met/day.pfl, which the run reads at line # 15, would be written at line # 5 of ");
     }},
    {"a title with a line end",
     [](RunPageFixture& page) {
         page.setCotab({{"TITLEONE", "Site\nSO LOCATION X POINT 0 0 0"}});
         EXPECT_FALSE(page.run.write().isWritten);
         return QString("CO TITLEONE (TITLEONE Site?SO LOCATION X POINT 0 0 0) holds a line end");
     }},
};

} // namespace

TEST(HostileFilesPublic, NothingOutsideTheProjectChangesAndTheMetFilesKeepTheirBytes)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RunPageFixture page;
        page.installedPublic = page.programs.installModel("aermod", "aermod_standin", "aermod");
        writeFixture(page.run.env.filePath("escaped_err.txt"), "the user's own errors\n");
        writeFixture(page.run.env.filePath("beside/x"), "the user's own file\n");
        writeFixture(page.run.env.filePath("beside/s.sum"), "the user's own summary\n");
        writeShortMet(page.run.path("met"), "day");
        const QString before = outsideProject(page);
        const QString refusal = c.arrange(page);
        // The case's own deck is the one file it adds outside the project.
        const QString arranged = outsideProject(page);
        EXPECT_EQ(filesSnapshot(page.run.env.path(), {"project", "databases", "programs", "decks"}).toStdString(),
                  before.toStdString());
        const QString met = filesSnapshot(page.run.path("met"));
        if (refusal.startsWith("CO ")) {
            EXPECT_TRUE(page.run.env.prompter().texts().join('|').startsWith(refusal))
                << page.run.env.prompter().texts().join('|').toStdString();
        } else {
            page.launch();
            if (refusal.isEmpty()) {
                EXPECT_TRUE(page.finishRun());
                EXPECT_EQ(page.memo.value(page.memo.size() - 1).toStdString(), kCompleted.toStdString())
                    << page.memoText();
                if (page.installedPublic) {
                    EXPECT_TRUE(QFile::exists(page.run.path("runs/short.pfl"))); // AERMOD's met debug file
                }
            } else {
                EXPECT_TRUE(page.memoText().find(("\n" + refusal).toStdString()) != std::string::npos)
                    << page.memoText();
                EXPECT_FALSE(QFile::exists(page.run.path("runs/1")));
                EXPECT_FALSE(page.main.aermodRunning);
            }
        }
        EXPECT_EQ(filesSnapshot(page.run.path("met")).toStdString(), met.toStdString());
        EXPECT_EQ(outsideProject(page).toStdString(), arranged.toStdString());
    }
}

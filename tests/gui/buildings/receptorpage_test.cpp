#include "buildings/blankreceptors.h"
#include "buildings/receptorpointeditor.h"
#include "buildings/receptorpage.h"
#include "common/columnedit.h"
#include "program.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct EditorSeen
{
    QString caption;
    QString gridId;
    QString total;
};

// Answers every point editor the page opens: records it, then closes it (Cancel).
std::vector<EditorSeen>& watchEditors()
{
    static std::vector<EditorSeen> seen;
    seen.clear();
    installModalHandler([](QDialog& dialog) {
        auto* editor = qobject_cast<ReceptorPointEditor*>(&dialog);
        if (editor != nullptr) {
            editor->show();
            seen.push_back({editor->windowTitle(), editor->gridId(), editor->TotalReceptors->text()});
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    return seen;
}

const QByteArray kSquare300 = "0 0\r\n300 0\r\n300 300\r\n0 300\r\n";

} // namespace

TEST(ReceptorPageForm, FieldsFollowTheRunAndTheFilesAreNamedForIt)
{
    Program p;
    p.sql("UPDATE cotab SET BOUNDFIL = 'rec\\other.bnd' WHERE RUNID = '    2'");
    p.runbase().runCursor().reselect();
    p.selectNode(Program::kReceptors);
    EXPECT_EQ(receptorPage->fboundfil->text(), "");
    p.clickRunList(1);
    EXPECT_EQ(receptorPage->fboundfil->text(), "rec/other.bnd"); // stored as "rec\\other.bnd"

    std::vector<EditorSeen>& editors = watchEditors();
    receptorPage->CreateBoundary1Click();
    EXPECT_EQ(p.stored("BOUNDFIL").toString(), "rec\\other.bnd") << "another file stays named";
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].caption, "Boundary");
    EXPECT_EQ(editors[0].gridId, "BND");

    p.clickRunList(0);
    writeFixture(p.projectFile("rec/mine.dca"), "1 2\r\n3 4\r\n");
    p.sql("UPDATE cotab SET GDCFILNAM = 'rec\\mine.dca' WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    receptorPage->OpenDCartClick();
    EXPECT_EQ(receptorPage->fdcfile->text(), "rec/1dca.dca");
    EXPECT_EQ(editors.back().caption, "Discrete Cartesian");
    EXPECT_EQ(editors.back().total, "Total Receptors = 2");

    receptorPage->OpenBndFileClick();
    EXPECT_EQ(p.env.prompter().lastText(), "rec/1bnd.bnd does not exist!");
}

TEST(ReceptorPageForm, CartesianGridUnlockedMadeAndShown)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    p.selectNode(Program::kReceptors);
    EXPECT_FALSE(receptorPage->feast->isEnabled());
    receptorPage->EditCartClick();
    EXPECT_EQ(prompter.lastText(), "You must first provide a name for the grid!");
    receptorPage->ecgfile->setText("site");
    receptorPage->EditCartClick();
    EXPECT_TRUE(receptorPage->feast->isEnabled());
    EXPECT_EQ(p.stored("GCNAME").toString(), "site");

    p.sql("UPDATE cotab SET GCXINIT = 0, GCXDELTA = 100, GCXNUM = 4, GCYINIT = 0, GCYDELTA = 100, "
          "GCYNUM = 4, BOUNDFIL = 'rec\\1bnd.bnd' WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    std::vector<EditorSeen>& editors = watchEditors();
    receptorPage->CreateCartGridClick();
    EXPECT_EQ(prompter.lastText(), "Regular Cartesian File site has been created");
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].caption, "Regular Cartesian");
    EXPECT_EQ(editors[0].total, "Total Receptors = 16");
}

// AERMOD computes a regular grid, Cartesian or polar, from its settings: blanking its
// receptor file would say points went that AERMOD still computes.
TEST(ReceptorPageForm, RegularGridsAreNotBlanked)
{
    struct Case
    {
        const char* file;
        void (ReceptorPage::*command)();
        BlankTarget target;
    };
    const Case kCases[] = {{"rec/site.rca", &ReceptorPage::BlankReceptors1Click, BlankTarget::RegularCartesian},
                           {"rec/site.rpc", &ReceptorPage::BlankReceptors2Click, BlankTarget::RegularPolar}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        Program p;
        p.sql("UPDATE cotab SET GCNAME = 'site', GPNAME = 'site', BOUNDFIL = 'rec\\1bnd.bnd' WHERE RUNID = '    1'");
        p.runbase().runCursor().reselect();
        p.selectNode(Program::kReceptors);
        writeFixture(p.projectFile("rec/1bnd.bnd"), kSquare300);
        const QByteArray points = "     150.0     150.0\r\n";
        writeFixture(p.projectFile(c.file), points);
        (receptorPage->*c.command)();
        EXPECT_EQ(p.env.prompter().lastText(), regularGridBlankingText(c.target));
        EXPECT_EQ(readAll(p.projectFile(c.file)), points);
        EXPECT_FALSE(QFile::exists(p.projectFile("rec/site.bak")));
    }
    EXPECT_EQ(regularGridBlankingText(BlankTarget::RegularCartesian),
              "A regular Cartesian grid cannot be blanked: AERMOD computes every point of the grid from its settings "
              "on this page. Blank a discrete Cartesian grid instead.");
}

TEST(ReceptorPageForm, RegulatoryGridMadeAndOpened)
{
    Program p;
    ScriptedPrompter& prompter = p.env.prompter();
    p.selectNode(Program::kReceptors);
    std::vector<EditorSeen>& editors = watchEditors();
    receptorPage->OpenRegFileClick();
    EXPECT_EQ(prompter.lastText(), "rec/1reg.reg does not exist!");
    EXPECT_EQ(p.stored("RGRIDFIL").toString(), "rec\\1reg.reg");

    receptorPage->CreateRegGrid1Click();
    EXPECT_EQ(prompter.lastText(), "Boundary File must be specified!");
    writeFixture(p.projectFile("rec/1bnd.bnd"), kSquare300);
    p.sql("UPDATE cotab SET BOUNDFIL = 'rec\\1bnd.bnd', RANGE = 10000 WHERE RUNID = '    1'");
    p.runbase().runCursor().reselect();
    receptorPage->CreateRegGrid1Click();
    EXPECT_EQ(prompter.lastText(), "Sources must be first defined for this operation!");
    p.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, HT) VALUES ('    1', 'STK', 'POINT', 150, 150, 20)");
    receptorPage->CreateRegGrid1Click();
    EXPECT_EQ(prompter.lastText(), "Regulatory File rec/1reg.reg has been created!");
    receptorPage->OpenRegFileClick();
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0].caption, "Regulatory Grid");
    EXPECT_EQ(editors[0].total, "Total Receptors = 2016");
}

TEST(ReceptorPageForm, SourceIdStoredAtOnceAndPolarPointsConverted)
{
    Program p;
    p.sql("INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, HT) VALUES ('    1', 'S1', 'POINT', 1000, 2000, 20)");
    p.selectNode(Program::kReceptors);
    p.clickRunList(1);
    p.clickRunList(0);
    ASSERT_GE(receptorPage->fpsrcid->findText("S1"), 0);
    receptorPage->fpsrcid->setCurrentText("S1");
    EXPECT_EQ(p.column("SELECT GDPSOURCE FROM cotab WHERE RUNID = '    1'"), QStringList{"S1"})
        << "posted without leaving the box";

    writeFixture(p.projectFile("rec/1dpl.dpl"), "     100.0      90.0\r\n");
    watchEditors();
    receptorPage->CreateDPol1Click();
    EXPECT_EQ(p.stored("GDPFILNAM").toString(), "rec\\1dpl.dpl");
    EXPECT_EQ(readAll(p.projectFile("rec/1dpl.dpc")), "    1100.0    2000.0\r\n");
}

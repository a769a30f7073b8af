// The scenario page in the main window: it follows the current run however the run changes.

#include "../programfixture.h"
#include "scenarios/frmscen.h"

#include <QLineEdit>

namespace {

constexpr int kScenarioNode = 8;

void seedTwoBaseRuns(TRunbase& base)
{
    ProgramFixture::exec(base, {
        "INSERT INTO cotab (RUNID, POLLUTID, BASEFILE, RUNFILE) VALUES ('    1', 'MULTI', 'runs\\one.nc1', 'runs\\one.inp')",
        "INSERT INTO cotab (RUNID, POLLUTID, BASEFILE, RUNFILE) VALUES ('    2', 'MULTI', 'runs\\two.nc1', 'runs\\two.inp')",
        "INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) VALUES ('    1', 'S1_Benzene', 'Benzene', 'S1')",
        "INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) VALUES ('    2', 'S2_Lead', 'Lead', 'S2')",
        "INSERT INTO mrun (mrunRunID, mrunRunFile, mrunChemical, mrunscenID) VALUES ('    2', 'S2_Zinc', 'Zinc', 'S2')",
        "INSERT INTO scenstack (sstackMRUNID, sstackSourceID, sstackEmiss) VALUES (3, 'STK1', 2.5)",
    });
}

} // namespace

TEST(FrmscenWindow, ThePageFollowsTheRun)
{
    ProgramFixture program(seedTwoBaseRuns);
    program.selectNode(kScenarioNode);
    Tscenrun& page = *scenrun;
    EXPECT_EQ(page.runid->text(), "    1");
    EXPECT_EQ(page.nc1file->text(), "runs\\one.nc1");
    EXPECT_EQ(program.runbase().fdqMRuns().rowCount(), 1);
    EXPECT_EQ(page.contaminant->text(), "Benzene");

    program.clickRunList(1);
    EXPECT_EQ(page.runid->text(), "    2");
    EXPECT_EQ(program.runbase().fdqMRuns().rowCount(), 2);
    EXPECT_EQ(page.contaminant->text(), "Lead");
    page.grmrun->setCurrentIndex(program.runbase().fdqMRuns().index(1, 1));
    EXPECT_EQ(page.contaminant->text(), "Zinc");
    EXPECT_EQ(page.totsrc->text(), "  1");

    program.clickNavigator("First");
    EXPECT_EQ(page.runid->text(), "    1");
    EXPECT_EQ(page.contaminant->text(), "Benzene");
    EXPECT_EQ(page.totsrc->text(), "  0");
}

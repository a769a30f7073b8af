#include "startup.h"

#include "Intro.h"
#include "mod.h"
#include "modcontrol.h"
#include "output.h"
#include "splash.h"
#include "status.h"

#include "buildings/buildings.h"
#include "buildings/receptors.h"
#include "facility/Plant.h"
#include "met/aermet.h"
#include "met/frmmet.h"
#include "projectdb/cobase.h"
#include "runs/aersubmit.h"
#include "scenarios/frmscen.h"
#include "sources/sources.h"
#include "terrain/aermap.h"

#include <QCheckBox>
#include <QSqlTableModel>
#include <QTableView>

std::unique_ptr<Tmain> createApplicationForms()
{
    auto window = std::make_unique<Tmain>();
    Tmain* owner = window.get();
    owner->show();
    window->embedPage(owner->Intro, frmIntro = new TfrmIntro(owner));
    frmIntro->cbOpenLast->setChecked(owner->openLastRunBase);
    QObject::connect(frmIntro->cbOpenLast, &QCheckBox::toggled, owner, &Tmain::setOpenLastRunBase);
    splashfrm = new Tsplashfrm(owner);
    owner->embedPage(owner->tabControl, modcnt = new Tmodcnt(owner));
    owner->embedPage(owner->tabSource, frmsource = new Tfrmsource(owner));
    owner->embedPage(owner->tabBuilding, frmbuild = new Tfrmbuild(owner));
    owner->embedPage(owner->tabReceptor, frmreceptors = new Tfrmreceptors(owner));
    owner->embedPage(owner->tabMet, frmmet = new Tfrmmet(owner));
    owner->embedPage(owner->tabOut, frmoutput = new Tfrmoutput(owner));
    owner->embedPage(owner->tabStatus, frmstatus = new Tfrmstatus(owner));
    owner->embedPage(owner->tabScenario, scenrun = new Tscenrun(*owner->Runbase, *owner, owner));
    auto* runPage = new Taersubmit(*owner, owner);
    owner->embedPage(owner->tabrun, aersubmit = runPage);
    owner->finalizeAermodRun = [runPage] { runPage->FinalizeRun(); };
    metproc = new Tmetproc(owner, *owner);
    mapproc = new Tmapproc(owner, *owner, *owner->Runbase);
    Plantfrm = new TPlantfrm(*owner->Runbase, *owner, owner);
    return window;
}

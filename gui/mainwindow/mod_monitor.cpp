// The main window's AERMOD progress monitor, its shutdown questions and the database
// management command.

#include "mod.h"

#include "multichem/mcslots.h"

#include "aermodmonitor.h"
#include "common/modal.h"
#include "met/aermet.h"
#include "projectdb/cobase.h"
#include "projectdb/dbmanage.h"
#include "runs/aersubmit.h"
#include "runs/aersubmit_core.h"
#include "runs/programrun.h"
#include "scenarios/frmscen.h"
#include "scenarios/scenariorunner.h"
#include "shutdown.h"
#include "status.h"

#include <QCloseEvent>
#include <QSqlDatabase>

void Tmain::Timer1Timer()
{
    if (!aersubmit) {
        return;
    }
    const AermodMonitorHooks hooks{
        [this](const QString& text) { return StatusContains(text); },
        [this](const QString& text) { setStatusRow(1, text); },
        [this] { clearStatus(); },
        [] {
            if (frmstatus) {
                frmstatus->RefreshRunStatus();
            }
        },
        [this] {
            Timer1.stop();
            if (finalizeAermodRun) {
                finalizeAermodRun();
            }
        },
    };
    aermodMonitorTick(aermodRunning, projectDir, aersubmit->runState().processCount, *aersubmit,
                      hooks);
}

void Tmain::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

void Tmain::FormClose(QCloseEvent* event)
{
    ProcessSlots* scenarioWorkers = scenrun ? &scenrun->workers() : nullptr;
    if (aersubmit
        && confirmShutdown(aermodRunning, *aersubmit, scenarioWorkers, &aersubmit->chemicalSlots())
            == CloseAction::None) {
        event->ignore();
        return;
    }
    // The AERMET job lives in its window only, until it is saved.
    if (metproc && !metproc->offerSaveAtExit()) {
        event->ignore();
        return;
    }
    // Every other outside program ends with the window, before any page is destroyed.
    ProgramRun::terminateAll();
    event->accept();
}

void Tmain::ManageDatabasesClick()
{
    // An opening that failed part-way may leave the file open while nothing counts as
    // connected: the connection itself says what must not be replaced.
    const QString openRunBase = Runbase->isOpen() ? Runbase->database().databaseName() : QString();
    auto* dialog = new TDBManagefrm(databaseDir, openRunBase, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    showModal(*dialog);
}

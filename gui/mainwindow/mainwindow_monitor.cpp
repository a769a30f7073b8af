// The main window's AERMOD progress monitor, its shutdown questions and the database
// management command.

#include "mainwindow.h"

#include "multichem/multichemicalslots.h"

#include "aermodmonitor.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "met/aermetwindow.h"
#include "common/typedentry.h"
#include "projectdb/runbase.h"
#include "projectdb/databasemanagementdialog.h"
#include "runs/runpage.h"
#include "runs/runpage_core.h"
#include "runs/programrun.h"
#include "scenarios/scenariopage.h"
#include "scenarios/scenariorunner.h"
#include "shutdown.h"
#include "runstatuspage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSqlDatabase>

void MainWindow::Timer1Timer()
{
    if (!runPage) {
        return;
    }
    const AermodMonitorHooks hooks{
        [this](const QString& text) { return StatusContains(text); },
        [this](const QString& text) { setStatusRow(1, text); },
        [this] { clearStatus(); },
        // Only a status page in view: a hidden one is read when shown, and a refresh posts the
        // run's edits and may ask questions, which the end of a run must not do over another page.
        [] {
            if (runStatusPage && runStatusPage->isVisible()) {
                runStatusPage->RefreshRunStatus();
            }
        },
        [this] {
            Timer1.stop();
            if (finalizeAermodRun) {
                finalizeAermodRun();
            }
        },
    };
    aermodMonitorTick(aermodRunning, projectDir, runPage->runState().processCount, *runPage,
                      hooks);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

void MainWindow::FormClose(QCloseEvent* event)
{
    if (!keepEditsAtClose()) {
        event->ignore();
        return;
    }
    // The AERMET job lives in its window only, until it is saved. Its Cancel keeps the window
    // open, so it is asked before any running program is ended.
    if (aermetWindow && !aermetWindow->offerSaveAtExit()) {
        event->ignore();
        return;
    }
    ProcessSlots* scenarioWorkers = scenarioPage ? &scenarioPage->workers() : nullptr;
    if (runPage
        && confirmShutdown(aermodRunning, *runPage, scenarioWorkers, &runPage->chemicalSlots())
            == CloseAction::None) {
        event->ignore();
        return;
    }
    // Every other outside program ends with the window, before any page is destroyed.
    ProgramRun::terminateAll();
    event->accept();
}

// A field or cell still being edited hands its text over as leaving it would, then every
// page's edits are posted. What cannot be kept is the user's choice: back to the edits, or
// close without them.
bool MainWindow::keepEditsAtClose()
{
    if (!connected || !Runbase->isOpen()) {
        return true;
    }
    if (!commitTypedTexts(this)) {
        return false;
    }
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        focus->clearFocus();
    }
    return postPendingEdits()
        || prompter().ask("Edits of this run could not be saved, for the reason shown. Close Brevolan and lose "
                          "them?",
                          Prompter::Buttons::YesNo, Prompter::Icon::Warning, Prompter::Answer::No)
        == Prompter::Answer::Yes;
}

void MainWindow::ManageDatabasesClick()
{
    // An opening that failed part-way may leave the file open while nothing counts as
    // connected: the connection itself says what must not be replaced.
    const QString openRunBase = Runbase->isOpen() ? Runbase->database().databaseName() : QString();
    auto* dialog = new DatabaseManagementDialog(databaseDir, openRunBase, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    showModal(*dialog);
}

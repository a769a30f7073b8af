/*
 * Decides whether the application may close while worker processes still run. The groups of slots
 * are taken in turn: AERMOD, chemical, scenario. For each, endStillActive collects the active
 * slots, asks one question for the whole group and terminates them on Yes; the first No returns
 * CloseAction::None and the later groups are not asked about.
 */
#include "shutdown.h"

#include "appstate/processslots.h"
#include "common/prompter.h"

#include <vector>

namespace {

std::vector<int> stillActiveSlots(const ProcessSlots& workers)
{
    std::vector<int> active;
    // Slots are numbered from 1, so slotCount() itself is included.
    for (int slot = 1; slot <= workers.slotCount(); ++slot) {
        // Both tests must hold: a busy slot that is no longer active raises no question.
        if (workers.isBusy(slot) && workers.isStillActive(slot)) {
            active.push_back(slot);
        }
    }
    return active;
}

// False when the user keeps the programs running.
bool endStillActive(ProcessSlots& workers, const QString& question)
{
    const std::vector<int> active = stillActiveSlots(workers);
    if (!active.empty() && !prompter().confirm(question)) {
        return false;
    }
    for (const int slot : active) {
        workers.terminate(slot);
    }
    return true;
}

} // namespace

CloseAction confirmShutdown(bool& aermodRunning, ProcessSlots& aermodSlots,
                            ProcessSlots* scenarioSlots, ProcessSlots* chemicalSlots)
{
    const QString aermodQuestion = "AERMOD is still running. Do you still want to shut down the application?";
    if (aermodRunning) {
        if (!endStillActive(aermodSlots, aermodQuestion)) {
            return CloseAction::None;
        }
        // Also reached without a question when no slot was active.
        aermodRunning = false;
    }
    if (chemicalSlots != nullptr && !endStillActive(*chemicalSlots, aermodQuestion)) {
        return CloseAction::None;
    }
    if (scenarioSlots != nullptr) {
        const QString question =
            "Scenario Model is still running. Do you still want to shut down the application?";
        if (!endStillActive(*scenarioSlots, question)) {
            return CloseAction::None;
        }
    }
    return CloseAction::Free;
}

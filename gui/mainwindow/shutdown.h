#pragma once
// The shutdown questions of the main window: closing it while AERMOD processes or
// scenario post-processor workers still run asks first, and ends them on Yes.

class ProcessSlots;

enum class CloseAction { Free, None };

// Asks about the still active AERMOD processes (only while aermodRunning) and then the
// scenario workers; Yes terminates them. An answer No keeps the window open, and AERMOD
// processes ended before it stay ended. aermodRunning is cleared once no AERMOD process
// is left running. scenarioSlots may be null while the scenario page does not exist. The
// slots of a multi-chemical series run AERMOD too and share its question.
CloseAction confirmShutdown(bool& aermodRunning, ProcessSlots& aermodSlots,
                            ProcessSlots* scenarioSlots, ProcessSlots* chemicalSlots = nullptr);

#pragma once
// What the main window's monitor and shutdown need of the slots in which child programs
// run: the AERMOD process slots of the run page and the scenario page's batch workers.
// The pages own their workers; they hand the main window this view of them.

// The exit code a worker reports for a program ended at shutdown: never 0, so an end
// handler cannot take a terminated program for a completed one.
constexpr int kTerminatedExitCode = 143;

class ProcessSlots
{
public:
    virtual ~ProcessSlots() = default;

    virtual int slotCount() const = 0;
    // Slots are numbered from 1. A busy slot holds a worker whose end is not handled yet.
    virtual bool isBusy(int slot) const = 0;
    // The busy slot's program has not ended.
    virtual bool isStillActive(int slot) const = 0;
    // Ends the slot's program; its worker then reports kTerminatedExitCode.
    virtual void terminate(int slot) = 0;
};

// Two pages' slots seen as one: the first's slots, then the second's.
class JoinedProcessSlots : public ProcessSlots
{
public:
    JoinedProcessSlots(ProcessSlots& first, ProcessSlots& second) : first(first), second(second) {}

    int slotCount() const override { return first.slotCount() + second.slotCount(); }
    bool isBusy(int slot) const override { return pick(slot).isBusy(local(slot)); }
    bool isStillActive(int slot) const override { return pick(slot).isStillActive(local(slot)); }
    void terminate(int slot) override { pick(slot).terminate(local(slot)); }

private:
    ProcessSlots& pick(int slot) const { return slot <= first.slotCount() ? first : second; }
    int local(int slot) const { return slot <= first.slotCount() ? slot : slot - first.slotCount(); }

    ProcessSlots& first;
    ProcessSlots& second;
};

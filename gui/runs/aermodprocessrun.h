#pragma once
// The worker of process k of an AERMOD run: the maker's build "Tessock_<model>" started with
// the single argument k in the project folder, where it reads runs/<k>/aerrun.cnt.

#include "programrun.h"

#include <functional>

class AermodProcessRun : public ProgramRun
{
    Q_OBJECT
public:
    static constexpr int kLaunchFailed = 50;
    static constexpr int kMissing = 51;

    // model as in the run's MODEL column; blanks around it are dropped. A missing program is
    // reported to statusAdd (the main window's status panel).
    AermodProcessRun(const QString& programDir, const QString& projectDir, const QString& model,
                     int slot, std::function<bool(const QString&)> statusAdd, QObject* parent);

    int slot() const { return processSlot; }

protected:
    void reportEnd(const ProgramResult& ending) override;

private:
    int processSlot;
    std::function<bool(const QString&)> statusAdd;
};

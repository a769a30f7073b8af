#pragma once
// The merge worker of a split run: Fuselot started without arguments in the project folder,
// where it reads fuselot.cnt. Its failures are reported to the run page's status memo.

#include "programrun.h"

#include <functional>

class FuselotRun : public ProgramRun
{
    Q_OBJECT
public:
    static constexpr int kLaunchFailed = 1;
    static constexpr int kMissing = 2;

    FuselotRun(const QString& programDir, const QString& projectDir,
               std::function<void(const QString&)> statusLine, QObject* parent);

protected:
    void reportEnd(const ProgramResult& ending) override;

private:
    std::function<void(const QString&)> statusLine;
};

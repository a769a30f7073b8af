#pragma once
// The conversion step of a MULTI base run that the public AERMOD has run: Postcast started
// without arguments in the process's run folder, where it reads postcast.cnt and writes
// postcast.log.

#include "programrun.h"

#include <QStringList>

class PostcastRun : public ProgramRun
{
    Q_OBJECT
public:
    static constexpr int kLaunchFailed = 1;
    static constexpr int kMissing = 2;

    PostcastRun(const QString& programDir, const QString& runFolder, QObject* parent);
};

// Why a conversion failed, for the status memo: how the program ended and what it said on
// its standard error; empty when it succeeded.
QStringList postcastFailureLines(const ProgramResult& result);

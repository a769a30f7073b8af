#pragma once
// The scenario re-run worker: the maker's scenario build "Plinth_<model>" started with the
// worker folder number in the project folder, where it reads sruns/<n>/aerrun.cnt.

#include "programrun.h"

class AERLiteRun : public ProgramRun
{
    Q_OBJECT
public:
    static constexpr int kFailed = 1; // the program is missing or could not start

    AERLiteRun(const QString& programDir, const QString& projectDir, const QString& model,
               int folder, QObject* parent);

protected:
    void reportEnd(const ProgramResult& ending) override;
};

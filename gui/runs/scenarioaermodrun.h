#pragma once
// The scenario re-run worker: the maker's scenario build "Plinth_<model>" started with the
// worker folder number in the project folder, where it reads sruns/<n>/aerrun.cnt; where
// that build is absent, the public AERMOD in sruns/<n> with the input and output files as
// its arguments.

#include "programrun.h"

class ScenarioAermodRun : public ProgramRun
{
    Q_OBJECT
public:
    static constexpr int kFailed = 1; // the program is missing or could not start

    // inputFile: relative to the project folder; the output is the same with ".aou".
    ScenarioAermodRun(const QString& programDir, const QString& projectDir, const QString& model,
                      const QString& inputFile, int folder, QObject* parent);

protected:
    void reportEnd(const ProgramResult& ending) override;
};

// How a re-run of inputFile in worker folder sruns/<folder> starts (see ScenarioAermodRun); with
// no AERMOD program at all, the maker's build, so its absence is reported.
ProgramStart rerunStart(const QString& programDir, const QString& projectDir, const QString& model,
                        const QString& inputFile, int folder);

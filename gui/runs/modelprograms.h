#pragma once
// Which AERMOD program a run starts. The maker's builds ("Tessock_<model>" for runs,
// "Plinth_<model>" for scenario re-runs) read a control file and write netCDF pieces; where
// one is absent from the program folder, the public AERMOD ("aermod_<model>", else
// "aermod") takes its place in one process, with the input and output paths as its two
// arguments.

#include <QString>

enum class AermodBuild { Maker, Public, None };

struct AermodProgram
{
    AermodBuild build = AermodBuild::None;
    QString programName; // file name in the program folder; empty for None
};

// A run's MODEL is part of a program name: letters and digits only, so no text of the run
// can reach outside the program folder.
bool isValidModelName(const QString& model);

// The maker's build makerPrefix + model when it is in programDir, else the public AERMOD.
AermodProgram findAermodProgram(const QString& programDir, const QString& makerPrefix,
                                const QString& model);

// The public AERMOD alone: "aermod_<model>" when present, else "aermod"; empty when neither.
QString publicAermodName(const QString& programDir, const QString& model);

// "AERMOD executable not found in <folder>"
QString aermodNotFoundMessage(const QString& programDir);

// "The model executable <folder>/<name> could not be found!"
QString missingModelMessage(const QString& programPath);

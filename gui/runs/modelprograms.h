#pragma once
// Which model programs a run starts, and where they are looked for. The model programs
// (AERMOD, AERMET, AERMAP, BPIPPRM, SCREEN3, AERPLOT and the maker's builds) lie in the
// model program folder: the folder the settings name, else the program folder.
//
// AERMOD: the maker's builds ("Tessock_<model>" for runs, "Plinth_<model>" for scenario
// re-runs) read a control file and write netCDF pieces; where one is absent, the public
// AERMOD ("aermod_<model>", else "aermod") takes its place in one process, with the input
// and output paths as its two arguments.

#include <QString>
#include <QStringList>

struct WorkingState;

enum class AermodBuild { Maker, Public, None };

struct AermodProgram
{
    AermodBuild build = AermodBuild::None;
    QString programName; // file name in the program folder; empty for None
};

// The caption of that setting in File > Settings.
inline const QString kModelProgramDirCaption = "Model Programs Folder";

// The folder the model programs are looked for in: the one the settings name, else the
// program folder.
QString modelProgramFolder(const WorkingState& state);

// A run's MODEL is part of a program name: letters and digits only, so no text of the run
// can reach outside the program folder.
bool isValidModelName(const QString& model);

// The maker's build makerPrefix + model when it is in programDir, else the public AERMOD.
AermodProgram findAermodProgram(const QString& programDir, const QString& makerPrefix,
                                const QString& model);

// The public AERMOD alone: "aermod_<model>" when present, else "aermod"; empty when neither.
QString publicAermodName(const QString& programDir, const QString& model);

// The file names a run of the model looks for, in the order they are tried.
QStringList aermodProgramNames(const QString& makerPrefix, const QString& model);

// What a user needs when a model program is missing: the folder looked in, the file names
// looked for there, and the setting that names another folder.
QString programNotFoundMessage(const QString& program, const QString& folder,
                               const QStringList& names);

// The AERMOD run's message when no AERMOD program is in the folder.
QString aermodNotFoundMessage(const QString& programDir, const QString& model);

// "The model executable <folder>/<name> could not be found!"
QString missingModelMessage(const QString& programPath);

// The AERMOD version the public AERMOD at programPath writes at the head of its output
// ("24142"), learnt by one run on a skeleton input in a scratch folder and remembered for
// that program file; empty when the program tells none.
QString aermodProgramVersion(const QString& programPath);

// Which program runs AERMOD for a run of model in programDir and which AERMOD version it is,
// saying so when it is not the run's model version: "AERMOD program for model version
// A21112: aermod, AERMOD 24142, not version A21112 (the folder holds no Tessock_A21112 or
// aermod_A21112)". The not-found message when the folder holds none.
QString aermodProgramNote(const QString& programDir, const QString& model);
// The same for the program already found there.
QString aermodProgramNote(const QString& programDir, const QString& model, const AermodProgram& program);

// One line per model program: the names it is looked for under, and the one the folder
// holds ("AERMOD (Tessock_A21112, aermod_A21112, aermod): aermod"), or "not found".
QStringList modelProgramSummary(const QString& folder, const QString& model);

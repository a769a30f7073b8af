#pragma once
// The AERMET jobs of a job folder, as the input file chooser lists and opens them. A job is
// one name: its input file (this program's, or one written by others), or the two stage
// files of a two-stage job (EPA's way: stage 1 extracts the data, stage 2 makes the model
// files), and its job file (".sav"), either of which may be missing.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct AermetJob;
struct MetReadResult;

struct MetControlFile
{
    QString runFile; // file name without folder
    QString model;    // from this program's header; empty for files written by others
    QString location;
};

// The AERMET input file at path (this program's, or one written by others), or nothing.
std::optional<MetControlFile> metControlFileAt(const QString& path);

// One job of the folder.
struct MetJobEntry
{
    QStringList inputFiles; // names in the folder, in the order AERMET runs them
    QString savedFile;      // the job file's name; empty when the job was never saved
    QString model;
    QString location;

    // The job's run file: its first input file, else the one its job file names.
    QString runFile;
    // "EX01_S1.INP + EX01_S2.INP": what the list shows.
    QString shownFiles() const;
};

// The jobs of folder by run file: each "*.inp" file that holds AERMET statements (a stage 2
// with its stage 1, which it goes with) and each job file that has no input file. Files cut
// from a job's input file to run its stages (".inx", ".inm", ".ina") are no jobs.
QVector<MetJobEntry> metJobsIn(const QString& folder);
// The job of that run file in folder, as the list holds it.
std::optional<MetJobEntry> metJobNamed(const QString& folder, const QString& runFile);

// Clears the record and reads the job's input files into it, in their order: a two-stage
// job's two files make it whole. Sets the record's input files and, for files written by
// others, that the job keeps their names; the run file is the first input file.
MetReadResult readJobInputs(AermetJob& job, const QString& folder, const QStringList& inputFiles);

// Whether the job opens as its job file holds it: there is no input file, or the job file
// was written after every input file (the job was saved since its input was written).
bool opensAsSaved(const QString& folder, const MetJobEntry& entry);

// The AERMET version a job read from files written by others gets: the public AERMET's.
inline const QString kPublicAermetVersion = "A24142";

// The browse filter for AERMET input files, in either case.
QString metControlFileFilter();

// What one AERMET input file holds of a classic two-stage job (EPA's way to run AERMET): stage
// 1 extracts the data (DATA statements, no METPREP); stage 2 reads the QAOUT files stage 1
// wrote (QAOUT without DATA) and makes the model files (METPREP).
enum class MetStageRole { Whole, Extraction, ModelFiles, Other };
struct MetStageFile
{
    MetStageRole role = MetStageRole::Other;
    QStringList qaoutFiles; // of the UPPERAIR, SURFACE and ONSITE (or PROG) pathways
};
MetStageFile metStageFileOf(const QStringList& lines);

// The other stage file of a two-stage job, in the folder of path: for stage 1 the stage 2
// file that reads its QAOUT files, for stage 2 the stage 1 file that writes all of its own;
// the first by name. Nothing for a whole job or when the folder holds none.
struct MetStagePartner
{
    QString path;
    MetStageRole role; // the partner's
    QStringList qaoutFiles; // the QAOUT files the two share
};
std::optional<MetStagePartner> stagePartnerOf(const QString& path);

// The question that offers to open a stage file's partner with it.
QString stagePartnerQuestion(const QString& opened, const MetStagePartner& partner);

// The data files an input file written by others names relative to its folder (upper air,
// surface, one-minute winds, onsite, AERSURFACE files), as it names them.
QStringList relativeDataFiles(const QString& inputPath);

// The data files a job of this program names (upper air, surface, one-minute winds, onsite,
// AERSURFACE files) that are relative and found in sourceFolder but not in workingFolder
// (where AERMET runs) become absolute, so a job brought in from another folder still finds
// its data.
void anchorDataFiles(AermetJob& job, const QString& sourceFolder, const QString& workingFolder);

#pragma once
// The AERMET input files of a job folder, as the input file chooser lists them: this
// program's input files and stage files, and input files written by others (EPA's example
// stage files).

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

struct AermetJob;

struct MetControlFile
{
    QString runFile; // file name without folder
    QString model;    // from this program's header; empty for files written by others
    QString location;
};

// The AERMET input file at path (this program's, or one written by others), or nothing.
std::optional<MetControlFile> metControlFileAt(const QString& path);

// The "*.inp" files and stage files (".inx", ".inm", ".ina") of folder that hold AERMET
// statements, by name; fileCount receives the number of such files, listed or not.
QVector<MetControlFile> metControlFiles(const QString& folder, int& fileCount);

// The AERMET version a job read from files written by others gets: the public AERMET's.
inline const QString kPublicAermetVersion = "A24142";

// The patterns of the files the chooser lists and browses: input and stage files.
QStringList metControlFilePatterns();
// The browse filter for those files, in either case.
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

// The question that offers to read a stage file's partner with it.
QString stagePartnerQuestion(const QString& opened, const MetStagePartner& partner);

// The data files a job names (upper air, surface, one-minute winds, onsite, AERSURFACE
// files) that are relative and found in sourceFolder but not in workingFolder (where AERMET
// runs) become absolute, so a job brought in from another folder still finds its data.
void anchorDataFiles(AermetJob& job, const QString& sourceFolder, const QString& workingFolder);

#pragma once
// The work of the AERMAP submission page that needs no window: the job's verification, the
// run mode line of its input file, the control file "aermap.cnt" and the run of the terrain
// program (the maker's "Grelton", which reads aermap.cnt, else the public "aermap" with the
// input and output files as its arguments), both in the project folder.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct AermapJob;

// The lines of the checks the job fails, in their order; empty when it is complete.
QStringList verifyMapJob(const AermapJob& job);

// <project>/<run file>, and the same with ".out" in place of its extension.
QString mapInputPath(const QString& projectDir, const AermapJob& job);
QString mapOutputPath(const QString& projectDir, const AermapJob& job);

// "aermap.cnt": the input file's path and the output file's path.
QStringList aermapControlLines(const QString& inputPath, const QString& outputPath);

enum class MapRunMode { Test, Processing };

// Switches the first "   RUNORNOT RUN" line (test) or "   RUNORNOT NOT" line (processing)
// after the first line; the file stays as it is when there is none. The error text of a
// file that cannot be read or written, else empty.
QString setMapRunMode(const QString& inputPath, MapRunMode mode);

struct MapProgram
{
    QString name; // file name in the program folder
    QStringList arguments;
};
// The terrain program of the program folder; nothing when neither is there.
std::optional<MapProgram> mapProgramFor(const QString& programDir, const QString& projectDir,
                                        const QString& inputPath, const QString& outputPath);

struct MapRunRequest
{
    QString programDir;
    QString projectDir;
    MapRunMode mode = MapRunMode::Processing;
};

// Run Test / Run Aermap: sets the run mode, writes aermap.cnt, runs the program while the
// windows keep painting and adds each status line as it comes. The output file is reported
// created only when the program says it finished successfully there; otherwise the lines
// say why, with the program's fatal message lines. The error text of an input or control
// file that cannot be read or written (nothing started), else empty.
QString runAermap(const AermapJob& job, const MapRunRequest& request,
                  const std::function<void(const QString&)>& addStatus);

// "The AERMAP run did not complete successfully."
QString aermapFailedHeadline();

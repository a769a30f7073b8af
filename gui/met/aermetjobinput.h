#pragma once
// The job's input files and the pages are one. While the pages show the job as its input
// files hold it, AERMET runs the files as they are: a file brought in keeps its bytes, its
// comments, the names it gives and its stage partner. Once the pages change the job, its
// input files are written from the pages before AERMET runs: one file for a job of one file,
// the two stage files again for a two-stage job; a file written by others that is replaced is
// kept once beside it as ".bak".

#include <QString>
#include <QStringList>

struct AermetJob;
struct MetInputRequest;
struct MetInputResult;

// The job's input files in the order AERMET runs them: the files it was opened from or last
// written to (in <project>/mruns), else its input file named by its run file.
QStringList jobInputPaths(const AermetJob& job, const QString& projectDir);

// Writes the job's input files from the record (request.path is not used). A two-stage job
// gets its stage files again: stage 1 extracts the data, stage 2 reads stage 1's QAOUT files
// and makes the model files, each naming the report and messages its file named. The job's
// input files are those written afterwards. Nothing is written while a part is missing or a
// value is one AERMET does not take; then the files stay as they were. A file of the user's
// whose backup is there already is kept only where it is among replacingBackups.
MetInputResult writeJobInputs(AermetJob& job, MetInputRequest request, const QString& projectDir,
                              const QStringList& replacingBackups = {});

// The job's input files of the user's own (not written by this program) whose ".bak" is there
// already: written from the pages, they are gone unless that backup gives way.
QStringList usersInputsBackedUpBefore(const AermetJob& job, const QString& projectDir);

// The job's surface (".sfc") or profile (".pfl") met file: where the job's input names it for
// a job of others' files, else in met/ (or where jobs written before met/ left it: the project
// folder, then mruns).
QString jobModelFile(const AermetJob& job, const QString& projectDir, const QString& extension);

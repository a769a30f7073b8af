#pragma once
// What a MULTI base run adds to its input when the public AERMOD runs it in the maker's
// build's place: a source group for each source and a 1-hour POSTFILE for each group
// (unformatted: the values as AERMOD holds them, and the quickest to read), a plot file of
// period values that gives the receptors' places, the averaging periods those need, and a
// message file (ERRORFIL), where AERMOD lists the calm and missing hours it leaves out of
// its averages. Postcast then turns the POSTFILEs into the run's netCDF result file
// (postcast.cnt).

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

struct SourcePostfiles
{
    QStringList lines;       // the input with the additions
    QStringList sourceIds;   // the sources the input models, in its order
    QStringList postfiles;   // one a source, relative to the folder AERMOD runs in
    QString receptorFile;    // the plot file, relative to that folder
    QString messageFile;     // AERMOD's message file: the input's own, else one added
    bool hasSources = false; // false: the input names no source, and nothing was added
};

// The folder of the files added, in the folder AERMOD runs in.
QString postfileFolder();

// The input with the additions. Group names are new to the input; the files get file units
// of their own, far above those AERMOD gives out itself.
SourcePostfiles withSourcePostfiles(const QStringList& inputLines);

// The text of the input's TITLEONE line; the label of its concentrations (the last field of
// its CONCUNIT or EMISUNIT line, AERMOD's MICROGRAMS/M**3 without one); its first year (the
// start of its period, runperiod.h, two digits widened to 2000-2050 or 1951-1999), 0 without
// one. folder: where the input's relative file names start.
QString inputTitle(const QStringList& inputLines);
QString concentrationUnits(const QStringList& inputLines);
int firstYearOfInput(const QStringList& inputLines, const QString& folder);

struct PostcastSource
{
    QString id;
    double emission = 0; // grams a second
    QString postfile;
};

// The files postcast.cnt names besides the POSTFILEs, relative to the folder Postcast runs in.
struct PostcastFiles
{
    QString resultFile;
    QString receptorFile;
    QString messageFile;
};

// The lines of postcast.cnt.
QStringList postcastControlLines(const PostcastFiles& files, bool isUpdate, int firstYear,
                                 const QString& title, const QString& units,
                                 const std::vector<PostcastSource>& sources);

// Makes the public AERMOD of process k give what Postcast needs: adds the additions to the
// input copy of the run folder (runs/<k>/ followed by the run file), makes the folder the
// files go to, and writes postcast.cnt there for the result file (an absolute path): new,
// or an update of the sources in it. emissions: grams a second by source id in capitals.
// The system's text, or why the input cannot be run so, on failure; else empty.
QString prepareSourcePostfiles(const QString& projectDir, const QString& runFile, int process,
                               const QString& resultFile, bool isUpdate,
                               const QHash<QString, double>& emissions);

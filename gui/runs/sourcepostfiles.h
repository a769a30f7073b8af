#pragma once
// What a MULTI base run adds to its input when the public AERMOD runs it in the maker's
// build's place: a source group for each source and a 1-hour POSTFILE for each group
// (unformatted: the values as AERMOD holds them, and the quickest to read), a plot file of
// period values that gives the receptors' places, and the averaging periods those need.
// Postcast then turns the POSTFILEs into the run's netCDF result file (postcast.cnt).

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
    bool hasSources = false; // false: the input names no source, and nothing was added
};

// The folder of the files added, in the folder AERMOD runs in.
QString postfileFolder();

// The input with the additions. Group names are new to the input; the files get file units
// of their own, far above those AERMOD gives out itself.
SourcePostfiles withSourcePostfiles(const QStringList& inputLines);

// The text of the input's TITLEONE line; the label of its concentrations (the last field of
// its CONCUNIT or EMISUNIT line, AERMOD's MICROGRAMS/M**3 without one); its first year (the
// STARTEND start, two digits widened to 2000-2050 or 1951-1999), 0 without one.
QString inputTitle(const QStringList& inputLines);
QString concentrationUnits(const QStringList& inputLines);
int firstYearOfInput(const QStringList& inputLines);

struct PostcastSource
{
    QString id;
    double emission = 0; // grams a second
    QString postfile;
};

// The lines of postcast.cnt: paths relative to the folder Postcast runs in.
QStringList postcastControlLines(const QString& resultFile, bool isUpdate, int firstYear,
                                 const QString& receptorFile, const QString& title,
                                 const QString& units, const std::vector<PostcastSource>& sources);

// Makes the public AERMOD of process k give what Postcast needs: adds the additions to the
// input copy of the run folder (runs/<k>/ followed by the run file), makes the folder the
// files go to, and writes postcast.cnt there for the result file (an absolute path): new,
// or an update of the sources in it. emissions: grams a second by source id in capitals.
// The system's text, or why the input cannot be run so, on failure; else empty.
QString prepareSourcePostfiles(const QString& projectDir, const QString& runFile, int process,
                               const QString& resultFile, bool isUpdate,
                               const QHash<QString, double>& emissions);

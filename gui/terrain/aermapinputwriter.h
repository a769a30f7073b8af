#pragma once
// The AERMAP input file of a job, "<project>/mrecs/<name>.inp": the CO pathway from the job
// record, the SO pathway with the current run's source locations and building points, the
// RE pathway with the run's grids and copies of its receptor files ("mrecs/include_<n>.inc",
// each named on an INCLUDED line), and the OU pathway. Paths in it use '/', as the public
// AERMAP needs on Linux, and one with a blank is quoted, as AERMAP reads it.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

struct AermapJob;

struct MapInputSetting
{
    QSqlDatabase db;
    QString projectDir;
    QString runId;   // the current run's RUNID as stored
    QSqlRecord run;  // its cotab row
    QDate today;     // for the header line
};

struct MapInputResult
{
    bool written = false;
    // Why a file could not be read or written (not shown yet); empty when a check refused
    // the job, its message having been shown.
    QString error;
};

// Writes the input file of runFile (relative to the project folder) and its include copies;
// nothing is written unless the whole job passed. Messages go through the prompter.
MapInputResult WriteMapInput(const AermapJob& job, const QString& runFile, const MapInputSetting& setting);

// The lines of the input file and of its include copies, without writing them; false when
// a check refused the job (after its message) or a file could not be read (error set).
struct MapInputFiles
{
    QStringList lines;
    QList<QPair<QString, QStringList>> includeCopies; // absolute path, lines
    QString error;
};
bool mapInputFiles(const AermapJob& job, const MapInputSetting& setting, MapInputFiles& files);

// The receptor keyword and the leading text of a receptor file line that an include copy
// keeps: x and y ("reg", "dca": at least 20 characters), the polar point ("dpl": at least 32),
// each reaching at least to the end of the point's last field so a widened value is never
// cut. Empty keyword for kinds that give no keyword copy.
QString receptorKeyword(const QString& path);
QString leadingPoint(const QString& line, int characters, int fields);

#pragma once
// What the public AERMOD's MULTI base run cannot make: Postcast turns its POSTFILEs into the
// base file, the concentrations alone and a value per gram a second only of a source that
// emits. Check Data Status and Create Input File refuse such a run by these words, and the
// launch refuses it again.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlRecord;

// The emission (MEMISS) of each of the run's sources by its upper-case id; no value, with
// the driver's text in error, when they cannot be read.
std::optional<QHash<QString, double>> sourceEmissionsOf(const QSqlDatabase& database, const QString& runId,
                                                        QString& error);

struct PostcastRefusal
{
    QString page; // where it is put right: "Control Specs" or "Sources"
    QString text; // empty when Postcast makes it all
};

// What Postcast cannot make of the run: a deposition output type, or a source without an
// emission above 0 g/s among sourceIds (and among all of emissions for a new base file,
// unlike an update).
PostcastRefusal postcastRefusal(const QSqlRecord& run, const QHash<QString, double>& emissions,
                                const QStringList& sourceIds, bool isUpdate);

// The refusal of the run's input as Create Input File makes it, when the run is a MULTI base
// run the public AERMOD of programFolder runs (a maker's build makes its base file itself):
// a new base file of every source, an update of pickedSources.
PostcastRefusal multiBaseInputRefusal(const QSqlDatabase& database, const QSqlRecord& run,
                                      const QString& programFolder, const QStringList& pickedSources);

// Why an update of a base run cannot run on the base file it names: the file is missing,
// empty, or no base file at all (no netCDF file). Postcast and the maker's build update that
// file, so AERMOD would run for nothing. Empty for a run that is no update, or whose base
// file is there.
QString updateBaseFileProblem(const QSqlRecord& run, const QString& projectDir);

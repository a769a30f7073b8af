/*
 * Turns a run's database row, its sources' emissions and its base file into a refusal text, or
 * into an empty one when nothing stands against the run. multiBaseInputRefusal first settles
 * whether the check applies at all, then reads the emissions and hands them to postcastRefusal,
 * which needs no database. updateBaseFileProblem is separate and looks only at the file on disk.
 * Source ids are compared trimmed and in upper case on both sides, so the map's keys and the
 * lookups must keep that same form.
 */
#include "multibasecheck.h"

#include "aermodinput/runinputtables.h"
#include "common/projectpath.h"
#include "modelprograms.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

// An emission that is NULL or no number is stored as 0, which postcastRefusal then refuses like a
// real zero. Ids that differ only in case or outer blanks share one entry, and the row read last
// wins.
std::optional<QHash<QString, double>> sourceEmissionsOf(const QSqlDatabase& database, const QString& runId,
                                                        QString& error)
{
    QSqlQuery query(database);
    if (!runBound(query, "SELECT SRCID, MEMISS FROM source WHERE RUNID = ?", {runId}, error)) {
        return std::nullopt;
    }
    QHash<QString, double> emissions;
    while (query.next()) {
        emissions.insert(query.value(0).toString().trimmed().toUpper(), query.value(1).toDouble());
    }
    return emissions;
}

PostcastRefusal postcastRefusal(const QSqlRecord& run, const QHash<QString, double>& emissions,
                                const QStringList& sourceIds, bool isUpdate)
{
    QStringList deposition;
    for (const auto& [column, type] : {std::pair{"MODELODEPOS", "DEPOS"}, std::pair{"MODELODDEP", "DDEP"},
                                       std::pair{"MODELOWDEP", "WDEP"}}) {
        if (RowValues(run).bit(column)) {
            deposition << type;
        }
    }
    if (!deposition.isEmpty()) {
        return {"Control Specs", "The public AERMOD's MULTI base run makes the concentration result file only: "
                                 "the output types " + deposition.join(", ") + " of this run would have no "
                                 "result files. Choose concentrations alone for the base run."};
    }
    // A new base file covers the whole source table, so its ids join the picked ones; an id in
    // both lists is reported once, thanks to the contains test below.
    QStringList sources = sourceIds;
    if (!isUpdate) {
        sources += emissions.keys();
    }
    QStringList withoutEmission;
    for (QString id : sources) {
        id = id.trimmed().toUpper();
        // An id absent from the map yields 0.0 and is refused too. The negated comparison also
        // catches NaN, which "<= 0.0" would let through.
        if (!(emissions.value(id) > 0.0) && !withoutEmission.contains(id)) {
            withoutEmission << id;
        }
    }
    if (withoutEmission.isEmpty()) {
        return {};
    }
    // The keys of a QHash come in no fixed order; sorting keeps the message the same from one
    // check to the next.
    withoutEmission.sort();
    return {"Sources", "The base run cannot give these sources their values per gram a second, as they have "
                       "no emission above 0 g/s: " + withoutEmission.join(", ") + ". Give each an emission rate, "
                       "create the input file and run again."};
}

PostcastRefusal multiBaseInputRefusal(const QSqlDatabase& database, const QSqlRecord& run,
                                      const QString& programFolder, const QStringList& pickedSources)
{
    const QString pollutant = run.value("POLLUTID").toString();
    const QString model = run.value("MODEL").toString().trimmed();
    const bool isMulti = pollutant == "MULTI" || pollutant == "MULTIU";
    // With no AERMOD program at all the build is None, which also returns no refusal here.
    if (!isMulti || run.value("BASEFILE").toString().isEmpty()
        || findAermodProgram(programFolder, "Tessock_", model).build != AermodBuild::Public) {
        return {};
    }
    QString error;
    const std::optional<QHash<QString, double>> emissions =
        sourceEmissionsOf(database, run.value("RUNID").toString(), error);
    // Unreadable emissions refuse the run, since an empty map would blame every source for having
    // no emission.
    if (!emissions) {
        return {"Sources", "The sources of the run could not be read: " + error};
    }
    return postcastRefusal(run, *emissions, pickedSources, RunBase::IsBaseRunUpdate(run));
}

namespace {

// The first bytes of a netCDF file: classic, 64-bit offset and CDF-5 ("CDF" and 1, 2 or 5),
// or netCDF-4 (an HDF5 file).
bool isNetcdfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(8);
    // The size test guards head[3], as a file of three bytes "CDF" passes startsWith.
    return (head.startsWith("CDF") && head.size() >= 4 && (head[3] == 1 || head[3] == 2 || head[3] == 5))
        || head == QByteArray("\x89HDF\r\n\x1a\n", 8);
}

} // namespace

QString updateBaseFileProblem(const QSqlRecord& run, const QString& projectDir)
{
    const QString stored = run.value("BASEFILE").toString();
    if (!RunBase::IsBaseRunUpdate(run) || stored.trimmed().isEmpty()) {
        return {};
    }
    const QString path = nativePath(projectDir, stored);
    const QString update = "This update of the base run replaces the values of the sources chosen in its base file "
        + shownPath(stored) + ", which ";
    const QString remedy = ". Run Setup > Reset Run makes the run a new base run, which makes its base file again.";
    // The order gives the most exact reason: an empty file would also fail the netCDF test. A
    // folder at that path counts as missing.
    if (!QFileInfo(path).isFile()) {
        return update + "is missing" + remedy;
    }
    if (QFileInfo(path).size() == 0) {
        return update + "is empty (0 bytes)" + remedy;
    }
    if (!isNetcdfFile(path)) {
        return update + "is no base file (no netCDF file)" + remedy;
    }
    return {};
}

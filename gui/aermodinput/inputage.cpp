#include "inputage.h"

#include "aermodinput/hourlysources.h"
#include "common/projectpath.h"
#include "projectdb/runchanges.h"
#include "projectdb/textfields.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The stored paths of the files the writer copies lines from: the run's receptor files,
// its hourly emission file (for the sources it names) and BPIPPRM's output of its buildings.
QStringList copiedFiles(const QSqlDatabase& db, const QString& runId)
{
    QSqlQuery query(db);
    query.prepare("SELECT RGRIDFIL, GDCFILNAM, GDPFILNAM, INCLUDE, BUILDINGFL, HOUREMISFL FROM cotab WHERE RUNID = ?");
    query.addBindValue(runId);
    if (!query.exec() || !query.next()) {
        return {};
    }
    QStringList files;
    for (int column = 0; column < 4; ++column) {
        if (const QString path = query.value(column).toString(); !IsEmptyOrNull(path)) {
            files << TrimBlanks(path);
        }
    }
    // An unreadable run base counts the file: a change is never missed.
    if (isHourlyFileRead(db, runId).value_or(true) && !IsEmptyOrNull(query.value(5).toString())) {
        files << TrimBlanks(query.value(5).toString());
    }
    if (!IsEmptyOrNull(query.value(4).toString())) {
        files << "bld/" + runId.trimmed() + "bld.out";
    }
    return files;
}

} // namespace

bool isInputOlderThanPages(const QSqlDatabase& db, const QString& projectDir, const QString& runId,
                           const QString& runFile)
{
    if (runFile.isEmpty() || !QFileInfo::exists(nativePath(projectDir, runFile))) {
        return false;
    }
    // A file whose creation is not recorded (made before the run base kept stamps) runs as ever.
    const std::optional<RunStamp> stamp = readRunStamp(db, runId);
    if (!stamp || !stamp->inputChanges) {
        return false;
    }
    if (*stamp->inputChanges != stamp->changes) {
        return true;
    }
    // The plant base's background values, changed through this run base or another.
    const std::optional<qint64> plantCount = stamp->inputPlantChanges ? plantChanges(db, runId) : std::nullopt;
    if (plantCount && *plantCount != *stamp->inputPlantChanges) {
        return true;
    }
    for (const QString& file : copiedFiles(db, runId)) {
        const QFileInfo info(findFileIgnoringCase(nativePath(projectDir, file)));
        if (info.isFile() && info.lastModified().toUTC() > stamp->inputCreated) {
            return true;
        }
    }
    return false;
}

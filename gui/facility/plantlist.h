#pragma once
// The plant list (the data module's Plant view) as the plant windows use it: the plant base
// attached on demand, a plant's row and id, and the plant-base reads of the two pickers.

#include <QString>
#include <QVariant>

#include <optional>

class QSqlQuery;
class QSqlQueryModel;
class QSqlTableModel;
class RunBase;

// Attaches the plant base when it is not; false when it cannot be attached.
bool ensurePlantAttached(RunBase& runbase);

// Opens the plant list; false (with the driver's text in the data module) on failure.
bool openPlantList(RunBase& runbase);

// The row whose ID equals id exactly (case and blanks count); -1 when there is none.
int plantRowOf(const QSqlTableModel& plants, const QString& id);

// The ID of a row, as text; empty for a row that does not exist.
QString plantIdAt(const QSqlTableModel& plants, int row);

// Number of buildings stored for a plant; no value, with the driver's text in error, when
// the count cannot be read.
std::optional<int> plantBuildingCount(RunBase& runbase, const QString& plantId, QString& error);

// Puts a plant's sources (srcid, srctp, xs, ys) into model; false with error on failure.
bool openPlantSources(QSqlQueryModel& model, RunBase& runbase, const QString& plantId,
                      QString& error);


#pragma once
// The main window's work on the open run base that needs no widget: the version row, the
// run table and its current run, posting pending edits, the run lock rule and the wind
// category defaults.

#include <QString>

#include <initializer_list>
#include <memory>

class QSqlRecord;
class QSqlTableModel;
class TRunbase;
struct MainState;

// The version row of infodb: one row of version 4 in the end. A single row below 4 is
// raised only when cotab's newer columns are in place. False (with the message) on failure.
bool settleSchemaVersion(TRunbase& runbase, MainState& state);

// The run table (cotab in table order), submitted manually.
std::unique_ptr<QSqlTableModel> openRunTable(TRunbase& runbase);

// currentRunId, Frunfile and currentPlantId from a run table row; previousRunId keeps the
// run that was current.
void takeRun(MainState& state, const QSqlRecord& run);

// POLLUTID is "MULTI" or "MULTIU".
bool isMultiPollutant(const QSqlRecord& run);
// A MULTI run with a successful run after the 2010-01-01 "never run" mark, or a MULTIU run.
bool isMultiBaseRun(const QSqlRecord& run);

// Posts every view that holds edits; false (with the driver's text shown) on failure.
bool postPendingEdits(std::initializer_list<QSqlTableModel*> views);

// WINDCAT1 to WINDCAT5 of the run at row get 1.54, 3.09, 5.14, 8.23 and 10.8 when
// WINDCAT1 holds no value; the row is posted.
bool applyWindDefaults(QSqlTableModel& runTable, int row);

#pragma once
// The main window's work on the open run base that needs no widget: the version row, the
// caption, the MULTI pollutant test and the wind category defaults.

#include <QString>

class QSqlRecord;
class QSqlTableModel;
class RunBase;
struct WorkingState;

inline constexpr int kRequiredSchemaVersion = 4;

// The version row of infodb: one row of version 4 in the end. A single row below 4 is
// raised only when cotab's newer columns are in place. False (with the message) on failure.
bool settleSchemaVersion(RunBase& runbase, WorkingState& state);

// The caption ends with "Runbase Connected:  " and the project folder, once.
QString captionWithProject(const QString& caption, const QString& projectDir);

// POLLUTID is "MULTI" or "MULTIU".
bool isMultiPollutant(const QSqlRecord& run);

// WINDCAT1 to WINDCAT5 of the run at row get 1.54, 3.09, 5.14, 8.23 and 10.8 when
// WINDCAT1 holds no value; the row is posted.
bool applyWindDefaults(QSqlTableModel& runTable, int row);

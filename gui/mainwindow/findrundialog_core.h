#pragma once
// The run search of "Search for Run": the runs whose run file name or titles hold a text.

#include <QString>

class QSqlDatabase;
class QSqlQueryModel;

// Fills model with RUNID, RUNFILE, TITLEONE and TITLETWO of the runs whose RUNFILE, TITLEONE
// or TITLETWO contains text in any mix of upper and lower case, in RUNID order; every run
// for an empty text. The text is taken literally: ', % and _ match only themselves. False
// (model empty) when the query fails.
bool findRuns(QSqlQueryModel& model, const QSqlDatabase& database, const QString& text);

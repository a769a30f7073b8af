#include "cmrsearch.h"

#include <QSqlRecord>
#include <QSqlTableModel>

namespace {

QList<int> searchedColumns(const QSqlTableModel& runs)
{
    QList<int> columns;
    for (const char* name : {"mrunRunFile", "mrunChemical", "mrunscenID", "mrunDescription"}) {
        if (const int column = runs.record().indexOf(name); column >= 0) {
            columns << column;
        }
    }
    return columns;
}

} // namespace

TMSearch::TMSearch(QSqlTableModel& runs, QWidget* owner) : RunSearch(runs, searchedColumns(runs), owner) {}

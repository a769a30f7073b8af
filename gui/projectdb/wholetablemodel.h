#pragma once
// A table model that reads every row whenever it selects, so rowCount() is the table's total
// after a re-read too (a post re-reads the table), and its views and cursors hear one reset
// with all rows in place rather than a first block of 256 followed by more.

#include <QSqlTableModel>

class QAbstractItemModel;

// Reads the model's next block of rows: false when there is none, or when the read brought no
// row (a select that failed can go on offering rows it never gives).
bool fetchMoreRows(QAbstractItemModel& model);
// Reads every row the model has.
void fetchEveryRow(QAbstractItemModel& model);

class WholeTableModel : public QSqlTableModel
{
    Q_OBJECT
public:
    using QSqlTableModel::QSqlTableModel;

    bool select() override;
};

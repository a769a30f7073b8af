#pragma once
// The string grids of the AERMET dialogs: a table widget whose first row holds the column
// titles and whose fixed rows and columns cannot be edited, filled from and read back into
// a StringGrid.

#include "gridcsv.h"

#include <QVector>

class QTableWidget;
class QWidget;

// Replaces the table's cells; widths in pixels where given.
void showGrid(QTableWidget& table, const StringGrid& grid, int fixedColumns,
              const QVector<int>& columnWidths = {});
// The cells, title row first.
StringGrid gridOf(const QTableWidget& table);
QTableWidget* newGridTable(QWidget* parent);

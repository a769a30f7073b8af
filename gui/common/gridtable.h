#pragma once
// The string grids of the AERMET dialogs: a table widget whose first row holds the column
// titles and whose fixed rows and columns cannot be edited, filled from and read back into
// a StringGrid.

#include "gridcsv.h"

#include <QVector>

#include <initializer_list>

class QModelIndex;
class QPushButton;
class QTableWidget;
class QWidget;

// Replaces the table's cells; widths in pixels where given.
void showGrid(QTableWidget& table, const StringGrid& grid, int fixedColumns,
              const QVector<int>& columnWidths = {});
// The cells, title row first.
StringGrid gridOf(const QTableWidget& table);
QTableWidget* newGridTable(QWidget* parent);
// The title of a cell's column: the text of the title row.
QString gridTitle(const QModelIndex& index);
// The layout of a grid dialog: the table above a row of buttons at the right.
void layOutGridDialog(QWidget& dialog, QTableWidget& table, std::initializer_list<QPushButton*> buttons);

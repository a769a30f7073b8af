#pragma once
// The run grid and record navigator of the dialogs that list runs: a read-only grid of
// whole rows and the buttons First, Prior, Next and Last that move through it.

#include <functional>

class QAbstractItemModel;
class QString;
class QTableView;
class QWidget;

// The model's rows are findRuns': RUNID, RUNFILE (shown with '/'), the titles.
QTableView* makeRunGrid(QWidget* parent, QAbstractItemModel* model);

// The navigator calls move with the row it goes to, kept within the grid's rows; with no
// rows it does nothing.
QWidget* makeRunNavigator(QWidget* parent, QTableView* grid, std::function<void(int row)> move);

// Makes the row whose first column is runId the grid's current row; false when none is.
bool selectRunRow(QTableView* grid, const QString& runId);

#pragma once
// Every way a view's current row moves, as the user (or the program) moves it: a click, a press
// released on another row, the arrow, Page, Home and End keys, and a move made by code. Each
// way starts on a row of its own and lands on another, so that what follows the row has to
// move too. The navigator, an insert and a delete belong to a view's own buttons.

#include <string>
#include <vector>

class QAbstractItemView;

enum class RowMove { Click, PressReleasedOnAnother, Down, Up, PageDown, PageUp, Home, End, ByCode };

const std::vector<RowMove>& everyRowMove();
std::string rowMoveName(RowMove move);

// Puts the view on the way's start row as the program does, then moves it as named; the row
// it should land on (the view shows two rows or more).
int moveRow(QAbstractItemView* view, RowMove move);
// The rows highlighted, in order.
std::vector<int> highlightedRows(const QAbstractItemView* view);

#pragma once
// Posting the edits the pages' table views hold before work reads the run base.

#include <initializer_list>

class QSqlTableModel;

// Posts every view that holds edits; false (with the driver's text shown) on failure.
bool postPendingEdits(std::initializer_list<QSqlTableModel*> views);

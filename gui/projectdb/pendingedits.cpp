/*
 * Submits the given table models in order and stops at the first failure, so those before it stay
 * posted; null entries are skipped.
 */
#include "pendingedits.h"

#include "runbase.h"
#include "common/prompter.h"

#include <QSqlError>
#include <QSqlTableModel>

bool postPendingEdits(std::initializer_list<QSqlTableModel*> views)
{
    for (QSqlTableModel* view : views) {
        if (view && view->isDirty() && !view->submitAll()) {
            prompter().message(RunBase::driverText(view->lastError()), Prompter::Icon::Error);
            return false;
        }
    }
    return true;
}

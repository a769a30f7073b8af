#include "wholetablemodel.h"

bool WholeTableModel::select()
{
    // The model's own reset nests: the rows fetched inside it are announced with the reset.
    beginResetModel();
    const bool isSelected = QSqlTableModel::select();
    while (isSelected && canFetchMore()) {
        fetchMore();
    }
    endResetModel();
    return isSelected;
}

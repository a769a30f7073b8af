#include "wholetablemodel.h"

bool fetchMoreRows(QAbstractItemModel& model)
{
    if (!model.canFetchMore({})) {
        return false;
    }
    const int before = model.rowCount();
    model.fetchMore({});
    return model.rowCount() > before;
}

void fetchEveryRow(QAbstractItemModel& model)
{
    while (fetchMoreRows(model)) {
    }
}

bool WholeTableModel::select()
{
    // The model's own reset nests: the rows fetched inside it are announced with the reset.
    beginResetModel();
    const bool isSelected = QSqlTableModel::select();
    if (isSelected) {
        fetchEveryRow(*this);
    }
    endResetModel();
    return isSelected;
}

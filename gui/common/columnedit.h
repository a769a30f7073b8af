#pragma once
// The data-aware edit of a page: an edit bound to one column of the current run. The run
// lock makes exactly these edits read-only (MainWindow::SetPageReadOnly).

#include <QLineEdit>

class ColumnEdit : public QLineEdit
{
public:
    ColumnEdit(const QString& column, QWidget* parent)
        : QLineEdit(parent)
        , boundColumn(column)
    {
    }

    QString column() const { return boundColumn; }

private:
    QString boundColumn;
};

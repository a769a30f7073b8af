#pragma once
// The data-aware edit of a page: an edit bound to one column of the current run. The run
// lock makes exactly these edits read-only (Tmain::SetPageReadOnly).

#include <QLineEdit>

class DBMaskEdit : public QLineEdit
{
public:
    DBMaskEdit(const QString& column, QWidget* parent)
        : QLineEdit(parent)
        , boundColumn(column)
    {
    }

    QString column() const { return boundColumn; }

private:
    QString boundColumn;
};

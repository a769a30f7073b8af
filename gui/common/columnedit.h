#pragma once
// The data-aware edit of a page: an edit bound to one column of the current run. The run
// lock makes exactly these edits read-only (MainWindow::SetPageReadOnly); read-only, an edit
// looks so.

#include "pagewidgets.h"

#include <QEvent>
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

protected:
    void changeEvent(QEvent* event) override
    {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::ReadOnlyChange) {
            showAsReadOnly(this, isReadOnly());
        }
    }

private:
    QString boundColumn;
};

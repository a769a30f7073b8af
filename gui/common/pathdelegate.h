#pragma once
// Shows the paths a run base stores ("runs\x.inp") as this system writes them ("runs/x.inp")
// in a read-only list; the stored text stays as it is.

#include <QStyledItemDelegate>

class PathDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};

#include "pathdelegate.h"

#include "projectpath.h"

QString PathDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    return fileText(QStyledItemDelegate::displayText(value, locale));
}

#include "statusrows.h"

int StatusRows::rowContaining(const QString& text) const
{
    if (text.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        if (rows[i].contains(text)) {
            return i;
        }
    }
    return -1;
}

bool StatusRows::StatusContains(const QString& text) const
{
    return rowContaining(text) >= 0;
}

bool StatusRows::StatusAdd(const QString& text)
{
    for (QString& row : rows) {
        if (row.isEmpty()) {
            row = text;
            return true;
        }
    }
    return false;
}

bool StatusRows::StatusRemove(const QString& text)
{
    return StatusReplace(text, {});
}

bool StatusRows::StatusReplace(const QString& oldText, const QString& newText)
{
    const int at = rowContaining(oldText);
    if (at < 0) {
        return false;
    }
    rows[at] = newText;
    return true;
}


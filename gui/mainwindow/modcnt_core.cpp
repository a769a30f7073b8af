#include "modcnt_core.h"

bool IsAllDigits(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    for (const QChar c : trimmed) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

int ModelVersionOf(const QString& model)
{
    const QString version = model.mid(1, 5);
    return version.size() == 5 && IsAllDigits(version) ? version.toInt() : 0;
}

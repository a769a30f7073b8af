#include "modcnt_core.h"

#include "mod_core.h"

int ModelVersionOf(const QString& model)
{
    const QString version = model.mid(1, 5);
    bool isNumber = false;
    const int number = version.toInt(&isNumber);
    return version.size() == 5 && IsAllDigits(version) && isNumber ? number : 0;
}

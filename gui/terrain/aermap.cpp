#include "aermap.h"

#include "common/emptypage.h"

Tmapproc::Tmapproc(QWidget* owner)
    : QDialog(owner)
{
    setUpEmptyDialog(this, "Aermap");
}

#include "frmmc.h"

#include "common/emptypage.h"

Tmcrun::Tmcrun(QWidget* owner)
    : QDialog(owner)
{
    setUpEmptyDialog(this, "MC Run Manager");
}

#include "enmcrun.h"

#include "common/emptypage.h"

TEnmcrunform::TEnmcrunform(QWidget* owner)
    : QDialog(owner)
{
    setUpEmptyDialog(this, "Multi Run File Creation");
}

#include "aermet.h"

#include "common/emptypage.h"

Tmetproc::Tmetproc(QWidget* owner)
    : QDialog(owner)
{
    setUpEmptyDialog(this, "Aermet");
}

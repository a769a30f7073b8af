#include "screen.h"

#include "common/emptypage.h"

TScreenmod::TScreenmod(QWidget* owner)
    : QDialog(owner)
{
    setUpEmptyDialog(this, "Screen Model");
}

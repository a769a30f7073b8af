/*
 * Fixes the dialog's size and leaves its content to showProgramTitle.
 */
#include "about.h"

#include "splash.h"


Taboutfrm::Taboutfrm(QWidget* owner)
    : QDialog(owner)
{
    setFixedSize(621, 360);
    showProgramTitle(this);
}

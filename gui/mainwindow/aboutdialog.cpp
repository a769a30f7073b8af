/*
 * Sets a fixed dialog size, then has showProgramTitle fill it.
 */
#include "aboutdialog.h"

#include "splashwindow.h"


AboutDialog::AboutDialog(QWidget* owner)
    : QDialog(owner)
{
    setFixedSize(621, 360);
    showProgramTitle(this);
}

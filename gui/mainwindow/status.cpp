/*
 * Sets up a titled page holding a notice; its refresh and clear operations are empty.
 */
#include "status.h"

#include "common/emptypage.h"

Tfrmstatus::Tfrmstatus(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Check Data Status");
    addEmptyNotice(this, "Check Data Status");
}

void Tfrmstatus::RefreshRunStatus()
{
}

void Tfrmstatus::ClearRunStatus()
{
}

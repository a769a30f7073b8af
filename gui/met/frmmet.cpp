/*
 * Builds the meteorology page as a tab control filling the widget, with two sheets that
 * addEmptySheet supplies and the members keep reachable.
 */
#include "frmmet.h"

#include "common/emptypage.h"

#include <QTabWidget>
#include <QVBoxLayout>

Tfrmmet::Tfrmmet(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Meteorology");
    JvPageControl1 = new QTabWidget(this);
    input = addEmptySheet(JvPageControl1, "Meteorology Input");
    settings = addEmptySheet(JvPageControl1, "Settings");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

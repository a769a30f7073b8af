/*
 * Builds a page of four tabs, three for averaging periods and one for auxiliary files; the sheets
 * are kept in public members so other code can reach them.
 */
#include "output.h"

#include "common/emptypage.h"

#include <QTabWidget>
#include <QVBoxLayout>

Tfrmoutput::Tfrmoutput(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Output Specs");
    JvPageControl1 = new QTabWidget(this);
    ap1 = addEmptySheet(JvPageControl1, "Averaging Period 1");
    ap2 = addEmptySheet(JvPageControl1, "Averaging Period 2");
    ap3 = addEmptySheet(JvPageControl1, "Averaging Period 3");
    aux = addEmptySheet(JvPageControl1, "Auxiliary Files");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

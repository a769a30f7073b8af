#include "receptors.h"

#include "common/dbmaskedit.h"
#include "common/emptypage.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

Tfrmreceptors::Tfrmreceptors(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Receptors");
    JvPageControl1 = new QTabWidget(this);
    discrete = addEmptySheet(JvPageControl1, "Discrete Grids");
    regular = addEmptySheet(JvPageControl1, "Regular Grids");
    ecgfile = new DBMaskEdit("GCNAME", regular);
    epgfile = new DBMaskEdit("GPNAME", regular);
    JvArrowButton1 = new QPushButton("Cartesian", regular);
    JvArrowButton2 = new QPushButton("Polar", regular);
    cbsrcid = new QComboBox(regular);
    for (QWidget* control : std::initializer_list<QWidget*>{ecgfile, epgfile, JvArrowButton1,
                                                           JvArrowButton2, cbsrcid}) {
        regular->layout()->addWidget(control);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

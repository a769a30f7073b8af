/*
 * Builds a page of four tabs and fills the first with a pollutant list and a label, text field and
 * button for the base run path. The constructor does this in order: the sheets come first, because
 * the controls take one as parent and go into the layout it already has.
 */
#include "modcontrol.h"

#include "common/emptypage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

Tmodcnt::Tmodcnt(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Run Control Specification");
    JvPageControl1 = new QTabWidget(this);
    RunControl = addEmptySheet(JvPageControl1, "Run Control Settings");
    RunOptions = addEmptySheet(JvPageControl1, "Run Options");
    Advanced = addEmptySheet(JvPageControl1, "Advanced Options");
    Chemistry = addEmptySheet(JvPageControl1, "Chemistry Options");
    fpollutant = new QComboBox(RunControl);
    fpollutant->addItems({"MULTI", "SO2", "NO2", "PART", "PM10", "PM25", "LEAD", "OTHER"});
    BaseLabel = new QLabel("Base Run Path", RunControl);
    tbBaseRunPath = new QLineEdit(RunControl);
    btBaseRunPath = new QPushButton("Select", RunControl);
    // The element type is spelled out because the four pointers differ in type; their order here
    // is the order on the sheet.
    for (QWidget* control : std::initializer_list<QWidget*>{fpollutant, BaseLabel, tbBaseRunPath,
                                                           btBaseRunPath}) {
        RunControl->layout()->addWidget(control);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

void Tmodcnt::RunControlShow(QObject* /*sender*/)
{
}

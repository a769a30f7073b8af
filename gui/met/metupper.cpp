/*
 * Adds the upper air parts to the common met data page: a format list and the choice to modify
 * data on extraction. loadFrom and storeInto are mirror images over the upper air part of a job
 * record, while the two click handlers hand over to the base page.
 */
#include "metupper.h"

#include "aermet_core.h"
#include "appstate/workingstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

Tmetupper::Tmetupper(AermetJob& job, const WorkingState& main, QWidget* owner)
    : MetDataPage(job, main, {"Upper Air Data", "Upper Air Archive to Process", "Upper Air Station Location"},
                  owner)
{
    eduafile = fileEdit;
    // Filled from the same format list as the file filter in bbopenmetClick, so the two offer the
    // same formats.
    cbuaform = newChoiceBox(formatNames(upperAirFormats()), sheet);
    fileGroup->addRow("Format", cbuaform);
    cbmodify = new QCheckBox("Modify Upper Air Data on Extraction", sheet);
    sheetLayout->addWidget(cbmodify);
    connect(bbopenmet, &QPushButton::clicked, this, &Tmetupper::bbopenmetClick);
    connect(bbaudit, &QPushButton::clicked, this, &Tmetupper::bbauditClick);
}

void Tmetupper::loadFrom(const AermetJob& record)
{
    const Tupperair& u = record.upperair;
    showJobId(record);
    showPathway(u);
    cbuaform->setCurrentText(u.aformat);
    cbmodify->setChecked(u.modify);
}

void Tmetupper::storeInto(AermetJob& record) const
{
    Tupperair& u = record.upperair;
    storePathway(u);
    // The format is kept as its displayed name, which loadFrom uses to select it again.
    u.aformat = cbuaform->currentText();
    u.modify = cbmodify->isChecked();
}

void Tmetupper::bbopenmetClick()
{
    chooseDataFile(*eduafile, main.projectDir, dataFileFilter("Upper Air files", upperAirFormats()), "ua");
}

void Tmetupper::bbauditClick()
{
    openAudit("Upperair audit");
}

/*
 * Adds the surface parts to the common met data page: a format list and the two fields for
 * 1-minute ASOS data. loadFrom fills the widgets from a job record and storeInto writes the same
 * fields back, so a field added to one needs its counterpart in the other.
 */
#include "metsurface.h"

#include "aermet_core.h"
#include "appstate/workingstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

Tmetsurface::Tmetsurface(AermetJob& job, const WorkingState& main, QWidget* owner)
    : MetDataPage(job, main, {"Surface Data", "Surface Data File to Process", "Surface Station Location"},
                  owner)
{
    // Another name for the base page's file field, not a second widget.
    edsurffile = fileEdit;
    cbsurfform = newChoiceBox(formatNames(surfaceFormats()), sheet);
    fileGroup->addRow("Format", cbsurfform);
    cbmodify = new QCheckBox("Hourly from 1 min ASOS?", sheet);
    edasosfile = new QLineEdit(sheet);
    fileGroup->addRow(cbmodify);
    fileGroup->addRow("ASOS1MIN File", edasosfile);
    connect(bbopenmet, &QPushButton::clicked, this, &Tmetsurface::bbopenmetClick);
    connect(bbaudit, &QPushButton::clicked, this, &Tmetsurface::bbauditClick);
}

void Tmetsurface::loadFrom(const AermetJob& record)
{
    const Tsurface& s = record.surface;
    showJobId(record);
    showPathway(s);
    cbsurfform->setCurrentText(s.aformat);
    // Any text other than exactly "ASOS" shows as unchecked, and storeInto then writes it back as
    // empty.
    cbmodify->setChecked(s.modify == "ASOS");
    edasosfile->setText(s.asos1min);
}

void Tmetsurface::storeInto(AermetJob& record) const
{
    Tsurface& s = record.surface;
    storePathway(s);
    s.aformat = cbsurfform->currentText();
    s.modify = cbmodify->isChecked() ? "ASOS" : "";
    // Stored whether or not the box is checked, so unchecking it does not lose the file name.
    s.asos1min = edasosfile->text();
}

void Tmetsurface::bbopenmetClick()
{
    chooseDataFile(*edsurffile, main.projectDir, dataFileFilter("Surface met files", surfaceFormats()), "dat");
}

void Tmetsurface::bbauditClick()
{
    openAudit("Surface audit");
}

#include "aermetsurfacepage.h"

#include "aermetjob.h"
#include "appstate/workingstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

AermetSurfacePage::AermetSurfacePage(AermetJob& job, const WorkingState& main, QWidget* owner)
    : MetDataPage(job, main,
                  {"Surface Data", "Surface Data", "Surface Data File to Process", "Surface Station Location"},
                  job.surface.start, job.surface.end, owner)
{
    edsurffile = fileEdit;
    cbsurfform = newChoiceBox(formatNames(surfaceFormats()), sheet);
    fileGroup->addRow("Format", cbsurfform);
    cbmodify = new QCheckBox("Hourly from 1 min ASOS?", sheet);
    edasosfile = new QLineEdit(sheet);
    fileGroup->addRow(cbmodify);
    fileGroup->addRow("ASOS1MIN File", edasosfile);
    takeKeyword(cbsurfform, "aermet.SURFACE_FORMAT", place);
    takeKeyword(edasosfile, "aermet.ASOS1MIN", place);
    connect(bbopenmet, &QPushButton::clicked, this, &AermetSurfacePage::bbopenmetClick);
    connect(bbaudit, &QPushButton::clicked, this, &AermetSurfacePage::bbauditClick);
}

void AermetSurfacePage::loadFrom(const AermetJob& record)
{
    const AermetSurfacePathway& s = record.surface;
    showJobId(record);
    showPathway(s);
    cbsurfform->setCurrentText(s.aformat);
    cbmodify->setChecked(s.modify == "ASOS");
    edasosfile->setText(s.asos1min);
}

void AermetSurfacePage::storeInto(AermetJob& record) const
{
    AermetSurfacePathway& s = record.surface;
    storePathway(s);
    s.aformat = cbsurfform->currentText();
    s.modify = cbmodify->isChecked() ? "ASOS" : "";
    s.asos1min = edasosfile->text();
}

void AermetSurfacePage::bbopenmetClick()
{
    chooseDataFile(*edsurffile, main.projectDir, dataFileFilter("Surface met files", surfaceFormats()), "dat");
}

void AermetSurfacePage::bbauditClick()
{
    openAudit("Surface audit");
}

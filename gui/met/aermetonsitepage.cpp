#include "aermetonsitepage.h"

#include "aermetjob.h"
#include "appstate/workingstate.h"
#include "common/modal.h"
#include "onsitedefinitiondialog.h"
#include "onsiteformatdialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AermetOnsitePage::AermetOnsitePage(AermetJob& job, const WorkingState& main, QWidget* owner)
    : MetDataPage(job, main,
                  {"Onsite Data", "Onsite/PROG Data", "Onsite/Prog Data File to Process", "Onsite/Prog Location"},
                  job.onsite.start, job.onsite.end, owner)
{
    edonsitefile = fileEdit;
    auto* kinds = new QHBoxLayout;
    cbonsite = new QCheckBox("Onsite", sheet);
    cbprog = new QCheckBox("PROG", sheet);
    kinds->addWidget(cbonsite);
    kinds->addWidget(cbprog);
    sheetLayout->insertLayout(0, kinds);
    bbreadformats = new QPushButton("... Edit Values", sheet);
    // The long caption on a row of its own leaves the file name its room.
    fileGroup->addRow(new QLabel("Fortran Formats for Reading Onsite Data", sheet));
    fileGroup->addRow(bbreadformats);
    edobsperhour = new QLineEdit(sheet);
    edspeedthresh = new QLineEdit(sheet);
    bbheights = new QPushButton("... Edit Values", sheet);
    bbdeltat = new QPushButton("... Edit Values", sheet);
    locationGroup->addRow("Observations per Hour", edobsperhour);
    locationGroup->addRow("Wind Speed Threshold", edspeedthresh);
    takeKeyword(edobsperhour, "aermet.OBS/HOUR", place);
    takeKeyword(edspeedthresh, "aermet.THRESHOLD", place);
    locationGroup->addRow("Observation Heights", bbheights);
    locationGroup->addRow("Delta T Levels", bbdeltat);

    connect(bbopenmet, &QPushButton::clicked, this, &AermetOnsitePage::bbopenmetClick);
    connect(bbaudit, &QPushButton::clicked, this, &AermetOnsitePage::bbauditClick);
    connect(bbheights, &QPushButton::clicked, this, &AermetOnsitePage::bbheightsClick);
    connect(bbdeltat, &QPushButton::clicked, this, &AermetOnsitePage::bbdeltatClick);
    connect(bbreadformats, &QPushButton::clicked, this, &AermetOnsitePage::bbreadformatsClick);
    connect(cbonsite, &QCheckBox::clicked, this, &AermetOnsitePage::cbonsiteClick);
    connect(cbprog, &QCheckBox::clicked, this, &AermetOnsitePage::cbprogClick);
}

void AermetOnsitePage::loadFrom(const AermetJob& record)
{
    const AermetOnsitePathway& o = record.onsite;
    showJobId(record);
    showPathway(o);
    edobsperhour->setText(o.nobsphr);
    edspeedthresh->setText(o.thspd);
}

void AermetOnsitePage::storeInto(AermetJob& record) const
{
    AermetOnsitePathway& o = record.onsite;
    storePathway(o);
    o.nobsphr = edobsperhour->text();
    o.thspd = edspeedthresh->text();
}

void AermetOnsitePage::bbopenmetClick()
{
    chooseDataFile(*edonsitefile, main.projectDir, dataFileFilter("Onsite files", onsiteFormats()), "dat");
}

void AermetOnsitePage::bbauditClick()
{
    openAudit("Onsite audit");
}

void AermetOnsitePage::openDefinition(const QString& caption)
{
    OnsiteDefinitionDialog dialog(job, main.projectDir, this);
    dialog.setWindowTitle(caption);
    showModal(dialog);
}

void AermetOnsitePage::bbheightsClick()
{
    openDefinition("Observation Heights");
}

void AermetOnsitePage::bbdeltatClick()
{
    openDefinition("Temperature Levels");
}

void AermetOnsitePage::bbreadformatsClick()
{
    OnsiteFormatDialog dialog(job, main.projectDir, this);
    dialog.setWindowTitle("Format Specification");
    showModal(dialog);
}

// Checking one kind unchecks the other; unchecking keeps the kind last chosen.
void AermetOnsitePage::cbonsiteClick(bool checked)
{
    if (checked) {
        cbprog->setChecked(false);
        job.onsiteKind = "onsite";
    }
}

void AermetOnsitePage::cbprogClick(bool checked)
{
    if (checked) {
        cbonsite->setChecked(false);
        job.onsiteKind = "prog";
    }
}

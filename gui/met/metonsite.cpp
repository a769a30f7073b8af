/*
 * Adds the onsite and PROG controls to the common met data page and moves their values to and from
 * a job. loadFrom fills the edits from a record and storeInto writes them back, so typed text
 * stays in the widgets until then. The kind check boxes instead change the page's own job at the
 * click, and the dialogs for heights, temperature levels and formats are handed that same job.
 */
#include "metonsite.h"

#include "aermet_core.h"
#include "appstate/workingstate.h"
#include "common/modal.h"
#include "dataentform.h"
#include "formatfrm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tmetonsite::Tmetonsite(AermetJob& job, const WorkingState& main, QWidget* owner)
    : MetDataPage(job, main, {"Onsite/PROG Data", "Onsite/Prog Data File to Process", "Onsite/Prog Location"},
                  owner)
{
    // A second name for the edit the base page made, not another widget.
    edonsitefile = fileEdit;
    auto* kinds = new QHBoxLayout;
    cbonsite = new QCheckBox("Onsite", sheet);
    cbprog = new QCheckBox("PROG", sheet);
    kinds->addWidget(cbonsite);
    kinds->addWidget(cbprog);
    // Position 0 places the check boxes above what the base page has already laid out.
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
    locationGroup->addRow("Observation Heights", bbheights);
    locationGroup->addRow("Delta T Levels", bbdeltat);

    connect(bbopenmet, &QPushButton::clicked, this, &Tmetonsite::bbopenmetClick);
    connect(bbaudit, &QPushButton::clicked, this, &Tmetonsite::bbauditClick);
    connect(bbheights, &QPushButton::clicked, this, &Tmetonsite::bbheightsClick);
    connect(bbdeltat, &QPushButton::clicked, this, &Tmetonsite::bbdeltatClick);
    connect(bbreadformats, &QPushButton::clicked, this, &Tmetonsite::bbreadformatsClick);
    // clicked is emitted for the user's clicks but not for setChecked, so one handler can uncheck
    // the other box without setting off its handler.
    connect(cbonsite, &QCheckBox::clicked, this, &Tmetonsite::cbonsiteClick);
    connect(cbprog, &QCheckBox::clicked, this, &Tmetonsite::cbprogClick);
}

void Tmetonsite::loadFrom(const AermetJob& record)
{
    const Tonsite& o = record.onsite;
    showJobId(record);
    showPathway(o);
    edobsperhour->setText(o.nobsphr);
    edspeedthresh->setText(o.thspd);
}

// Mirrors loadFrom: a field added to one must be added to the other, or its edit is lost. The
// texts go in as typed, with no number check here.
void Tmetonsite::storeInto(AermetJob& record) const
{
    Tonsite& o = record.onsite;
    storePathway(o);
    o.nobsphr = edobsperhour->text();
    o.thspd = edspeedthresh->text();
}

void Tmetonsite::bbopenmetClick()
{
    chooseDataFile(*edonsitefile, main.projectDir, dataFileFilter("Onsite files", onsiteFormats()), "dat");
}

void Tmetonsite::bbauditClick()
{
    openAudit("Onsite audit");
}

// Heights and temperature levels open the same dialog on the same job; here just the window title
// differs.
void Tmetonsite::openDefinition(const QString& caption)
{
    TDataentform dialog(job, main.projectDir, this);
    dialog.setWindowTitle(caption);
    showModal(dialog);
}

void Tmetonsite::bbheightsClick()
{
    openDefinition("Observation Heights");
}

void Tmetonsite::bbdeltatClick()
{
    openDefinition("Temperature Levels");
}

void Tmetonsite::bbreadformatsClick()
{
    Tformatfrm dialog(job, main.projectDir, this);
    dialog.setWindowTitle("Format Specification");
    showModal(dialog);
}

// Checking one kind unchecks the other; unchecking keeps the kind last chosen.
void Tmetonsite::cbonsiteClick(bool checked)
{
    if (checked) {
        cbprog->setChecked(false);
        job.onsiteKind = "onsite";
    }
}

void Tmetonsite::cbprogClick(bool checked)
{
    // Clicking Onsite, PROG and PROG again leaves both boxes unchecked while the job still says
    // "prog".
    if (checked) {
        cbonsite->setChecked(false);
        job.onsiteKind = "prog";
    }
}

#include "aermetupperairpage.h"

#include "aermetjob.h"
#include "appstate/workingstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

AermetUpperAirPage::AermetUpperAirPage(AermetJob& job, const WorkingState& main, QWidget* owner)
    : MetDataPage(job, main,
                  {"Upper Air Data", "Upper Air Data", "Upper Air Archive to Process", "Upper Air Station Location"},
                  job.upperair.start, job.upperair.end, owner)
{
    eduafile = fileEdit;
    cbuaform = newChoiceBox(formatNames(upperAirFormats()), sheet);
    fileGroup->addRow("Format", cbuaform);
    takeKeyword(cbuaform, "aermet.UPPERAIR_FORMAT", place);
    cbmodify = new QCheckBox("Modify Upper Air Data on Extraction", sheet);
    sheetLayout->addWidget(cbmodify);
    connect(bbopenmet, &QPushButton::clicked, this, &AermetUpperAirPage::bbopenmetClick);
    connect(bbaudit, &QPushButton::clicked, this, &AermetUpperAirPage::bbauditClick);
}

void AermetUpperAirPage::loadFrom(const AermetJob& record)
{
    const AermetUpperAirPathway& u = record.upperair;
    showJobId(record);
    showPathway(u);
    cbuaform->setCurrentText(u.aformat);
    cbmodify->setChecked(u.modify);
}

void AermetUpperAirPage::storeInto(AermetJob& record) const
{
    AermetUpperAirPathway& u = record.upperair;
    storePathway(u);
    u.aformat = cbuaform->currentText();
    u.modify = cbmodify->isChecked();
}

void AermetUpperAirPage::bbopenmetClick()
{
    chooseDataFile(*eduafile, main.projectDir, dataFileFilter("Upper Air files", upperAirFormats()), "ua");
}

void AermetUpperAirPage::bbauditClick()
{
    openAudit("Upperair audit");
}

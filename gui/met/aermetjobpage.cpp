#include "aermetjobpage.h"

#include "aermetjob.h"
#include "appstate/workingstate.h"
#include "common/modal.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "onsitedefinitiondialog.h"
#include "metdatapage.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

AermetJobPage::AermetJobPage(AermetJob& job, const WorkingState& main, QWidget* owner)
    : QWidget(owner)
    , job(job)
    , main(main)
{
    JvPageControl1 = new QTabWidget(this);
    (new QVBoxLayout(this))->addWidget(JvPageControl1);
    buildProcessing();
    buildSiteCharacteristics();
    connect(edrunfile, &QLineEdit::editingFinished, this, &AermetJobPage::edrunfileExit);
}

void AermetJobPage::buildProcessing()
{
    processing = new QWidget(JvPageControl1);
    JvPageControl1->addTab(processing, "Processing Specification");
    auto* layout = new QHBoxLayout(processing);

    auto* identifier = new QGroupBox("Identifier", processing);
    auto* ids = new QFormLayout(identifier);
    edrunfile = new QLineEdit(identifier);
    cbmodel = newChoiceBox({"A19191", "A22112", "A24142", "", ""}, identifier);
    edlocation = new QLineEdit(identifier);
    edwndht = new QLineEdit(identifier);
    dtstart = newMetDateBox(identifier, job.metprep.start);
    dtend = newMetDateBox(identifier, job.metprep.end);
    edthresh = new QLineEdit(identifier);
    edtb = new QLineEdit(identifier);
    edta = new QLineEdit(identifier);
    ids->addRow("Aermet File Name", edrunfile);
    ids->addRow("Target Model", cbmodel);
    ids->addRow("Site Name", edlocation);
    ids->addRow("Anemometer Height (m)", edwndht);
    ids->addRow("Period to Process From", dtstart);
    ids->addRow("To", dtend);
    ids->addRow("Speed Threshold for 1 min data (m/s)", edthresh);
    ids->addRow("Upper Air Window (hr) Before Synoptic Time", edtb);
    ids->addRow("After Synoptic Time", edta);
    const std::function<QString()> place = pagePlace(job, "Job Setup");
    guardMetPeriod(dtstart, dtend, place);
    takeKeyword(edrunfile, "aermet.RUNFILE", place);
    takeKeyword(cbmodel, "aermet.MODEL", place);
    takeKeyword(edlocation, "aermet.SITENAME", place);
    takeKeyword(edwndht, "aermet.NWS_HGT", place);
    takeKeyword(edthresh, "aermet.THRESH_1MIN", place);
    takeKeyword(edtb, "aermet.UAWINDOW_BEFORE", place);
    takeKeyword(edta, "aermet.UAWINDOW_AFTER", place);

    auto* method = new QGroupBox("Processing Method", processing);
    auto* methods = new QFormLayout(method);
    QComboBox** boxes[] = {&cbwindir, &cbreflevel, &cbstbl, &cbasos, &cbuasel, &cbccvr, &cbtemp};
    for (int i = 0; i < kMethods; ++i) {
        *boxes[i] = newChoiceBox(methodChoices()[i], method);
        methods->addRow(methodLabels()[i], *boxes[i]);
        takeKeyword(*boxes[i], methodKeys()[i], place);
    }
    layout->addWidget(identifier);
    layout->addWidget(method);
}

void AermetJobPage::buildSiteCharacteristics()
{
    local = new QWidget(JvPageControl1);
    JvPageControl1->addTab(local, "Site Characteristics");
    auto* layout = new QVBoxLayout(local);
    const char* const kGroups[] = {"Primary Surface Data Location", "Secondary Surface Data Location"};
    QStringList counts;
    for (int n = 1; n <= 12; ++n) {
        counts << QString::number(n);
    }
    for (int i = 0; i < 2; ++i) {
        auto* group = new QGroupBox(kGroups[i], local);
        auto* form = new QFormLayout(group);
        cbnumsect[i] = newChoiceBox(counts, group);
        cbnumsect[i]->setCurrentText("");
        cbfreq[i] = newChoiceBox({"MONTHLY", "SEASONAL", "ANNUAL"}, group);
        cbfreq[i]->setCurrentText("");
        bsectordef[i] = new QPushButton("... Edit Values", group);
        bchar[i] = new QPushButton("... Edit Values", group);
        edaersurf[i] = new QLineEdit(group);
        btaersurf[i] = new QPushButton("Select", group);
        auto* prepared = new QHBoxLayout;
        prepared->addWidget(edaersurf[i]);
        prepared->addWidget(btaersurf[i]);
        form->addRow("Number of Sectors", cbnumsect[i]);
        form->addRow("Frequency of Change", cbfreq[i]);
        form->addRow("Sector Definition", bsectordef[i]);
        form->addRow("Site Characteristics", bchar[i]);
        form->addRow("Alternatively Specify a prepared file", prepared);
        // Messages name the edit by its row's label.
        qobject_cast<QLabel*>(form->labelForField(prepared))->setBuddy(edaersurf[i]);
        const std::function<QString()> place = pagePlace(job, QString("Job Setup, ") + kGroups[i]);
        takeKeyword(cbnumsect[i], "aermet.NUMSECT", place);
        takeKeyword(cbfreq[i], "aermet.FREQ_SECT", place);
        takeKeyword(edaersurf[i], "aermet.AERSURF", place);
        layout->addWidget(group);
        const int set = i + 1;
        connect(bsectordef[i], &QPushButton::clicked, this, [this, set] { bsectordefClick(set); });
        connect(bchar[i], &QPushButton::clicked, this, [this, set] { bcharClick(set); });
        connect(btaersurf[i], &QPushButton::clicked, this, [this, set] { btaersurfClick(set); });
    }
}

std::array<QComboBox*, 7> AermetJobPage::methodBoxes() const
{
    return {cbwindir, cbreflevel, cbstbl, cbasos, cbuasel, cbccvr, cbtemp};
}

void AermetJobPage::loadFrom(const AermetJob& record)
{
    const AermetMetprepPathway& m = record.metprep;
    edrunfile->setText(record.jobid.Frunfile);
    cbmodel->setCurrentText(record.jobid.Frunmodel);
    edlocation->setText(record.jobid.Flocation);
    showMetDate(*dtstart, m.start);
    showMetDate(*dtend, m.end);
    edwndht->setText(m.nwswndht);
    edthresh->setText(m.thresh1min);
    edtb->setText(m.timeb);
    edta->setText(m.timea);
    const std::array<QComboBox*, 7> boxes = methodBoxes();
    for (int i = 0; i < 7; ++i) {
        boxes[i]->setCurrentText(m.method[i]);
    }
    const QString* counts[] = {&m.numsect, &m.numsect2};
    const QString* frequencies[] = {&m.freqsect, &m.freqsect2};
    const QString* prepared[] = {&m.aersurf, &m.aersurf2};
    for (int i = 0; i < 2; ++i) {
        cbnumsect[i]->setCurrentText(*counts[i]);
        cbfreq[i]->setCurrentText(*frequencies[i]);
        edaersurf[i]->setText(*prepared[i]);
    }
}

void AermetJobPage::storeInto(AermetJob& record) const
{
    AermetMetprepPathway& m = record.metprep;
    record.jobid.Frunfile = edrunfile->text();
    record.jobid.Frunmodel = cbmodel->currentText();
    record.jobid.Flocation = edlocation->text();
    m.start = metDateOf(*dtstart);
    m.end = metDateOf(*dtend);
    m.nwswndht = edwndht->text();
    m.thresh1min = edthresh->text();
    m.timeb = edtb->text();
    m.timea = edta->text();
    const std::array<QComboBox*, 7> boxes = methodBoxes();
    for (int i = 0; i < 7; ++i) {
        m.method[i] = boxes[i]->currentText();
    }
    QString* counts[] = {&m.numsect, &m.numsect2};
    QString* frequencies[] = {&m.freqsect, &m.freqsect2};
    QString* prepared[] = {&m.aersurf, &m.aersurf2};
    for (int i = 0; i < 2; ++i) {
        *counts[i] = cbnumsect[i]->currentText();
        *frequencies[i] = cbfreq[i]->currentText();
        *prepared[i] = edaersurf[i]->text();
    }
    m.model = record.jobid.Frunmodel;
}

void AermetJobPage::edrunfileExit()
{
    edrunfile->setText(fileText(typedRunFile(edrunfile->text())));
    // Messages name the job by the run file the page shows.
    job.jobid.Frunfile = edrunfile->text();
}

void AermetJobPage::openDefinition(const QString& caption)
{
    // The dialog keeps its grid in a file named for the job: the one typed on this page.
    job.jobid.Frunfile = edrunfile->text();
    OnsiteDefinitionDialog dialog(job, main.projectDir, this);
    dialog.setWindowTitle(caption);
    showModal(dialog);
}

void AermetJobPage::bsectordefClick(int set)
{
    const QString sectors = cbnumsect[set - 1]->currentText();
    const QString refusal = sectorDialogRefusal(job, set, false, sectors, {});
    if (!refusal.isEmpty()) {
        prompter().message(refusal);
        return;
    }
    *sectorSet(job, set).numsect = sectors;
    openDefinition(QString("Sector%1 Definition").arg(set));
}

void AermetJobPage::bcharClick(int set)
{
    const QString sectors = cbnumsect[set - 1]->currentText();
    const QString frequency = cbfreq[set - 1]->currentText();
    const QString refusal = sectorDialogRefusal(job, set, true, sectors, frequency);
    if (!refusal.isEmpty()) {
        prompter().message(refusal);
        return;
    }
    *sectorSet(job, set).numsect = sectors;
    *sectorSet(job, set).freqsect = frequency;
    openDefinition(QString("Site%1 Characteristics").arg(set));
}

void AermetJobPage::btaersurfClick(int set)
{
    chooseDataFile(*edaersurf[set - 1], main.projectDir, dataFileFilter("AERSURFACE files", aersurfaceFormats()),
                   "out");
}

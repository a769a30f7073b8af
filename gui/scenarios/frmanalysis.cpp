#include "frmanalysis.h"

#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "common/waitcursor.h"
#include "frmanalysis_core.h"
#include "runs/programrun.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmanalyze::Tfrmanalyze(const QString& projectDir, const QString& programDir, const QSqlRecord& run,
                         QWidget* owner)
    : QDialog(owner)
    , projectDir(projectDir)
    , programDir(programDir)
    , run(run)
{
    setWindowTitle("Analysis");
    auto* period = new QGridLayout;
    const QStringList heads = {"YYYY", "MM", "DD", "HH"};
    for (int c = 0; c < heads.size(); ++c) {
        period->addWidget(new QLabel(heads[c], this), 0, c + 1);
    }
    period->addWidget(new QLabel("From", this), 1, 0);
    period->addWidget(new QLabel("To", this), 2, 0);
    QLineEdit** edits[] = {&fstyy, &fstmm, &fstdd, &fsthh, &feyy, &femm, &fedd, &fehh};
    for (int i = 0; i < 8; ++i) {
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setMaxLength(i % 4 == 0 ? 4 : 2);
        period->addWidget(*edits[i], 1 + i / 4, 1 + i % 4);
    }
    cbavg = new QComboBox(this);
    cbavg->setEditable(true);
    cbavg->addItems({"", "1", "3", "8", "24"});
    cbreceptors = new QCheckBox("All", this);
    cbselreceptors = new QCheckBox("Selected", this);
    edreceptors = new QLineEdit(this);
    loc_x = new QLineEdit(this);
    loc_y = new QLineEdit(this);
    cbmethod = new QComboBox(this);
    cbmethod->addItems({"", "NEAREST", "INTERPOLATE"});
    cbcalculation = new QComboBox(this);
    cbcalculation->addItems({"Values", "Frequency"});
    edthreshold = new QLineEdit(this);
    edfile = new QLineEdit(this);
    brun = new QPushButton("Run Submit", this);
    bview = new QPushButton("View Log", this);
    output = new QPlainTextEdit(this);
    output->setReadOnly(true);
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* receptors = new QHBoxLayout;
    receptors->addWidget(cbreceptors);
    receptors->addWidget(new QLabel("Or", this));
    receptors->addWidget(cbselreceptors);
    receptors->addWidget(edreceptors);
    auto* form = new QFormLayout;
    form->addRow("Time period", period);
    form->addRow("Averaging", cbavg);
    form->addRow("Receptors", receptors);
    form->addRow("Specified Location X", loc_x);
    form->addRow("Specified Location Y", loc_y);
    form->addRow("Interpolation Method", cbmethod);
    form->addRow("Calculate", cbcalculation);
    form->addRow("Threshold", edthreshold);
    form->addRow("File", edfile);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(brun);
    buttons->addWidget(bview);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(output, 1);
    connect(brun, &QPushButton::clicked, this, &Tfrmanalyze::brunClick);
    connect(bview, &QPushButton::clicked, this, &Tfrmanalyze::viewClick);
    connect(cbreceptors, &QCheckBox::clicked, this, &Tfrmanalyze::cbreceptorsClick);
    connect(cbselreceptors, &QCheckBox::clicked, this, &Tfrmanalyze::cbselreceptorsClick);
}

AnalysisSpec Tfrmanalyze::ControlsToSpec() const
{
    AnalysisSpec spec;
    spec.startYear = fstyy->text();
    spec.startMonth = fstmm->text();
    spec.startDay = fstdd->text();
    spec.startHour = fsthh->text();
    spec.endYear = feyy->text();
    spec.endMonth = femm->text();
    spec.endDay = fedd->text();
    spec.endHour = fehh->text();
    spec.averaging = cbavg->currentText();
    spec.receptors = edreceptors->text().trimmed();
    spec.isSelected = cbselreceptors->isChecked();
    spec.locationX = loc_x->text().trimmed();
    spec.locationY = loc_y->text().trimmed();
    spec.method = cbmethod->currentText().trimmed();
    spec.calculation = cbcalculation->currentText().trimmed();
    spec.threshold = edthreshold->text().trimmed();
    return spec;
}

void Tfrmanalyze::addLog(const QString& text)
{
    output->appendPlainText(text);
}

void Tfrmanalyze::cbreceptorsClick()
{
    if (cbreceptors->isChecked()) {
        edreceptors->setText("ALL");
        cbselreceptors->setChecked(false);
    } else {
        edreceptors->clear();
        cbselreceptors->setChecked(true);
    }
}

void Tfrmanalyze::cbselreceptorsClick()
{
    if (cbselreceptors->isChecked()) {
        cbreceptors->setChecked(false);
        edreceptors->clear();
    }
}

void Tfrmanalyze::brunClick()
{
    output->clear();
    if (edfile->text().trimmed().isEmpty()) {
        edfile->setText("anltmp.cnt");
    }
    const QString baseFile = run.value("BASEFILE").toString();
    if (baseFile.trimmed().isEmpty() || !QFileInfo(nativePath(projectDir, baseFile)).isFile()) {
        addLog("\nBase File is not available");
        return;
    }
    const QString outputName = analysisOutputName(edfile->text());
    const AnalysisLines request = analysisControlLines(ControlsToSpec(), fileText(baseFile), outputName, run);
    if (!request.problem.isEmpty()) {
        addLog(request.problem);
        return;
    }
    const WriteResult written =
        writeTextFile(QDir(projectDir).filePath("sruns/anltmp.cnt"), request.lines, LineEnd::CrLf);
    if (!written.ok) {
        addLog("\n" + written.error);
        return;
    }
    if (!QFileInfo(QDir(programDir).filePath("Sievekit")).isFile()) {
        return;
    }
    const QString outputPath = QDir(projectDir).filePath(outputName);
    QFile::remove(outputPath);
    ProgramResult result;
    {
        WaitCursor busy;
        ProgramRun sievekit({programDir, "Sievekit", {}, projectDir, {}, 2, 1});
        result = sievekit.startAndWait();
    }
    if (result.end == ProgramEnd::LaunchFailed) {
        addLog("\n" + result.errorText + " Error launching Sievekit Procedure!");
    } else if (!result.isSuccess()) {
        addLog("\nProgram returned code " + QString::number(result.code));
    }
    QStringList lines;
    if (!QFileInfo(outputPath).isFile() || !readTextLines(outputPath, lines)) {
        addLog("\n\nThe output file does not exist!");
        return;
    }
    addLog("\nOutput File created: " + outputName);
    addLog(lines.join('\n'));
}

void Tfrmanalyze::viewClick()
{
    QStringList lines;
    if (!readTextLines(QDir(projectDir).filePath("analysis.log"), lines)) {
        addLog("\n\nLog file is not available");
        return;
    }
    output->clear();
    addLog(lines.join('\n'));
}

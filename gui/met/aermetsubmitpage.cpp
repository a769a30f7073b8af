#include "aermetsubmitpage.h"

#include "aermetwindow.h"
#include "common/textfilereader.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "common/waitcursor.h"
#include "meteorologypage_core.h"
#include "appstate/workingstate.h"
#include "aermetjobpage.h"
#include "aermetsubmitpage_core.h"
#include "aermetinputwriter.h"
#include "projectdb/textfileviewer.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"
#include "runs/modelprograms.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

QToolButton* requestButton(const QString& caption, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}

} // namespace

AermetSubmitPage::AermetSubmitPage(AermetWindow& window, const WorkingState& main, QWidget* owner)
    : QWidget(owner)
    , window(window)
    , main(main)
{
    setWindowTitle("Met Submit");
    bretrieve = requestButton("Retrieval Request", this);
    bmerge = requestButton("Merge Request", this);
    bmodel = requestButton("Model File Request", this);
    const auto item = [this](QToolButton* button, const QString& caption, void (AermetSubmitPage::*handler)()) {
        connect(button->menu()->addAction(caption), &QAction::triggered, this, handler);
    };
    item(bretrieve, "Prepare Submission", &AermetSubmitPage::prepareretsubmitClick);
    item(bretrieve, "Initiate Retrieval", &AermetSubmitPage::intitateretrievalClick);
    item(bmerge, "Prepare Submission", &AermetSubmitPage::preparemergesubmitClick);
    item(bmerge, "Perform Merge", &AermetSubmitPage::performmergeClick);
    item(bmodel, "Prepare Submission Stage 1 and 2", &AermetSubmitPage::preparemodelsubmitClick);
    item(bmodel, "Prepare Submission Stage 2", &AermetSubmitPage::prepaermodelstg2onlyClick);
    item(bmodel, "Produce Model Files", &AermetSubmitPage::producemodelfilesClick);
    item(bmodel, "View Surface File", &AermetSubmitPage::viewsurfacefileClick);
    item(bmodel, "Transfer Model Files", &AermetSubmitPage::transferfilesClick);

    JvLabel2 = new QLabel("Data Merge", this);
    output = new QPlainTextEdit(this);
    output->setReadOnly(true);
    output->setLineWrapMode(QPlainTextEdit::NoWrap);
    status = new QPlainTextEdit(this);
    status->setReadOnly(true);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Data Retrieval", this), 0, 0);
    layout->addWidget(bretrieve, 1, 0);
    layout->addWidget(JvLabel2, 0, 1);
    layout->addWidget(bmerge, 1, 1);
    layout->addWidget(new QLabel("Aermod Files", this), 0, 2);
    layout->addWidget(bmodel, 1, 2);
    layout->addWidget(output, 2, 0, 1, 3);
    layout->addWidget(new QLabel("Status", this), 3, 0);
    layout->addWidget(status, 4, 0, 1, 3);
    layout->setRowStretch(2, 3);
    layout->setRowStretch(4, 1);
}

void AermetSubmitPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void AermetSubmitPage::FormShow()
{
    window.updateStepMode();
    bmerge->setVisible(!window.job.singleStepMode);
    JvLabel2->setVisible(!window.job.singleStepMode);
}

QString AermetSubmitPage::jobInput() const
{
    return window.jobInputPath();
}

QString AermetSubmitPage::version() const
{
    return window.currentVersion();
}

void AermetSubmitPage::clearMemos()
{
    output->clear();
    status->clear();
}

void AermetSubmitPage::addStatus(const QString& line)
{
    status->appendPlainText(line);
}

void AermetSubmitPage::reportCreated(const QString& path, const QString& label)
{
    if (!QFileInfo(path).isFile()) {
        return;
    }
    addStatus(label + path);
    QStringList lines;
    readTextLines(path, lines);
    output->setPlainText(lines.join('\n'));
}

bool AermetSubmitPage::writeStageFile(int stage)
{
    const QString path = stageFilePath(jobInput(), MetStage(stage));
    QFile::remove(path);
    QStringList job;
    if (!readTextLines(jobInput(), job)) {
        addStatus("\nFile not found: " + jobInput());
        return false;
    }
    const StageLines cut = stageLines(job, MetStage(stage));
    if (!cut.missing.isEmpty()) {
        addStatus("\nThe input file has no " + cut.missing + " pathway: " + jobInput());
        return false;
    }
    const WriteResult written = writeTextFile(path, cut.lines, LineEnd::CrLf);
    if (!written.ok) {
        addStatus("\n" + written.error);
        return false;
    }
    return true;
}

void AermetSubmitPage::prepareretsubmitClick()
{
    clearMemos();
    // The pages are the job: every later stage is cut from the input written here.
    const MetInputResult written = window.writeJobInput(jobInput());
    if (!written.written) {
        reportNotWritten(written);
        return;
    }
    if (writeStageFile(int(MetStage::Retrieval))) {
        reportCreated(stageFilePath(jobInput(), MetStage::Retrieval), "File created :");
    }
}

void AermetSubmitPage::intitateretrievalClick()
{
    clearMemos();
    const bool syntaxOnly = prompter().confirm("Do you want to run the met processor for syntax check only?");
    const QString stageFile = stageFilePath(jobInput(), MetStage::Retrieval);
    QStringList lines;
    if (!readTextLines(stageFile, lines)) {
        addStatus("\nFile not found: " + stageFile);
        return;
    }
    applySyntaxCheck(lines, syntaxOnly);
    const WriteResult written = writeTextFile(stageFile, lines, LineEnd::CrLf);
    if (!written.ok) {
        addStatus("\n" + written.error);
        return;
    }
    // Both modes run the retrieval stage file: with the syntax check it runs nothing else.
    const bool isDone = runStage(stageFile, "AERMET retrieval has completed successfully",
                                 window.job.singleStepMode ? " Error launching aermet.exe!"
                                                           : " Error launching Hovard Procedure!");
    if (isDone && syntaxOnly) {
        addStatus("Syntax check only: no data were extracted.");
    }
}

void AermetSubmitPage::preparemergesubmitClick()
{
    clearMemos();
    if (writeStageFile(int(MetStage::Merge))) {
        reportCreated(stageFilePath(jobInput(), MetStage::Merge), "File created :");
    }
}

void AermetSubmitPage::performmergeClick()
{
    clearMemos();
    runStage(stageFilePath(jobInput(), MetStage::Merge), "AERMET merge has completed successfully",
             " Error launching Hovard Procedure!");
}

void AermetSubmitPage::preparemodelsubmitClick()
{
    clearMemos();
    QFile::remove(stageFilePath(jobInput(), MetStage::ModelFiles));
    if (!window.job.singleStepMode) {
        if (writeStageFile(int(MetStage::ModelFiles))) {
            reportCreated(stageFilePath(jobInput(), MetStage::ModelFiles), "File created : ");
        }
        return;
    }
    const MetInputResult written = window.writeJobInput(jobInput());
    if (!written.written) {
        reportNotWritten(written);
        return;
    }
    reportCreated(jobInput(), "File created : ");
}

void AermetSubmitPage::reportNotWritten(const MetInputResult& result)
{
    prompter().message(writeFailureText(jobInput(), result));
}

void AermetSubmitPage::prepaermodelstg2onlyClick()
{
    preparemodelsubmitClick();
}

void AermetSubmitPage::producemodelfilesClick()
{
    clearMemos();
    if (window.job.singleStepMode) {
        runStage(jobInput(), "AERMET model file preparation has completed successfully",
                 " Error launching AERMET Procedure!");
    } else {
        runStage(stageFilePath(jobInput(), MetStage::ModelFiles),
                 "AERMET model file preparation has completed successfully",
                 " Error launching Hovard Procedure!");
    }
}

bool AermetSubmitPage::runStage(const QString& input, const QString& successText, const QString& launchSuffix)
{
    const bool singleStep = window.job.singleStepMode;
    if (!singleStep) {
        const WriteResult written =
            writeTextFile(main.projectDir + "/aermet.cnt", aermetControlLines(input), LineEnd::CrLf);
        if (!written.ok) {
            addStatus("\n" + written.error);
            return false;
        }
    }
    const QString folder = modelProgramFolder(main);
    const std::optional<MetProgram> program = metProgramFor(folder, version(), singleStep, input);
    if (!program) {
        const QStringList names = singleStep ? QStringList{"aermet_" + version(), "aermet"}
                                             : QStringList{"Hovard_" + version()};
        prompter().message(programNotFoundMessage("AERMET", folder, names));
        return false;
    }
    return runProgram(*program, input, successText, launchSuffix);
}

bool AermetSubmitPage::runProgram(const MetProgram& program, const QString& input, const QString& successText,
                                  const QString& launchSuffix)
{
    QStringList inputLines;
    readTextLines(input, inputLines);
    const MetRunFiles files = metRunFiles(inputLines, main.projectDir);
    // A report left by an earlier run must not speak for this one.
    for (const QString& report : files.reports) {
        QFile::remove(report);
    }
    const WaitCursor busy;
    addStatus("\nAERMET process has been started");
    ProgramStart start;
    start.programDir = QFileInfo(program.program).path();
    start.programName = QFileInfo(program.program).fileName();
    start.arguments = program.arguments;
    start.workingFolder = main.projectDir;
    const QDateTime started = QDateTime::currentDateTime();
    ProgramRun run(start);
    const ProgramResult result = run.startAndWait();
    const ProgramVerdict verdict = metRunVerdict(result, files, started);
    for (const QString& line : metRunStatusLines(result, verdict, successText, launchSuffix)) {
        addStatus(line);
    }
    return verdict.isSuccess;
}

QString AermetSubmitPage::modelFile(const QString& extension) const
{
    const QString& runFile = window.job.jobid.Frunfile;
    const QString found = existingModelFile(main.projectDir, runFile, extension);
    if (!found.isEmpty()) {
        return found;
    }
    return main.projectDir + "/mruns/" + QFileInfo(modelFilePath(main.projectDir, runFile, extension)).fileName();
}

void AermetSubmitPage::viewsurfacefileClick()
{
    const QString surface = modelFile(".sfc");
    if (!QFileInfo(surface).isFile()) {
        return;
    }
    TextFileViewer viewer(surface, "aermet", this);
    viewer.setWindowTitle("AERMOD Surface Met File");
    showModal(viewer);
}

void AermetSubmitPage::transferfilesClick()
{
    clearMemos();
    const QString surface = modelFile(".sfc");
    if (!prompter().confirm("Do you want to transfer the surface and profile files \n to another directory?")) {
        return;
    }
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Save;
    request.directory = main.projectDir + "/met/" + QFileInfo(surface).fileName();
    request.filter = "Surface met Files (*.sfc)";
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen) {
        return;
    }
    const QString target = QFileInfo(*chosen).path() + "/" + QFileInfo(surface).fileName();
    if (QFileInfo(target) == QFileInfo(surface)) {
        addStatus("The model files are in " + QFileInfo(target).path() + " already.");
        return;
    }
    if (QFileInfo::exists(target)
        && !prompter().confirmDestructive("Files already exist. Overwrite the files?")) {
        return;
    }
    for (const char* extension : {".sfc", ".pfl"}) {
        const MetFileCopy copy{ChangeFileExt(surface, extension), ChangeFileExt(target, extension)};
        if (!copyMetFile(copy)) {
            prompter().message("Could not copy " + copy.from + " to " + copy.to, Prompter::Icon::Error);
            return;
        }
    }
    addStatus("Files transferred to new location: " + target + ",  " + ChangeFileExt(target, ".pfl"));
}

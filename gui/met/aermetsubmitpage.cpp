#include "aermetsubmitpage.h"

#include "aermetwindow.h"
#include "common/filechanges.h"
#include "common/textfilereader.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "common/waitcursor.h"
#include "meteorologypage_core.h"
#include "appstate/workingstate.h"
#include "aermetjobinput.h"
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
    removeFile(path);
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

bool AermetSubmitPage::inputReady()
{
    QStringList written;
    if (!window.ensureJobInput(&written)) {
        return false;
    }
    for (const QString& path : written) {
        addStatus("File created : " + path);
    }
    return true;
}

void AermetSubmitPage::prepareretsubmitClick()
{
    clearMemos();
    // The pages are the job: every stage is cut from the input file as they make it.
    if (!inputReady()) {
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
    // The stage runs what the pages show: cut again from the input file as they make it.
    if (!inputReady() || !writeStageFile(int(MetStage::Retrieval))) {
        return;
    }
    QStringList lines;
    readTextLines(stageFile, lines);
    applySyntaxCheck(lines, syntaxOnly);
    const WriteResult written = writeTextFile(stageFile, lines, LineEnd::CrLf);
    if (!written.ok) {
        addStatus("\n" + written.error);
        return;
    }
    // Both modes run the retrieval stage file: with the syntax check it runs nothing else.
    const bool isDone = runStages({stageFile}, "AERMET retrieval has completed successfully",
                                  window.job.singleStepMode ? " Error launching aermet.exe!"
                                                            : " Error launching Hovard Procedure!");
    if (isDone && syntaxOnly) {
        addStatus("Syntax check only: no data were extracted.");
    }
}

void AermetSubmitPage::preparemergesubmitClick()
{
    clearMemos();
    if (inputReady() && writeStageFile(int(MetStage::Merge))) {
        reportCreated(stageFilePath(jobInput(), MetStage::Merge), "File created :");
    }
}

void AermetSubmitPage::performmergeClick()
{
    clearMemos();
    if (inputReady() && writeStageFile(int(MetStage::Merge))) {
        runStages({stageFilePath(jobInput(), MetStage::Merge)}, "AERMET merge has completed successfully",
                  " Error launching Hovard Procedure!");
    }
}

bool AermetSubmitPage::runsInputFiles() const
{
    return window.job.singleStepMode || window.jobInputPaths().size() > 1;
}

void AermetSubmitPage::preparemodelsubmitClick()
{
    clearMemos();
    removeFile(stageFilePath(jobInput(), MetStage::ModelFiles));
    QStringList written;
    if (!window.ensureJobInput(&written)) {
        return;
    }
    if (!runsInputFiles()) {
        for (const QString& path : written) {
            addStatus("File created : " + path);
        }
        if (writeStageFile(int(MetStage::ModelFiles))) {
            reportCreated(stageFilePath(jobInput(), MetStage::ModelFiles), "File created : ");
        }
        return;
    }
    // The files AERMET runs: as written now, or as they are when the pages left them so.
    QStringList shown;
    for (const QString& path : window.jobInputPaths()) {
        addStatus((written.contains(path) ? "File created : " : "Used as it is : ") + path);
        QStringList lines;
        readTextLines(path, lines);
        shown << lines.join('\n');
    }
    output->setPlainText(shown.join("\n\n"));
}

void AermetSubmitPage::prepaermodelstg2onlyClick()
{
    preparemodelsubmitClick();
}

void AermetSubmitPage::producemodelfilesClick()
{
    clearMemos();
    if (!inputReady()) {
        return;
    }
    if (runsInputFiles()) {
        runStages(window.jobInputPaths(), "AERMET model file preparation has completed successfully",
                  " Error launching AERMET Procedure!");
    } else if (writeStageFile(int(MetStage::ModelFiles))) {
        runStages({stageFilePath(jobInput(), MetStage::ModelFiles)},
                  "AERMET model file preparation has completed successfully", " Error launching Hovard Procedure!");
    }
}

bool AermetSubmitPage::runStages(const QStringList& inputs, const QString& successText, const QString& launchSuffix)
{
    for (int i = 0; i < inputs.size(); ++i) {
        const bool isLast = i + 1 == inputs.size();
        if (inputs.size() > 1) {
            addStatus(QString("\nStage %1 of %2: %3").arg(i + 1).arg(inputs.size()).arg(inputs[i]));
        }
        const QString done = isLast ? successText : QString("Stage %1 has completed successfully").arg(i + 1);
        if (!runStage(inputs[i], done, launchSuffix)) {
            return false;
        }
    }
    return true;
}

bool AermetSubmitPage::runStage(const QString& input, const QString& successText, const QString& launchSuffix)
{
    const bool singleStep = window.job.singleStepMode;
    const QString folder = jobWorkingFolder(window.job, main.projectDir);
    if (!singleStep) {
        const WriteResult written = writeTextFile(folder + "/aermet.cnt", aermetControlLines(input), LineEnd::CrLf);
        if (!written.ok) {
            addStatus("\n" + written.error);
            return false;
        }
    }
    const QString programs = modelProgramFolder(main);
    const std::optional<MetProgram> program = metProgramFor(programs, version(), singleStep, input);
    if (!program) {
        const QStringList names = singleStep ? QStringList{"aermet_" + version(), "aermet"}
                                             : QStringList{"Hovard_" + version()};
        prompter().message(programNotFoundMessage("AERMET", programs, names));
        return false;
    }
    return runProgram(*program, input, folder, successText, launchSuffix);
}

bool AermetSubmitPage::runProgram(const MetProgram& program, const QString& input, const QString& folder,
                                  const QString& successText, const QString& launchSuffix)
{
    QStringList inputLines;
    readTextLines(input, inputLines);
    const MetRunFiles files = metRunFiles(inputLines, folder);
    // A report left by an earlier run must not speak for this one.
    if (const WriteResult removed = removeFiles(files.reports); !removed.ok) {
        addStatus("\n" + removed.error);
        return false;
    }
    ModelFileGuard modelFiles(files);
    if (!modelFiles.error().isEmpty()) {
        addStatus("\n" + modelFiles.error());
        return false;
    }
    const WaitCursor busy;
    addStatus("\nAERMET process has been started");
    ProgramStart start;
    start.programDir = QFileInfo(program.program).path();
    start.programName = QFileInfo(program.program).fileName();
    start.arguments = program.arguments;
    start.workingFolder = folder;
    const QDateTime started = QDateTime::currentDateTime();
    ProgramRun run(start);
    const ProgramResult result = run.startAndWait();
    const ProgramVerdict verdict = metRunVerdict(result, files, started);
    for (const QString& line : metRunStatusLines(result, verdict, successText, launchSuffix)) {
        addStatus(line);
    }
    if (verdict.isSuccess) {
        modelFiles.keep();
    }
    return verdict.isSuccess;
}

QString AermetSubmitPage::modelFile(const QString& extension) const
{
    return jobModelFile(window.job, main.projectDir, extension);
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
    // Each file keeps its name: a job of others names its profile file as it likes.
    const QString profile = modelFile(".pfl");
    const QString profileTarget = QFileInfo(target).path() + "/" + QFileInfo(profile).fileName();
    if (const QStringList present = presentFiles(main.projectDir, {target, profileTarget});
        !present.isEmpty()
        && !prompter().confirmDestructive("Files already exist: " + present.join(", ")
                                          + ". Overwrite the files?\nYes copies the job's model files over "
                                            "them; No keeps them and transfers nothing.")) {
        return;
    }
    for (const MetFileCopy& copy : {MetFileCopy{surface, target}, MetFileCopy{profile, profileTarget}}) {
        if (!copyMetFile(copy)) {
            prompter().message("Could not copy " + copy.from + " to " + copy.to, Prompter::Icon::Error);
            return;
        }
    }
    addStatus("Files transferred to new location: " + target + ",  " + profileTarget);
}

#include "newrundialog.h"

#include "projectdb/ruledfield.h"

#include "newrundialog_core.h"

#include "common/modal.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "projectdb/runbase.h"
#include "runlifecycle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// plant.plant ID is a 12-character column.

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet("color: navy; font-weight: bold;");
    return label;
}

} // namespace

NewRunDialog::NewRunDialog(RunBase& runbase, NewRunChoice& choice, const QString& projectDir,
                           QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , choice(choice)
    , projectDir(projectDir)
{
    setWindowTitle("Run file To Create");
    resize(329, 409);
    setStyleSheet("QDialog { background: white; }");
    EntryField = new QLineEdit(this);
    cbcopyrun = new QCheckBox("Copy data from the currently selected Run", this);
    cbread = new QCheckBox("Read Data from an existing Input File", this);
    cbxPlant = new QComboBox(this);
    cbxPlant->setEditable(true);
    takeRule(EntryField, "run.NAME");
    takeRule(cbxPlant, "plant.ID");
    OKbutton = new QPushButton("OK", this);
    OKbutton->setDefault(true);
    Cancelbutton = new QPushButton("Cancel", this);
    connect(cbcopyrun, &QCheckBox::clicked, this, &NewRunDialog::cbcopyrunClick);
    connect(cbread, &QCheckBox::clicked, this, &NewRunDialog::cbreadClick);
    connect(OKbutton, &QPushButton::clicked, this, &NewRunDialog::OKbuttonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &NewRunDialog::CancelbuttonClick);
    // Only the close box leaves the dialog with no answer.
    escapeClicks(*this, *Cancelbutton);

    auto* plant = new QHBoxLayout;
    plant->addWidget(new QLabel("Plant Name", this));
    plant->addWidget(cbxPlant, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKbutton);
    buttons->addWidget(Cancelbutton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading("Enter a File Name for the new Run (e.g. test.inp)", this));
    layout->addWidget(EntryField);
    layout->addWidget(heading("You can also start by using data from an existing run", this));
    layout->addWidget(cbcopyrun);
    layout->addWidget(heading("or a verified model input file", this));
    layout->addWidget(cbread);
    layout->addStretch();
    layout->addLayout(plant);
    layout->addLayout(buttons);
}

// Once per showing: the message boxes of OK must not undo the choices made.
void NewRunDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        FormActivate();
        // Typing replaces the prompt the command put there.
        EntryField->selectAll();
    }
}

void NewRunDialog::FormActivate()
{
    choice.copyRun = false;
    choice.inputFileName.clear();
    choice.runFileName.clear();
    // The box starts empty: a listed plant shown in it would take the typed name after it.
    cbxPlant->clear();
    cbxPlant->addItems(plantIds(runbase));
    cbxPlant->setCurrentIndex(-1);
    cbxPlant->clearEditText();
}

void NewRunDialog::cbcopyrunClick()
{
    if (cbcopyrun->isChecked()) {
        cbread->setChecked(false);
    }
}

void NewRunDialog::cbreadClick()
{
    if (!cbread->isChecked()) {
        return;
    }
    cbcopyrun->setChecked(false);
    Prompter::FileRequest request;
    request.filter = "Input Files (*.inp)";
    request.directory = projectDir + "/runs";
    if (const std::optional<QString> file = prompter().chooseFile(request)) {
        choice.inputFileName = *file;
    }
}

void NewRunDialog::OKbuttonClick()
{
    choice.copyRun = cbcopyrun->isChecked();
    // A file chosen and then unticked is not read.
    if (!cbread->isChecked()) {
        choice.inputFileName.clear();
    }
    if (!isRunNameTyped(EntryField->text())) {
        prompter().message("You must specify a run name");
        return;
    }
    if (choice.modelVersion.isEmpty()) {
        choice.modelVersion = "A18081";
    }
    const QString plant = cbxPlant->currentText();
    if (plant.isEmpty()) {
        prompter().message("Plant Name (up to 12 characters) must be selected or a new one entered!");
        return;
    }
    // A name that cannot be the new run's is refused here, where the text typed stays to be
    // mended.
    const QString runFileName = dialogRunFileName(EntryField->text());
    const std::optional<QString> runFile = placeRunFile(runFileName, projectDir);
    bool isInUse = false;
    if (!runFile) {
        tellRefusal(EntryField, "You specified an invalid run name");
        return;
    }
    if (runFileInUse(runbase.database(), *runFile, isInUse).isEmpty() && isInUse) {
        tellRefusal(EntryField, "This run name exists! Select another name.");
        return;
    }
    // Set only now: a refused OK followed by the close box must leave no run name behind.
    choice.runFileName = runFileName;
    choice.plantId = plant;
    accept();
}

void NewRunDialog::CancelbuttonClick()
{
    choice.runFileName = "Cancelled";
    choice.inputFileName.clear();
    reject();
}

#include "settingsdialog.h"

#include "projectdb/ruledfield.h"

#include "settingsdialog_core.h"

#include "appstate/inifile.h"
#include "appstate/modelversion.h"
#include "appstate/workingstate.h"
#include "common/fieldguard.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "runs/modelprograms.h"

#include <QDir>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

SettingsDialog::SettingsDialog(WorkingState& state, QWidget* owner, const QString& currentModel)
    : QDialog(owner)
    , state(state)
    , currentModel(currentModel)
{
    setWindowTitle("Settings");
    setFieldPlace(this, "Settings", {});
    edDatabasedir = new QLineEdit(this);
    edRunbaseRoot = new QLineEdit(this);
    edModelVersion = new QComboBox(this);
    edModelVersion->setEditable(true);
    cbyes = new QCheckBox("Yes", this);
    edMaxProcs = new QLineEdit(this);
    edeisbase = new QLineEdit(this);
    edModelDir = new QLineEdit(this);
    edModelDir->setPlaceholderText(QDir::toNativeSeparators(state.programDir));
    takeRule(edDatabasedir, "settings.DATABASEDIR");
    takeRule(edRunbaseRoot, "settings.RUNBASEROOT");
    takeRule(edModelVersion, "settings.DFLTMODELVERSION");
    takeRule(edMaxProcs, "settings.MAXPROCESSORS");
    takeRule(edeisbase, "settings.EISDBDIR");
    takeRule(edModelDir, "settings.MODELDIR");
    bModelDir = new QPushButton("Browse...", this);
    labModelDir = new QLabel(this);
    labModelDir->setWordWrap(true);
    labModelDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bSave = new QPushButton("Save", this);
    bCancel = new QPushButton("Cancel", this);
    bSave->setDefault(true);

    auto* form = new QFormLayout(this);
    form->addRow("Data Base Directory", edDatabasedir);
    form->addRow("Runbase Root Directory", edRunbaseRoot);
    form->addRow("Model Version to Use as Default", edModelVersion);
    form->addRow("Draw plots in Brevolan", cbyes);
    form->addRow("Maximum Number of Processors to Use", edMaxProcs);
    form->addRow("EIS Data Base File", edeisbase);
    auto* modelFolder = new QHBoxLayout;
    modelFolder->addWidget(edModelDir, 1);
    modelFolder->addWidget(bModelDir);
    form->addRow(kModelProgramDirCaption, modelFolder);
    form->addRow(labModelDir);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bSave);
    buttons->addWidget(bCancel);
    form->addRow(buttons);
    setMinimumWidth(560);

    connect(bSave, &QPushButton::clicked, this, &SettingsDialog::bSaveClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bModelDir, &QPushButton::clicked, this, &SettingsDialog::bModelDirClick);
    connect(edModelDir, &QLineEdit::textChanged, this, &SettingsDialog::showModelFolder);
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per showing: a window shown again after being minimised keeps its edits.
    if (!event->spontaneous()) {
        FormActivate();
    }
}

void SettingsDialog::FormActivate()
{
    const PreferenceEdits current = currentPreferences(state);
    edRunbaseRoot->setText(current.runBaseRoot);
    edDatabasedir->setText(current.databaseDir);
    edModelVersion->clear();
    edModelVersion->addItems(modelChoices(current.modelVersion));
    edModelVersion->setCurrentText(current.modelVersion);
    edMaxProcs->setText(current.maxProcessors);
    cbyes->setChecked(current.surferAvailable);
    edeisbase->setText(current.eisDatabaseDir);
    edModelDir->setText(current.modelProgramDir);
    showModelFolder();
}

void SettingsDialog::showModelFolder()
{
    labModelDir->setText(modelFolderReport(state, edModelDir->text(), currentModel));
    // The report's lines wrap: the dialog grows to show them whole.
    adjustSize();
}

void SettingsDialog::bModelDirClick()
{
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Directory;
    request.caption = "The folder of the model programs";
    request.directory = modelProgramFolder(state);
    if (const std::optional<QString> folder = prompter().chooseFile(request)) {
        edModelDir->setText(*folder);
    }
}

void SettingsDialog::bSaveClick()
{
    // A value refused keeps the dialog open with every edit in it.
    if (!commitTypedTexts(this)) {
        return;
    }
    const PreferenceEdits edits{edDatabasedir->text(), edRunbaseRoot->text(),
                                edModelVersion->currentText(), edeisbase->text(),
                                edMaxProcs->text(),     cbyes->isChecked(),
                                edModelDir->text()};
    IniFile file;
    const QString failure =
        file.load(settingsFilePath(state)) ? savePreferenceEdits(state, file, edits) : file.error();
    if (!failure.isEmpty()) {
        prompter().message("Could not save the settings! " + failure, Prompter::Icon::Error);
    }
    accept();
}

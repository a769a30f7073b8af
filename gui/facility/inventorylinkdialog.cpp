/*
 * Collects a database file, a scenario and a use for an inventory import and leaves them as texts
 * in the dialog's public fields, where the caller finds them once the dialog has closed. Browse
 * writes the file field at once, OK takes what is still missing from the widgets and accepts, and
 * Cancel empties the fields and rejects. Nothing here opens the chosen file or looks the scenario
 * up.
 */
#include "inventorylinkdialog.h"

#include "projectdb/ruledfield.h"

#include "common/prompter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InventoryLinkDialog::InventoryLinkDialog(const QString& databaseDir, QWidget* owner)
    : QDialog(owner)
    , databaseDir(databaseDir)
{
    setWindowTitle("Enter Link Data");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    edeisbase = new QLineEdit(this);
    bopeneis = new QPushButton("Browse", this);
    edscenario = new QLineEdit(this);
    cbtype = new QComboBox(this);
    // Another use than the two listed can be typed; OKClick therefore reads the text of the box
    // and not an index.
    cbtype->setEditable(true);
    cbtype->addItems({"permit", "actual"});
    takeRule(edeisbase, "inventory.FILE");
    takeRule(edscenario, "inventory.SCENARIO");
    takeRule(cbtype, "inventory.USE");
    OK = new QPushButton("OK", this);
    Cancel = new QPushButton("Cancel", this);

    auto* file = new QHBoxLayout;
    file->addWidget(edeisbase, 1);
    file->addWidget(bopeneis);
    auto* form = new QFormLayout;
    form->addRow("EIS DB File", file);
    form->addRow("EIS Scenario", edscenario);
    form->addRow("Scenario Use", cbtype);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(460, 160);

    // Enter in the edits moves on instead of closing the dialog.
    connect(edeisbase, &QLineEdit::returnPressed, this, [this] { edscenario->setFocus(); });
    connect(edscenario, &QLineEdit::returnPressed, this, [this] { cbtype->setFocus(); });
    connect(bopeneis, &QPushButton::clicked, this, &InventoryLinkDialog::bopeneisClick);
    connect(OK, &QPushButton::clicked, this, &InventoryLinkDialog::OKClick);
    connect(Cancel, &QPushButton::clicked, this, &InventoryLinkDialog::CancelClick);
}

void InventoryLinkDialog::bopeneisClick()
{
    Prompter::FileRequest request;
    request.caption = "Please select the EIS DB file";
    request.directory = databaseDir;
    request.filter = "Hourly Files (*.s3db)";
    request.defaultSuffix = "s3db";
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen) {
        prompter().message("No file selected");
        return;
    }
    // Made absolute so that the path keeps its meaning whatever the current directory is when the
    // file is opened.
    eisFile = QFileInfo(*chosen).absoluteFilePath();
    edeisbase->setText(eisFile);
}

void InventoryLinkDialog::OKClick()
{
    if (eisFile.isEmpty()) {
        eisFile = edeisbase->text();
    }
    if (scenarioUse.isEmpty()) {
        scenarioUse = cbtype->currentText();
    }
    if (scenario.isEmpty()) {
        scenario = edscenario->text();
    }
    accept();
}

void InventoryLinkDialog::CancelClick()
{
    // A file chosen with Browse is already in eisFile at this point, so leaving the dialog without
    // clearing would hand a cancelled choice to the caller.
    scenario.clear();
    scenarioUse.clear();
    eisFile.clear();
    reject();
}

/*
 * The dialog offers the choices in an editable list beside an emission field, and copies both into
 * its results only when OK accepts them. OK without a source shows a message and keeps the dialog
 * open.
 */
#include "sourcepicker.h"

#include "common/prompter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SourcePicker::SourcePicker(const QStringList& choices, QWidget* owner) : QDialog(owner)
{
    setWindowTitle("Enter Source Name");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbSource = new QComboBox(this);
    cbSource->setEditable(true);
    cbSource->addItems(choices);
    // Adding items to an empty box selects the first one; clearing that makes the user choose, and
    // lets OK notice when nothing was chosen.
    cbSource->setCurrentIndex(-1);
    edemiss = new QLineEdit(this);
    edemiss->setMaxLength(12);
    form->addRow("Source ID", cbSource);
    form->addRow("Emission (g/s)", edemiss);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &SourcePicker::OKClick);
    connect(cancel, &QPushButton::clicked, this, &SourcePicker::CancelClick);
    setTabOrder(edemiss, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, cbSource);
}

void SourcePicker::OKClick()
{
    // The box is editable, so typed text that matches none of the choices is accepted too.
    if (cbSource->currentText().isEmpty()) {
        prompter().message("No source has been selected");
        return;
    }
    sourceLine = cbSource->currentText();
    emission = edemiss->text();
    accept();
}

void SourcePicker::CancelClick()
{
    // Drops the line an earlier OK on the same dialog may have left.
    sourceLine.clear();
    reject();
}

/*
 * Asks for the name and group of a new source and whether to copy the selected one, and hands the
 * answers back through references the opener owns, which must outlive the dialog. The constructor
 * empties the name and only an OK that passes its checks fills it, so an empty name after closing
 * means that no source is to be added. Enter walks through the inputs in the tab order set by the
 * constructor.
 */
#include "newsourcedialog.h"

#include "sourcepage_core.h"

#include "common/fieldguard.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/ruledfield.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

NewSourceDialog::NewSourceDialog(const QString& runId, std::function<bool(const QString&)> isTaken,
                                 QString& newSourceId, QString& newSourceGroup, bool& copyFromCurrent,
                                 QWidget* owner)
    : QDialog(owner), isTaken(std::move(isTaken)), newSourceId(newSourceId), newSourceGroup(newSourceGroup),
      copyFromCurrent(copyFromCurrent)
{
    setWindowTitle("Enter Source Name");
    // Its refusals are of the source being added, not of the one the page has selected.
    setFieldPlace(this, "Enter Source Name", [run = runId.trimmed()] {
        return run.isEmpty() ? QString("new source") : "run " + run + ", new source";
    });
    newSourceId.clear();
    srcname = new QLineEdit(this);
    takeRule(srcname, "source.SRCID", [](const QString& typed) {
        // Refused where typed only for what a name holds; an empty name is asked for at OK.
        QString name = typed;
        return typed.isEmpty() ? QString() : sourceNameProblem(name);
    });
    groupname = new QLineEdit(this);
    takeRule(groupname, "source.SRCGRP");
    bsrccopy = new QCheckBox("Copy Data From Currently Selected Source", this);
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    connect(ok, &QPushButton::clicked, this, &NewSourceDialog::OKClick);
    connect(cancel, &QPushButton::clicked, this, &NewSourceDialog::CancelClick);
    // The buttons are left out, so Enter keeps its usual effect on them.
    for (QWidget* input : std::initializer_list<QWidget*>{srcname, groupname, bsrccopy}) {
        input->installEventFilter(this);
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Source", this), 0, 0);
    layout->addWidget(srcname, 0, 1);
    layout->addWidget(new QLabel("Group", this), 1, 0);
    layout->addWidget(groupname, 1, 1);
    layout->addWidget(bsrccopy, 2, 0, 1, 2);
    layout->addWidget(ok, 3, 0);
    layout->addWidget(cancel, 3, 1);
    setTabOrder(srcname, groupname);
    setTabOrder(groupname, bsrccopy);
    setTabOrder(bsrccopy, ok);
    setTabOrder(ok, cancel);
}

void NewSourceDialog::OKClick()
{
    newSourceId.clear();
    QString name = srcname->text();
    // sourceNameProblem works on name itself, so the field, isTaken and the opener all get the
    // form it leaves, which can differ from what was typed. It has to run before those uses.
    const QString problem = sourceNameProblem(name);
    if (!name.isEmpty()) {
        srcname->setText(name);
    }
    if (!problem.isEmpty()) {
        prompter().message(problem);
        return;
    }
    // Refused here, so the name typed stays to be mended.
    if (isTaken(name)) {
        tellRefusal(srcname, "This source name exists! Select another name.");
        return;
    }
    newSourceId = name;
    // The group is only trimmed and may be empty; group and copy choice are written together with
    // the name, never after a refusal.
    newSourceGroup = groupname->text().trimmed();
    copyFromCurrent = bsrccopy->isChecked();
    accept();
}

void NewSourceDialog::CancelClick()
{
    newSourceId.clear();
    reject();
}

// Enter in one of the inputs moves on to the next control rather than closing the dialog.
bool NewSourceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Three presses from the name lead over group and copy box to OK. Returning true keeps
            // the key from QDialog, which would click its default button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Lays out the form for picking or naming a run base and keeps OK in step with its two name
 * fields. OK hands both texts to chooseRunBase, which checks, creates and connects through the
 * shared RunBase and WorkingState. Only a Close outcome from there accepts the dialog; otherwise
 * the form stays up for another try.
 */
#include "runbaseselectiondialog.h"

#include "runbaseselectiondialog_core.h"
#include "ruledfield.h"

#include "appstate/workingstate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RunBaseSelectionDialog::RunBaseSelectionDialog(RunBase& runbase, WorkingState& state, QWidget* owner)
    : QDialog(owner)
    , runbase(runbase)
    , state(state)
{
    setWindowTitle("Runbase Selection");
    auto* group = new QGroupBox("Select Runbase", this);
    cbxDatabase = new QComboBox(group);
    cbxDatabase->setEditable(true);
    cbxDatabase->addItems(FillRunBaseList(state.databaseDir));
    // Filling the list selects its first entry; -1 undoes that, so no run base counts as chosen
    // until the user picks or types one.
    cbxDatabase->setCurrentIndex(-1);
    edName = new QLineEdit(group);
    btOK = new QPushButton("OK", this);
    btOK->setToolTip("Use the selected Plant Database");
    btOK->setEnabled(false);
    btOK->setDefault(true);
    btQuit = new QPushButton("Quit", this);
    btQuit->setToolTip("Exit Login Procedure");
    btQuit->setFocusPolicy(Qt::ClickFocus);

    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Choose Existing Runbase:", group), 0, 0, 1, 2);
    grid->addWidget(new QLabel("Select Name", group), 1, 0);
    grid->addWidget(cbxDatabase, 1, 1);
    grid->addWidget(new QLabel("OR", group), 2, 0, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel("Create New Runbase:", group), 3, 0, 1, 2);
    grid->addWidget(new QLabel("Runbase Name", group), 4, 0);
    grid->addWidget(edName, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btQuit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // A name becomes a file and a folder: what cannot be one is refused where it is typed.
    takeRule(cbxDatabase, "runbase.NAME", runBaseNameProblem);
    takeRule(edName, "runbase.NAME", runBaseNameProblem);
    connect(btOK, &QPushButton::clicked, this, &RunBaseSelectionDialog::btOKClick);
    connect(btQuit, &QPushButton::clicked, this, &RunBaseSelectionDialog::btQuitClick);
    connect(cbxDatabase->lineEdit(), &QLineEdit::editingFinished, this,
            &RunBaseSelectionDialog::cbxDatabaseExit);
    // A name picked from the list leaves no editing to finish; it enables OK all the same.
    connect(cbxDatabase, &QComboBox::currentTextChanged, this, &RunBaseSelectionDialog::cbxDatabaseExit);
    connect(edName, &QLineEdit::textChanged, this, &RunBaseSelectionDialog::edNameChange);
}

void RunBaseSelectionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // OK is enabled at each showing, even with both fields empty; chooseRunBase then answers with
    // a message and the dialog stays open.
    btOK->setEnabled(true);
}

int RunBaseSelectionDialog::ConnectRunBase(const QString& name)
{
    // The leading :: is needed, since the member of the same name hides the free function here.
    return ::ConnectRunBase(runbase, state.databaseDir, name);
}

void RunBaseSelectionDialog::btOKClick()
{
    if (chooseRunBase(runbase, state, cbxDatabase->currentText(), edName->text())
        == LoginOutcome::Close) {
        accept();
    }
}

void RunBaseSelectionDialog::btQuitClick()
{
    // Tells Quit apart from Escape, which also rejects the dialog but leaves this false.
    quitPressed = true;
    reject();
}

void RunBaseSelectionDialog::cbxDatabaseExit()
{
    btOK->setEnabled(!cbxDatabase->currentText().isEmpty() || !edName->text().isEmpty());
}

void RunBaseSelectionDialog::edNameChange()
{
    // Every edit of the new name, even a deletion, drops the chosen one. Picking from the list
    // does not clear this field, so both can be filled; chooseRunBase then uses the typed name.
    cbxDatabase->setEditText({});
    btOK->setEnabled(!edName->text().isEmpty());
}

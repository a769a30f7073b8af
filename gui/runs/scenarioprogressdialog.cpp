/*
 * Builds the progress window and holds it open until its run is over. Whether btClose is enabled
 * is the one state that both closeEvent and reject go by, so enabling the button opens every way
 * out at once.
 */
#include "scenarioprogressdialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

ScenarioProgressDialog::ScenarioProgressDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowStaysOnTopHint)
{
    setWindowTitle("Progress");
    setFixedSize(513, 168);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    lbTitle = new QLabel("Title", this);
    lbTitle->setGeometry(24, 19, 465, 20);
    lbTitle->setAlignment(Qt::AlignCenter);
    pbrProgress = new QProgressBar(this);
    pbrProgress->setGeometry(25, 52, 464, 29);
    pbrProgress->setRange(0, 100);
    lbStatus = new QLabel("Status", this);
    lbStatus->setGeometry(24, 97, 465, 20);
    lbStatus->setAlignment(Qt::AlignCenter);
    btClose = new QPushButton("Close", this);
    btClose->setGeometry(432, 125, 60, 29);
    btClose->setEnabled(false);
    connect(btClose, &QPushButton::clicked, this, &ScenarioProgressDialog::btCloseClick);
}

void ScenarioProgressDialog::btCloseClick()
{
    // Hiding keeps the object, so scenarioProgressDialog still points to it until its owner
    // deletes it.
    hide();
}

void ScenarioProgressDialog::closeEvent(QCloseEvent* event)
{
    if (!btClose->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ScenarioProgressDialog::reject()
{
    // Escape comes here without a close event first, so the test of closeEvent has to be repeated.
    if (btClose->isEnabled()) {
        QDialog::reject();
    }
}

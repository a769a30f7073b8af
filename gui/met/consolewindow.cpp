/*
 * Runs one console program behind a dialog, with pipes standing in for its screen and keyboard.
 * Showing the window queues the start; output is inserted into the text box as it arrives, and
 * each entered line goes to the program's input. The process signals end the dialog: finish
 * accepts it, and a failed start rejects it. Both fill in ending first, which the caller reads as
 * the outcome.
 */
#include "consolewindow.h"

#include "common/childprocess.h"
#include "common/prompter.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

ConsoleWindow::ConsoleWindow(const QString& title, const QString& program, const QString& workingFolder,
                             QWidget* owner)
    : QDialog(owner)
    , program(program)
{
    setWindowTitle(title);
    resize(640, 480);
    output = new QPlainTextEdit(this);
    output->setReadOnly(true);
    output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    output->setStyleSheet("QPlainTextEdit { background: white; color: black; }");
    input = new QLineEdit(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(output);
    layout->addWidget(input);

    process = new ChildProcess(this);
    process->setWorkingDirectory(workingFolder);
    // Error output joins standard output, so showOutput receives both through one signal.
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::readyReadStandardOutput, this, &ConsoleWindow::showOutput);
    connect(process, &QProcess::finished, this, &ConsoleWindow::finish);
    connect(process, &QProcess::errorOccurred, this, &ConsoleWindow::fail);
    connect(input, &QLineEdit::returnPressed, this, &ConsoleWindow::sendInput);
}

void ConsoleWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window shown again after the program ended or failed to start does not start it again.
    if (process->state() == QProcess::NotRunning && !ending.isStarted && ending.error.isEmpty()) {
        // Started from the window's own event loop, so an end or a failed start always
        // finds the loop running that it closes.
        QTimer::singleShot(0, process, [this] { process->start(program, {}); });
    }
}

bool ConsoleWindow::isRunning() const
{
    return process->state() != QProcess::NotRunning;
}

void ConsoleWindow::reject()
{
    if (!isRunning()) {
        QDialog::reject();
    }
}

void ConsoleWindow::closeEvent(QCloseEvent* event)
{
    if (!isRunning()) {
        QDialog::closeEvent(event);
        return;
    }
    // The window closes once the program has ended (finish), never while it still runs.
    event->ignore();
    // The program may end by itself while the question is open; the second isRunning check then
    // keeps isEndedByUser false.
    if (prompter().ask(windowTitle() + " is still running in this console. End it now? What it has not "
                                       "written yet is lost.",
                       Prompter::Buttons::YesNo, Prompter::Icon::Warning, Prompter::Answer::No)
            == Prompter::Answer::Yes
        && isRunning()) {
        ending.isEndedByUser = true;
        process->kill();
    }
}

void ConsoleWindow::sendInput()
{
    const QByteArray line = input->text().toLocal8Bit() + '\n';
    // Echoed here because a program reading from a pipe does not show what was typed.
    output->appendPlainText(input->text());
    process->write(line);
    input->clear();
}

void ConsoleWindow::showOutput()
{
    // insertPlainText writes at the cursor, which a click may have moved; it adds no line break,
    // so partial lines join up.
    output->moveCursor(QTextCursor::End);
    output->insertPlainText(QString::fromLocal8Bit(process->readAllStandardOutput()));
}

void ConsoleWindow::finish(int exitCode, QProcess::ExitStatus status)
{
    ending.isStarted = true;
    // Tested before CrashExit, since a killed program can report that too; error then stays empty.
    // Exit codes become unsigned: -1 reads 4294967295.
    if (ending.isEndedByUser) {
        ending.exitCode = quint32(exitCode);
    } else if (status == QProcess::CrashExit) {
        ending.error = process->errorString();
    } else {
        ending.exitCode = quint32(exitCode);
    }
    accept();
}

void ConsoleWindow::fail(QProcess::ProcessError error)
{
    if (error == QProcess::FailedToStart) {
        // Set before the window closes, so the caller finds the reason.
        ending.error = process->errorString();
        reject();
    }
}

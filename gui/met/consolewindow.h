#pragma once
// The console of the interactive EPA utilities (AERSURFACE, AERMINUTE): a 640 x 480 window
// with the program's output in black on white and a line whose text goes to the program's
// input. It starts the program when shown and closes when the program ends: the program is
// the user's to finish, so Escape never ends it, and the close box asks before it does.

#include <QDialog>
#include <QProcess>

class ChildProcess;
class QLineEdit;
class QPlainTextEdit;

class ConsoleWindow : public QDialog
{
    Q_OBJECT
public:
    ConsoleWindow(const QString& title, const QString& program, const QString& workingFolder,
                  QWidget* owner);

    struct Outcome
    {
        bool isStarted = false;
        QString error;          // why the program did not start or did not end by itself
        quint32 exitCode = 0;
        bool isEndedByUser = false; // the close box ended it before it finished
    };
    // How the program ended; read after the window has closed.
    Outcome outcome() const { return ending; }

    QPlainTextEdit* output = nullptr;
    QLineEdit* input = nullptr;

    // Escape: the console stays while the program runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The close box while the program runs: ends it only after the user's yes.
    void closeEvent(QCloseEvent* event) override;

private:
    void sendInput();
    void showOutput();
    void finish(int exitCode, QProcess::ExitStatus status);
    void fail(QProcess::ProcessError error);
    bool isRunning() const;

    ChildProcess* process = nullptr;
    QString program;
    Outcome ending;
};

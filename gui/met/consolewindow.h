#pragma once
// The console of the interactive EPA utilities (AERSURFACE, AERMINUTE): a 640 x 480 window
// with the program's output in black on white and a line whose text goes to the program's
// input. It starts the program when shown and closes when the program ends.

#include <QDialog>
#include <QProcess>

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
    };
    // How the program ended; read after the window has closed.
    Outcome outcome() const { return ending; }

    QPlainTextEdit* output = nullptr;
    QLineEdit* input = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sendInput();
    void showOutput();
    void finish(int exitCode, QProcess::ExitStatus status);
    void fail(QProcess::ProcessError error);

    QProcess* process = nullptr;
    QString program;
    Outcome ending;
};

#pragma once
// The run management page "AERMOD Submit", embedded in the main window. For now it holds
// what the main window uses: the panel, the two memos, the run-file list and the process
// slots; creating inputs and running AERMOD come with the run-execution work.

#include <QPointer>
#include <QWidget>

#include <array>

class FileListBox;
class QPlainTextEdit;

class Taersubmit : public QWidget
{
    Q_OBJECT
public:
    explicit Taersubmit(QWidget* owner);

    // True while any process slot holds an input path.
    bool HasRunningProcess() const;

    QWidget* JvPanel1 = nullptr;
    QPlainTextEdit* status = nullptr;
    QPlainTextEdit* output = nullptr;
    FileListBox* FileListBox1 = nullptr;

    int processCount = 1;
    // Entry k-1 holds the input path of process k while it runs.
    std::array<QString, 15> processInputs;
};

// The long-lived instance, created at start-up.
inline QPointer<Taersubmit> aersubmit;

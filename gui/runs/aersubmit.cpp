/*
 * Holds the panel, memos and run-file list of the run page and answers for its process slots. A
 * slot is busy while its input path is non-empty, and active while its QProcess exists and has not
 * stopped. Slots count from 1, the arrays from 0, and at() throws for a slot outside 1 to 15.
 */
#include "aersubmit.h"

#include "common/emptypage.h"
#include "common/filelistbox.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

Taersubmit::Taersubmit(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("AERMOD Submit");
    JvPanel1 = new QWidget(this);
    status = new QPlainTextEdit(JvPanel1);
    output = new QPlainTextEdit(JvPanel1);
    FileListBox1 = new FileListBox(JvPanel1);
    status->setReadOnly(true);
    output->setReadOnly(true);
    auto* panel = new QVBoxLayout(JvPanel1);
    panel->addWidget(FileListBox1);
    panel->addWidget(status);
    panel->addWidget(output);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPanel1);
    addEmptyNotice(this, "Manage Run");
}

void Taersubmit::DeleteBaseRunFiles(const QString& baseFile)
{
    if (QFile::exists(baseFile)) {
        QFile::remove(baseFile);
        // For base.out the time list is base_times.lst: the 4 characters cut are the dot and three
        // letters.
        QFile::remove(baseFile.chopped(4) + "_times.lst");
    }
    const QFileInfo info(baseFile);
    const QString stem = info.suffix().isEmpty() ? baseFile : baseFile.chopped(info.suffix().size() + 1);
    for (const char* extension : {".nc2", ".nc3", ".nc4"}) {
        QFile::remove(stem + extension);
    }
}

bool Taersubmit::HasRunningProcess() const
{
    return std::any_of(processInputs.begin(), processInputs.end(),
                       [](const QString& input) { return !input.isEmpty(); });
}

bool Taersubmit::isBusy(int slot) const
{
    return !processInputs.at(slot - 1).isEmpty();
}

bool Taersubmit::isStillActive(int slot) const
{
    const QProcess* process = processHandles.at(slot - 1);
    return process != nullptr && process->state() != QProcess::NotRunning;
}

void Taersubmit::terminate(int slot)
{
    // Set before the kill, so that the flag is there when the process ends. Call only for a slot
    // that holds a process.
    terminatedSlots.at(slot - 1) = true;
    processHandles.at(slot - 1)->kill();
}

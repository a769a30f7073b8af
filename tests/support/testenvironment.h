#pragma once
// Per-test surroundings: a temporary folder that is also HOME and XDG_CONFIG_HOME, and the
// scripted prompter installed for the test's lifetime (an unanswered prompt fails the test).

#include "common/scriptedprompter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }
    QString configDir() const;
    ScriptedPrompter& prompter() { return *scripted; }
    // Each message and question then takes the focus and runs events as a modal box does
    // while it is read: what the program closes under it is gone when it returns. Closing:
    // a grid's editor open as the box shows is closed under it too, as a window system may. A
    // mouse button held as the box shows (a press brought it) is let go over the box.
    enum class CellEditors { KeptOpen, Closing };
    void showPromptsAsModalBoxes(CellEditors editors = CellEditors::KeptOpen);

private:
    QTemporaryDir dir;
    QByteArray oldHome;
    QByteArray oldConfig;
    ScriptedPrompter* scripted = nullptr; // owned by the prompter registry while installed
    std::unique_ptr<Prompter> previous;
};

// Every file under root but those under the named sub-folders, one a line with its size and
// checksum: two snapshots compare equal when no file there was added, removed or changed.
QString filesSnapshot(const QString& root, const QStringList& leftOut = {});

// Writes bytes to a file, creating its folder; returns the path.
QString writeFixture(const QString& path, const QByteArray& bytes);
QByteArray readAll(const QString& path);

/*
 * Gives a test its own home folder and a prompter that answers from a script, and puts the old
 * ones back afterwards. The constructor changes the process environment and the installed
 * prompter, so whatever reads the home folder or asks a question has to run while the object
 * lives. Prompts can also be made to behave like real modal boxes, with a nested event loop and a
 * change of active window. The free functions write, read and compare files.
 */
#include "testenvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <QCryptographicHash>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

TestEnvironment::TestEnvironment()
    : oldHome(qgetenv("HOME"))
    , oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configDir().toLocal8Bit());
    QDir().mkpath(configDir());
    auto owned = std::make_unique<ScriptedPrompter>();
    // The plain pointer is taken before ownership moves to the registry, as owned is empty after
    // that.
    scripted = owned.get();
    scripted->onUnexpected = [](const QString& text) {
        ADD_FAILURE() << "unexpected prompt: " << text.toStdString();
    };
    previous = installPrompter(std::move(owned));
}

TestEnvironment::~TestEnvironment()
{
    installPrompter(std::move(previous));
    qputenv("HOME", oldHome);
    // qgetenv() gives an empty array for an unset variable, so an empty value is restored as
    // unset.
    if (oldConfig.isEmpty()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
}

void TestEnvironment::showPromptsAsModalBoxes(CellEditors editors)
{
    scripted->onShown = [editors](const ScriptedPrompter::Shown&) {
        // Guarded pointers, because the window or the editor may be deleted while the box runs its
        // loop; they then read as null.
        const QPointer<QWidget> active = QApplication::activeWindow();
        const QPointer<QWidget> editor = QApplication::focusWidget();
        // A cell's editor is a child of the view's viewport, so the view is two parents up.
        auto* grid = editor && editor->parentWidget()
            ? qobject_cast<QAbstractItemView*>(editor->parentWidget()->parentWidget())
            : nullptr;
        QDialog box(active);
        if (grid && editors == CellEditors::Closing) {
            // A zero timer fires once the box's loop runs, so the editor closes while the box
            // shows. With the box as context, the call is dropped if the box goes first.
            QTimer::singleShot(0, &box, [grid, editor] {
                if (editor) {
                    emit grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
                }
            });
        }
        // A button still held as the box shows (the box came with a press) is let go over the
        // box, as the user does: the window pressed never sees that release.
        if (const Qt::MouseButtons held = QGuiApplication::mouseButtons(); held != Qt::NoButton) {
            QTimer::singleShot(0, &box, [&box, held] {
                if (QWindow* handle = box.windowHandle()) {
                    const Qt::MouseButton button = held.testFlag(Qt::LeftButton) ? Qt::LeftButton : Qt::RightButton;
                    QTest::mouseRelease(handle, button, {}, box.rect().center());
                }
            });
        }
        // A few rounds of the box's own loop: the activation and what follows it run there.
        const std::function<void(int)> after = [&box, &after](int rounds) {
            QTimer::singleShot(0, &box, [&box, &after, rounds] { rounds > 0 ? after(rounds - 1) : box.accept(); });
        };
        // Each zero timer starts the next with one round fewer: 5, 4, 3, 2, 1, then 0 accepts the
        // box, which ends exec() below. The function refers to itself, so it has to outlive that
        // loop.
        after(5);
        box.setWindowTitle("modal box");
        QApplication::setActiveWindow(&box);
        box.exec();
        if (active) {
            QApplication::setActiveWindow(active);
        }
    };
}

QString TestEnvironment::configDir() const
{
    return dir.filePath(".config");
}

QString filesSnapshot(const QString& root, const QStringList& leftOut)
{
    QStringList lines;
    const QDir top(root);
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = top.relativeFilePath(path);
        // The slash keeps the match to whole folder names: leaving out log skips log/a.txt but not
        // logs/a.txt.
        const bool isLeftOut = std::any_of(leftOut.begin(), leftOut.end(), [&relative](const QString& folder) {
            return relative.startsWith(folder + "/");
        });
        if (isLeftOut) {
            continue;
        }
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        lines << relative + ' ' + QString::number(bytes.size()) + ' '
                + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
    }
    // The iterator promises no order, so the lines are sorted to make two snapshots comparable.
    lines.sort();
    return lines.join('\n');
}

QString writeFixture(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too. The test is marked failed but goes on, and the path
    // is returned regardless.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        ADD_FAILURE() << "cannot write fixture " << path.toStdString();
    }
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An empty file also gives an empty array; only the recorded failure tells the two apart.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

#include "desk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QAction* actionNamed(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

Desk::Desk()
{
    connect(&timer, &QTimer::timeout, this, &Desk::look);
    timer.start(20);
}

void Desk::expect(const QString& what, Match match, Act act)
{
    steps.push_back({what, std::move(match), std::move(act)});
}

// A menu opens at once when its button is pressed, before any other window the test awaits.
void Desk::pickFromMenuFirst(const QString& item)
{
    steps.push_front({"the menu item " + item,
                      [item](QWidget& shown) {
                          auto* menu = qobject_cast<QMenu*>(&shown);
                          return menu && actionNamed(menu->actions(), item);
                      },
                      [item](QWidget& shown) {
                          auto& menu = static_cast<QMenu&>(shown);
                          menu.setActiveAction(actionNamed(menu.actions(), item));
                          QTest::keyClick(&menu, Qt::Key_Return);
                      }});
}

void Desk::choose(QToolButton* button, const QString& item)
{
    pickFromMenuFirst(item);
    QTest::mouseClick(button, Qt::LeftButton);
}

void Desk::chooseFromBar(QMenuBar* bar, const QString& menu, const QString& item)
{
    QAction* entry = actionNamed(bar->actions(), menu);
    pickFromMenuFirst(item);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
}

void Desk::clickNode(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly);
    if (!found.isEmpty()) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    }
}

void Desk::type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void Desk::click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList Desk::pending() const
{
    QStringList awaited;
    for (const Step& step : steps) {
        awaited << step.what;
    }
    return awaited;
}

void Desk::snapshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("BREVOLAN_WALK_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + ".png"));
    }
}

// The step leaves the queue before it acts: its act may open the next window, which this
// function, called again from that window's event loop, handles in turn.
void Desk::look()
{
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) {
        shown = QApplication::activeModalWidget();
    }
    if (!shown || !shown->isVisible()) {
        return;
    }
    if (!steps.empty() && steps.front().match(*shown)) {
        const Step step = steps.front();
        steps.pop_front();
        step.act(*shown);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(shown)) {
        answered << box->text();
        QTest::keyClick(box, Qt::Key_Return);
    }
}

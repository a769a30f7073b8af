#include "desk.h"

#include "common/qtprompter.h"

#include <QAbstractButton>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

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

// The walks need windows framed and placed by a window manager on an X server (ctest runs
// them so, label xvfb); elsewhere, as under the offscreen platform of a program run by
// hand, each is skipped with the reason rather than failing on sizes no desktop gives.
class XServerOnly : public testing::Environment
{
public:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "the walks run on an X server under a window manager (ctest -L xvfb), not on the "
                         << QGuiApplication::platformName().toStdString() << " platform";
        }
    }
};

[[maybe_unused]] testing::Environment* const kXServerOnly = testing::AddGlobalTestEnvironment(new XServerOnly);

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

// A menu of the bar opens without a loop of its own: the click returns at once, and the pick
// (with all it opens) is waited for.
void Desk::chooseFromBar(QMenuBar* bar, const QString& menu, const QString& item)
{
    QAction* entry = actionNamed(bar->actions(), menu);
    pickFromMenuFirst(item);
    const std::size_t awaited = steps.size();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
    const auto isDone = [&] { return steps.size() < awaited && !isActing && actsRunning == 0; };
    EXPECT_TRUE(QTest::qWaitFor(isDone, kPickWaitMs)) << "no menu " << menu.toStdString();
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

// Each act runs from a timer of its own, after this look has returned: Qt does not fire a
// timer again inside its own handler, and an act may open the next window, whose event loop
// needs the looks to go on. The step leaves the queue before it acts.
void Desk::look()
{
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) {
        shown = QApplication::activeModalWidget();
    }
    if (isActing || !shown || !shown->isVisible()) {
        return;
    }
    QPointer<QWidget> target = shown;
    if (!steps.empty() && steps.front().match(*shown)) {
        const Step step = steps.front();
        steps.pop_front();
        actLater([target, step] {
            if (target) {
                step.act(*target);
            }
        });
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(shown)) {
        answered << box->text();
        actLater([target] {
            if (target) {
                QTest::keyClick(target, Qt::Key_Return);
            }
        });
        return;
    }
    unmatchedLooks = shown == unmatched ? unmatchedLooks + 1 : 0;
    unmatched = shown;
    if (unmatchedLooks >= kLooksBeforeGivingUp) {
        giveUpOn(*shown);
    }
}

void Desk::actLater(std::function<void()> act)
{
    isActing = true;
    QTimer::singleShot(0, this, [this, act] {
        isActing = false;
        ++actsRunning;
        act();
        --actsRunning;
    });
}

void Desk::giveUpOn(QWidget& shown)
{
    ADD_FAILURE() << "a window nobody awaits: " << shown.metaObject()->className() << " \""
                  << shown.windowTitle().toStdString() << "\"; awaited: " << pending().join(" | ").toStdString();
    unmatchedLooks = 0;
    if (auto* dialog = qobject_cast<QDialog*>(&shown)) {
        dialog->reject();
    } else {
        shown.close();
    }
}

RealPrompter::RealPrompter() : scripted(installPrompter(std::make_unique<QtPrompter>())) {}

RealPrompter::~RealPrompter()
{
    installPrompter(std::move(scripted));
}

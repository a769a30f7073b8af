// What a user does next to a refused text, in every window: the command clicked again once the
// text is mended runs, once; the wheel over a tab bar, a list box or a spin box, the arrows and
// Page keys where the text is typed, and a right-click on a grid, a tab or a tree node never
// move past the text: the refusal is told once at most, nothing moves, nothing is stored, and
// the text keeps the focus.

#include "windowsweep.h"

#include "bringintoview.h"
#include "common/modal.h"
#include "mainwindow/mainwindow.h"
#include "typing.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMap>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

using namespace windowsweep;

namespace {

// The fields the sweep types a refused text into for the window: its first field and its
// first cell, each with the first text its rule refuses.
std::vector<std::pair<Field, QString>> refusingFields(QWidget* window, bool isEveryField)
{
    std::vector<std::pair<Field, QString>> refusing;
    bool hasField = false;
    bool hasCell = false;
    for (const Field& field : typableFields(window)) {
        const bool isCell = field.cell.isValid();
        if (field.isDate || (!isEveryField && (isCell ? hasCell : hasField))) {
            continue;
        }
        const QStringList texts = refusedTexts(field);
        if (texts.isEmpty() || !takesWhole(field, texts.first())) {
            continue;
        }
        refusing.push_back({field, texts.first()});
        (isCell ? hasCell : hasField) = true;
    }
    return refusing;
}

} // namespace

// A refusal never eats a later click: with a refused text still being typed, each command of
// the window is refused; the text mended, the same command clicked once runs exactly once,
// without a second word.
TEST_P(WindowSweep, EveryCommandClickedOnceAfterTheMendRunsOnce)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.readyFor(entry());
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    // The commands, as a first opening finds them; the window opened anew for each.
    std::size_t commandCount = 1;
    bool isSwept = false;
    for (std::size_t index = 0; index < commandCount; ++index) {
        if (desk.window->currentRunId != "    1") {
            desk.clickRun("    1");
        }
        OpenWindow open(desk, entry());
        ASSERT_NE(open.window, nullptr);
        for (auto& [field, text] : refusingFields(open.window, false)) {
            const std::vector<Command> commands = commandsOf(desk, open.window, field);
            commandCount = std::max(commandCount, commands.size());
            if (index >= commands.size() || !field.widget || !field.widget->isVisible()) {
                continue;
            }
            const Command& command = commands[index];
            SweptCase named(entry().className + ", " + field.what() + ", typed '" + text + "', then " + command.name
                            + ", mended");
            SCOPED_TRACE(QString(field.what() + ", then " + command.name).toStdString());
            const QString original = shownText(field);
            typeInto(field, text, Typing::Only);
            desk.env.prompter().clear();
            makeClosingMenus(command.make);
            const QStringList refusals = messagesShown(desk.env.prompter());
            isSwept = true;
            if (refusals.size() != 1) {
                ADD_FAILURE() << "the command over a refused text said: " << refusals.join(" | ").toStdString();
                break;
            }
            if (field.isGone() || !field.widget->isVisible()) {
                ADD_FAILURE() << "the field went with the refused command";
                break;
            }
            // Mended as the user mends it: what it showed typed over the refusal, not left.
            typeInto(field, original, Typing::Only);
            desk.env.prompter().clear();
            int runs = 0;
            const QMetaObject::Connection counting = command.counted(runs);
            makeClosingMenus(command.make);
            QObject::disconnect(counting);
            EXPECT_EQ(runs, 1) << "the mended command ran " << runs << " times";
            EXPECT_FALSE(messagesShown(desk.env.prompter()).contains(refusals.first()))
                << "the refusal told again: " << messagesShown(desk.env.prompter()).join(" | ").toStdString();
            break; // the command ran: the window is opened anew for the next
        }
    }
    installModalHandler(previous);
    if (!isSwept) {
        GTEST_SKIP() << "no field refuses a text, or no command";
    }
}

namespace {

// Where the window stands: each tab, list box, spin box and grid row shown, the page tree's
// node and the current run, each under a name of its own.
QMap<QString, QString> standing(Desk& desk, QWidget* top)
{
    QMap<QString, QString> where;
    const auto key = [](const char* kind, const QWidget* widget) {
        return QString(kind) + " " + widget->objectName() + "@" + QString::number(quintptr(widget), 16);
    };
    for (QTabBar* bar : top->findChildren<QTabBar*>()) {
        where[key("tab bar", bar)] = bar->tabText(bar->currentIndex());
    }
    for (QComboBox* box : top->findChildren<QComboBox*>()) {
        where[key("box", box)] = QString::number(box->currentIndex());
    }
    for (QAbstractSpinBox* spin : top->findChildren<QAbstractSpinBox*>()) {
        where[key("spin box", spin)] = spin->text();
    }
    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>()) {
        if (view->window() == top && !view->inherits("QHeaderView")) {
            where[key("row of", view)] = QString::number(view->currentIndex().row());
        }
    }
    if (QTreeWidget* tree = pageTree(desk, top); tree && tree->currentItem()) {
        where["node"] = tree->currentItem()->text(0);
    }
    where["run"] = desk.window->currentRunId;
    return where;
}

// The wheel turned once over widget at point, as the window system delivers it; down: towards
// the next tab, item or lower value.
void turnWheel(QWidget* widget, QPoint at, bool isDown)
{
    QWidget* top = widget->window();
    const QPointF local = widget->mapTo(top, at);
    const QPointF global = widget->mapToGlobal(at);
    QWheelEvent wheel(local, global, QPoint(), QPoint(0, isDown ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::sendEvent(top->windowHandle(), &wheel);
}

struct Move
{
    QString name;
    std::function<void()> make;
};

// The wheel over each tab bar, list box and spin box of the window; the arrows and Page keys
// where the text is typed; a right-click on each grid (on a row not current), each tab bar (on
// another tab) and the page tree (on another node).
std::vector<Move> movesOf(Desk& desk, QWidget* window, const Field& field)
{
    std::vector<Move> moves;
    QWidget* top = field.widget->window();
    const auto ours = [top](QWidget* widget) { return widget->window() == top && widget->isVisible(); };
    for (QTabBar* bar : top->findChildren<QTabBar*>()) {
        if (ours(bar) && bar->count() > 1) {
            const QPointer<QTabBar> guarded(bar);
            const int other = bar->currentIndex() + 1 < bar->count() ? bar->currentIndex() + 1 : bar->currentIndex() - 1;
            moves.push_back({"wheel over tab bar " + bar->tabText(bar->currentIndex()), [guarded, other] {
                                 if (guarded) {
                                     turnWheel(guarded, guarded->tabRect(guarded->currentIndex()).center(),
                                               other > guarded->currentIndex());
                                 }
                             }});
            moves.push_back({"right-click on tab " + bar->tabText(other), [guarded, other] {
                                 if (guarded) {
                                     clickThroughMessages(guarded, guarded->tabRect(other).center(), Qt::RightButton);
                                 }
                             }});
        }
    }
    for (QComboBox* box : top->findChildren<QComboBox*>()) {
        if (ours(box) && box->isEnabled() && box->count() > 1) {
            const QPointer<QComboBox> guarded(box);
            moves.push_back({"wheel over box " + box->objectName(), [guarded] {
                                 if (guarded) {
                                     turnWheel(guarded, guarded->rect().center(),
                                               guarded->currentIndex() + 1 < guarded->count());
                                 }
                             }});
        }
    }
    for (QAbstractSpinBox* spin : top->findChildren<QAbstractSpinBox*>()) {
        if (ours(spin) && spin->isEnabled() && !spin->isReadOnly()) {
            const QPointer<QAbstractSpinBox> guarded(spin);
            moves.push_back({"wheel over spin box " + spin->objectName(), [guarded] {
                                 if (guarded) {
                                     turnWheel(guarded, guarded->rect().center(), false);
                                 }
                             }});
        }
    }
    for (const auto& [key, name] : {std::pair{Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"}, {Qt::Key_PageDown, "Page Down"},
                                    {Qt::Key_PageUp, "Page Up"}}) {
        moves.push_back({QString("key ") + name, [key] {
                             if (QWidget* focus = QApplication::focusWidget()) {
                                 QTest::keyClick(focus, key);
                             }
                         }});
    }
    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>()) {
        if (!ours(view) || !view->model() || view->model()->rowCount() == 0 || view->inherits("QHeaderView")) {
            continue;
        }
        const QPointer<QAbstractItemView> guarded(view);
        moves.push_back({"right-click on grid " + view->objectName(), [guarded] {
                             if (!guarded) {
                                 return;
                             }
                             const int rows = guarded->model()->rowCount();
                             const int columns = guarded->model()->columnCount();
                             const int current = guarded->currentIndex().row();
                             const int row = current + 1 < rows ? current + 1 : std::max(current - 1, 0);
                             // In a grid of one row, the next cell: the cell being typed in is the
                             // field itself, whose own menu edits its text.
                             int column = std::max(guarded->currentIndex().column(), 0);
                             if (row == current) {
                                 column = column + 1 < columns ? column + 1 : std::max(column - 1, 0);
                             }
                             const QModelIndex cell = guarded->model()->index(row, column);
                             guarded->scrollTo(cell);
                             clickThroughMessages(guarded->viewport(), guarded->visualRect(cell).center(), Qt::RightButton);
                         }});
    }
    if (QTreeWidget* tree = pageTree(desk, window); tree && tree->currentItem()) {
        for (int node = 0; node < tree->topLevelItemCount(); ++node) {
            QTreeWidgetItem* item = tree->topLevelItem(node);
            if (item != tree->currentItem() && !item->isHidden() && !item->text(0).isEmpty()) {
                moves.push_back({"right-click on node " + item->text(0), [tree, item] {
                                     tree->scrollToItem(item);
                                     clickThroughMessages(tree->viewport(), tree->visualItemRect(item).center(), Qt::RightButton);
                                 }});
                break;
            }
        }
    }
    return moves;
}

} // namespace

// With a refused text still being typed in a field or cell, the wheel, the arrows, the Page
// keys and a right-click move nothing: the refusal is told once at most, nothing changes its
// place, no menu opens, nothing is stored, and the text stays with the focus.
TEST_P(WindowSweep, NoWheelArrowPageKeyOrRightClickMovesPastARefusedText)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1");
    desk.readyFor(entry());
    OpenWindow open(desk, entry());
    ASSERT_NE(open.window, nullptr);
    const ModalHandler previous = installModalHandler([](QDialog&) { return int(QDialog::Rejected); });
    const QString baseBefore = desk.runBaseText();
    const QString filesBefore = desk.filesText();
    bool isSwept = false;
    for (auto& [field, text] : refusingFields(open.window, true)) {
        const QString original = shownText(field);
        for (const Move& move : movesOf(desk, open.window, field)) {
            // A move that went through leaves the run, page or tab elsewhere: back first.
            if (desk.window->currentRunId != "    1") {
                desk.clickRun("    1");
            }
            if (!entry().ownsWindow()) {
                entry().open(*desk.opening);
            }
            if (field.isGone() && !findAgain(open.window, field)) {
                break;
            }
            bringIntoView(field.widget, open.window);
            settle();
            SweptCase named(entry().className + ", " + field.what() + ", typed '" + text + "', then " + move.name);
            SCOPED_TRACE((field.what() + ", then " + move.name).toStdString());
            typeInto(field, original, Typing::AndLeft);
            if (field.isGone() && !findAgain(open.window, field)) {
                break;
            }
            typeInto(field, text, Typing::Only);
            const QMap<QString, QString> before = standing(desk, field.widget->window());
            desk.env.prompter().clear();
            const bool isMenuOpened = makeClosingMenus(move.make);
            isSwept = true;
            EXPECT_FALSE(isMenuOpened) << "a menu opened over a refused text";
            const QStringList messages = messagesShown(desk.env.prompter());
            EXPECT_LE(messages.size(), 1) << messages.join(" | ").toStdString();
            for (const QString& message : messages) {
                expectTheFieldsRefusal(message, field, text, open.name, entry().className);
            }
            ASSERT_FALSE(field.isGone()) << "the field went with the move";
            const QMap<QString, QString> after = standing(desk, field.widget->window());
            QStringList moved;
            for (auto place = before.begin(); place != before.end(); ++place) {
                if (after.contains(place.key()) && after[place.key()] != place.value()) {
                    moved << place.key().section('@', 0, 0) + ": " + place.value() + " -> " + after[place.key()];
                }
            }
            EXPECT_EQ(moved.join(", ").toStdString(), "") << "moved past a refused text";
            EXPECT_EQ(shownText(field).toStdString(), text.toStdString());
            EXPECT_TRUE(hasFocus(field)) << "the field lost the focus to " << focusName();
            EXPECT_EQ(changedRows(baseBefore, desk.runBaseText()), "");
            EXPECT_EQ(desk.filesText(), filesBefore);
        }
        if (!field.isGone() || findAgain(open.window, field)) {
            typeInto(field, original, Typing::PutBack);
        }
    }
    installModalHandler(previous);
    if (!isSwept) {
        GTEST_SKIP() << "no field refuses a text";
    }
}

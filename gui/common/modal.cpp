#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <utility>

namespace {

ModalHandler& installed()
{
    static ModalHandler handler;
    return handler;
}

ModalGate& installedGate()
{
    static ModalGate gate;
    return gate;
}

// Where the keyboard was as a dialog opened: the window it came from and its focus there.
struct KeyboardPlace
{
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
};

KeyboardPlace keyboardPlaceOf(const QDialog& dialog)
{
    QWidget* opener = dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    return {opener, focus && opener && focus->window() == opener ? focus : nullptr};
}

// Once the dialog has closed, the window it came from takes the keyboard again, unless another
// window of the program has it: the window system may have given it to none, or to the dialog's
// last message, which is gone too.
void giveKeyboardBack(const KeyboardPlace& place, const QDialog& dialog)
{
    if (!place.window || !place.window->isVisible() || dialog.isVisible()) {
        return;
    }
    const QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && QApplication::focusWidget()) {
        return;
    }
    if (active != place.window) {
        place.window->activateWindow();
    }
    QWidget* focus = place.focus && place.focus->isVisible() && place.focus->isEnabled() ? place.focus.data()
                                                                                        : place.window->focusWidget();
    (focus ? focus : place.window.data())->setFocus(Qt::ActiveWindowFocusReason);
}

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A button that is no longer auto default ignores Enter, which would then reach the dialog
// and click its default: Enter on a focused button clicks that button.
class EnterOnFocusedButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && !button->isDefault() && isEnter(event)) {
            button->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool isAccept(QPushButton& button)
{
    const auto* box = qobject_cast<const QDialogButtonBox*>(button.parentWidget());
    return box && box->buttonRole(&button) == QDialogButtonBox::AcceptRole;
}

// The button Enter presses: the dialog's own default, its button box's OK, else the button
// that ends it. A Save may leave its dialog open (the background editor's), so it is no end.
QPushButton* defaultButton(const QList<QPushButton*>& buttons)
{
    for (QPushButton* button : buttons) {
        if (button->isDefault()) {
            return button;
        }
    }
    for (QPushButton* button : buttons) {
        if (isAccept(*button)) {
            return button;
        }
    }
    static const QStringList kEnds{"OK", "Done", "Select"};
    for (const QString& end : kEnds) {
        for (QPushButton* button : buttons) {
            if (!button->menu() && button->text().remove('&') == end) {
                return button;
            }
        }
    }
    return nullptr;
}

void giveEnterToTheDefault(QDialog& dialog)
{
    static QPointer<EnterOnFocusedButton> onFocusedButton;
    if (!onFocusedButton) {
        onFocusedButton = new EnterOnFocusedButton(QCoreApplication::instance());
    }
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    if (QPushButton* chosen = defaultButton(buttons)) {
        chosen->setDefault(true);
    }
    for (QPushButton* button : buttons) {
        button->setAutoDefault(false);
        button->installEventFilter(onFocusedButton);
        // Tab reaches every button; a click on a Cancel takes no focus.
        const auto reached = Qt::FocusPolicy(button->focusPolicy() | Qt::TabFocus);
        button->setFocusPolicy(isCancelButton(*button) ? Qt::TabFocus : reached);
    }
}

// Clicks its button on Escape reaching the dialog it watches.
class EscapeClicks : public QObject
{
public:
    EscapeClicks(QDialog& dialog, QAbstractButton& button) : QObject(&dialog), button(&button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<const QKeyEvent*>(event)->matches(QKeySequence::Cancel) && button) {
            button->click();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> button;
};

} // namespace

bool isCancelButton(const QAbstractButton& button)
{
    if (const auto* box = qobject_cast<const QDialogButtonBox*>(button.parentWidget())) {
        if (box->buttonRole(const_cast<QAbstractButton*>(&button)) == QDialogButtonBox::RejectRole) {
            return true;
        }
    }
    static const QStringList kCancels{"Cancel", "Quit", "Close", "Exit"};
    return kCancels.contains(button.text().remove('&'));
}

void escapeClicks(QDialog& dialog, QAbstractButton& cancel)
{
    dialog.installEventFilter(new EscapeClicks(dialog, cancel));
}

int showModal(QDialog& dialog)
{
    // A copy: the gate may open a dialog of its own.
    if (const ModalGate gate = installedGate(); gate && !gate()) {
        return QDialog::Rejected;
    }
    giveEnterToTheDefault(dialog);
    const KeyboardPlace place = keyboardPlaceOf(dialog);
    // A copy: a handler may install another one while it runs.
    const ModalHandler handler = installed();
    const int result = handler ? handler(dialog) : dialog.exec();
    giveKeyboardBack(place, dialog);
    return result;
}

ModalHandler installModalHandler(ModalHandler handler)
{
    return std::exchange(installed(), std::move(handler));
}

ModalGate installModalGate(ModalGate gate)
{
    return std::exchange(installedGate(), std::move(gate));
}

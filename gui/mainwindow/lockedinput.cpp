/*
 * Keeps, as a dynamic property on each control, the state its page gave it, then disables the
 * control or makes it read-only. A valid property is also the mark that the control is locked.
 * While the lock holds, an event filter turns back a page rule that frees the control and stores
 * that wish for later; setEnabledUnderLock and isEnabledApartFromLock write and read the stored
 * state directly.
 */
#include "lockedinput.h"

#include "common/columnedit.h"
#include "common/pagewidgets.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QVariant>

namespace {

// What a locked control's page would have it be, kept on the control while the lock holds.
constexpr const char* kEnabledByPage = "enabledApartFromLock";
constexpr const char* kReadOnlyByPage = "readOnlyApartFromLock";

enum class Lock { None, Disabled, ReadOnly };

Lock lockOf(QWidget* control)
{
    // Must come before the QLineEdit test: the run lock switches these edits itself, and a second
    // lock here would keep a state of its own for them.
    if (dynamic_cast<ColumnEdit*>(control)) {
        return Lock::None;
    }
    if (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control)) {
        return Lock::Disabled;
    }
    if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->isCheckable() ? Lock::Disabled : Lock::None; // a command is no value
    }
    if (qobject_cast<QLineEdit*>(control)) {
        // A box's own edit is locked with its box.
        const QWidget* owner = control->parentWidget();
        const bool isPartOfBox = qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner);
        return isPartOfBox ? Lock::None : Lock::ReadOnly;
    }
    return Lock::None;
}

} // namespace

void LockedInput::setLocked(QWidget* sheet, bool isLocked)
{
    for (QWidget* control : sheetContent(sheet)->findChildren<QWidget*>()) {
        const Lock lock = lockOf(control);
        const char* kept = lock == Lock::Disabled ? kEnabledByPage : kReadOnlyByPage;
        // A control already in the wanted state is passed over. Otherwise a second lock would
        // store the locked state as the page's own: kept true would become false, and unlocking
        // would leave the control disabled.
        if (lock == Lock::None || control->property(kept).isValid() == isLocked) {
            continue;
        }
        // Null for boxes and buttons, so it is used only for Lock::ReadOnly. WA_ForceDisabled
        // below tells whether the control itself was disabled; isEnabled() is also false under a
        // disabled parent.
        auto* edit = qobject_cast<QLineEdit*>(control);
        // Locked: what the page had set is kept. Unlocked: it is set again.
        const bool pageState = !isLocked ? control->property(kept).toBool()
            : lock == Lock::Disabled     ? !control->testAttribute(Qt::WA_ForceDisabled)
                                         : edit->isReadOnly();
        // Setting an invalid QVariant removes the property, which ends the lock for this control.
        control->setProperty(kept, isLocked ? QVariant(pageState) : QVariant());
        isLocking = true;
        if (lock == Lock::Disabled) {
            control->setEnabled(isLocked ? false : pageState);
        } else {
            edit->setReadOnly(isLocked ? true : pageState);
        }
        isLocking = false;
        if (isLocked) {
            control->installEventFilter(this);
        } else {
            control->removeEventFilter(this);
        }
        showAsReadOnly(control, isLocked);
    }
}

// A rule of the page that frees a locked control is kept for the unlocking; the control
// stays locked.
bool LockedInput::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (isLocking || control == nullptr) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::EnabledChange && control->isEnabled()
        && control->property(kEnabledByPage).isValid()) {
        // The setEnabled(false) below sends another EnabledChange through this filter; isLocking
        // lets it pass.
        control->setProperty(kEnabledByPage, true);
        isLocking = true;
        control->setEnabled(false);
        isLocking = false;
    } else if (auto* edit = qobject_cast<QLineEdit*>(control);
               edit && event->type() == QEvent::ReadOnlyChange && !edit->isReadOnly()
               && edit->property(kReadOnlyByPage).isValid()) {
        edit->setProperty(kReadOnlyByPage, false);
        isLocking = true;
        edit->setReadOnly(true);
        isLocking = false;
    }
    return QObject::eventFilter(watched, event);
}

// Disabling a control that is disabled already sends no EnabledChange, so the filter would miss
// it. Here a kept true becomes false at once, and unlocking then leaves the control disabled.
void setEnabledUnderLock(QWidget* control, bool isEnabled)
{
    if (control->property(kEnabledByPage).isValid()) {
        control->setProperty(kEnabledByPage, isEnabled);
    } else {
        control->setEnabled(isEnabled);
    }
}

bool isEnabledApartFromLock(const QWidget* control)
{
    const QVariant kept = control->property(kEnabledByPage);
    return kept.isValid() ? kept.toBool() : control->isEnabled();
}

#pragma once
// The value controls of a locked run's sheets other than its data-aware edits (boxes, check
// boxes, the base-run path): while the run is locked they are disabled, or read-only for a
// plain edit, and take no input. The state the page's own rules give them meanwhile is kept
// and comes back when the run is unlocked.

#include <QObject>

class QWidget;

class LockedInput : public QObject
{
public:
    using QObject::QObject;

    // Locks or unlocks the value controls placed on the sheet; its data-aware edits are made
    // read-only by the run lock itself.
    void setLocked(QWidget* sheet, bool isLocked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isLocking = false; // the lock's own changes, which the filter lets pass
};

// Enables or disables control as a page's rule says: at once, or for the unlocking while the
// run lock holds it disabled.
void setEnabledUnderLock(QWidget* control, bool isEnabled);

// Whether control is enabled as its page's rules left it, whatever the run lock does.
bool isEnabledApartFromLock(const QWidget* control);

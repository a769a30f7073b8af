#pragma once
// The value controls of a locked run's sheets other than its data-aware edits (boxes, check
// boxes, the base-run path): while the run is locked they take no input and look so, keeping
// whatever enabled state the page's own rules give them.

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
};

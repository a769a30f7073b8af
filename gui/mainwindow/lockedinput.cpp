#include "lockedinput.h"

#include "common/columnedit.h"
#include "common/pagewidgets.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

bool takesValue(QWidget* control)
{
    if (dynamic_cast<ColumnEdit*>(control)) {
        return false;
    }
    // A combo box's or spin box's own edit is one of these too: its typing is locked with it.
    return qobject_cast<QComboBox*>(control) || qobject_cast<QCheckBox*>(control)
        || qobject_cast<QRadioButton*>(control) || qobject_cast<QAbstractSpinBox*>(control)
        || qobject_cast<QLineEdit*>(control);
}

} // namespace

void LockedInput::setLocked(QWidget* sheet, bool isLocked)
{
    for (QWidget* control : sheetContent(sheet)->findChildren<QWidget*>()) {
        if (!takesValue(control)) {
            continue;
        }
        if (isLocked) {
            control->installEventFilter(this);
        } else {
            control->removeEventFilter(this);
        }
        showAsReadOnly(control, isLocked);
    }
}

bool LockedInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Tab still moves on through the page.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            return false;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Drop:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    // Ignored, the event goes on to the page: a wheel over a box still scrolls it.
    event->ignore();
    return true;
}

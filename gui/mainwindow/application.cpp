#include "application.h"

#include "common/keyboardnavigation.h"
#include "common/prompter.h"

#include <QWidget>

#include <exception>
#include <typeinfo>

namespace {

// The class a window was shown as (its dynamic type, which Q_OBJECT need not name). Destroyed while shown, a window is hidden by its Qt base
// class (QDialog's destructor, QWidget's) once its own class and its members are gone: what
// that hiding sends (a field's focus leaving, its editing finished, a page hidden) would reach
// handlers and fields of a window already half destroyed.
constexpr char kShownAs[] = "brevolanShownAs";

bool isSentByHiding(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
    case QEvent::HideToParent:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
    case QEvent::WindowDeactivate:
    case QEvent::Leave:
        return true;
    default:
        return false;
    }
}

bool isInHalfDestroyedWindow(const QObject* receiver)
{
    if (!receiver->isWidgetType()) {
        return false;
    }
    const QWidget* window = static_cast<const QWidget*>(receiver)->window();
    const QByteArray shownAs = window->property(kShownAs).toByteArray();
    return !shownAs.isEmpty() && shownAs != typeid(*window).name();
}

} // namespace

BrevolanApplication::BrevolanApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installKeyboardNavigation(*this);
}

bool BrevolanApplication::notify(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Show && receiver->isWidgetType()
        && static_cast<QWidget*>(receiver)->isWindow() && !receiver->property(kShownAs).isValid()) {
        receiver->setProperty(kShownAs, QByteArray(typeid(*receiver).name()));
    }
    if (isSentByHiding(event) && isInHalfDestroyedWindow(receiver)) {
        return false;
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        prompter().message(QString::fromLocal8Bit(error.what()), Prompter::Icon::Error);
    } catch (...) {
        prompter().message("An unexpected error occurred.", Prompter::Icon::Error);
    }
    return false;
}

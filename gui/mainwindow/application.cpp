#include "application.h"

#include "common/keyboardnavigation.h"
#include "common/prompter.h"

#include <exception>

BrevolanApplication::BrevolanApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installKeyboardNavigation(*this);
}

bool BrevolanApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        prompter().message(QString::fromLocal8Bit(error.what()), Prompter::Icon::Error);
    } catch (...) {
        prompter().message("An unexpected error occurred.", Prompter::Icon::Error);
    }
    return false;
}

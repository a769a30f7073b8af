/*
 * Sets up the application object and the prompter, builds the forms and runs the event loop. An
 * exception while the forms are built is shown and ends the program with 1.
 */
#include "application.h"
#include "mainwindow.h"
#include "startup.h"

#include "common/qtprompter.h"

#include <QMessageBox>
#include <QTimer>

#include <exception>

int main(int argc, char* argv[])
{
    BrevolanApplication app(argc, argv);
    QApplication::setApplicationName("Brevolan");
    QApplication::setOrganizationName("Wendlock");
    installPrompter(std::make_unique<QtPrompter>());

    // Declared after app so that it is destroyed first: the window's destructor still uses qApp.
    std::unique_ptr<MainWindow> window;
    try {
        window = createApplicationForms();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, "Brevolan", error.what());
        return 1;
    } catch (...) {
        QMessageBox::critical(nullptr, "Brevolan", {});
        return 1;
    }
    // Once the forms are up and the window shows, as the start page promises.
    QTimer::singleShot(0, window.get(), &MainWindow::openLastRunBaseAtStart);
    return QApplication::exec();
}

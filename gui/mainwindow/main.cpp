#include "common/qtprompter.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brevolan");
    QApplication::setOrganizationName("Wendlock");
    installPrompter(std::make_unique<QtPrompter>());

    QMainWindow window;
    window.setWindowTitle("Brevolan");
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}

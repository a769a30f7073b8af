// Test main of the desktop program's tests: one application object, the program's own, for
// widget tests, offscreen.

#include "mainwindow/application.h"

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    BrevolanApplication app(argc, argv);
    QApplication::setApplicationName("Brevolan");
    QApplication::setOrganizationName("Wendlock");
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

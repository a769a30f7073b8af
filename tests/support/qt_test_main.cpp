// Test main of the desktop program's tests: one application object, the program's own, for
// widget tests, offscreen.

#include "mainwindow/application.h"

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Run by hand, outside CTest, the tests find this build's programs, stand-ins and sources.
    setenv("BREVOLAN_BIN_DIR", BREVOLAN_TEST_BIN_DIR, 0);
    setenv("BREVOLAN_STANDIN_DIR", BREVOLAN_TEST_STANDIN_DIR, 0);
    setenv("BREVOLAN_SOURCE_DIR", BREVOLAN_TEST_SOURCE_DIR, 0);
    BrevolanApplication app(argc, argv);
    QApplication::setApplicationName("Brevolan");
    QApplication::setOrganizationName("Wendlock");
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

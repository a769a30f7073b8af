// Test main of the desktop program's tests: one QApplication for widget tests, offscreen.

#include <QApplication>

#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Brevolan");
    QApplication::setOrganizationName("Wendlock");
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

// Every window, dialog and page of the program, from the program's own list of them: the list
// holds every window class of the program, and each window of it is swept (windowsweep_*_test)
// field by field, exit by exit, key by key and row by row over a run base holding the demo
// run. A field the sweep cannot drive is named with the reason (the test's output).

#include "windowsweep.h"

#include "mainwindow/mainwindow.h"

#include <QWidget>

using namespace windowsweep;

// A window class of the program that no window of the list is, or holds, is missing from it.
TEST(WindowCatalog, EveryWindowClassOfTheProgramIsInTheList)
{
    Desk desk;
    ASSERT_EQ(desk.window->currentRunId, "    1") << desk.env.prompter().texts().join(" | ").toStdString();
    QSet<QString> missing = windowClasses();
    ASSERT_GT(missing.size(), 40);
    for (const WindowEntry& entry : windowCatalog()) {
        SCOPED_TRACE(entry.className.toStdString());
        QWidget* made = entry.open(*desk.opening);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->inherits(entry.className.toLatin1().constData())) << made->metaObject()->className();
        // A job window makes its pages when it is first shown.
        made->show();
        QList<QWidget*> widgets = made->findChildren<QWidget*>();
        widgets << made;
        for (QWidget* widget : widgets) {
            for (auto it = missing.begin(); it != missing.end();) {
                it = widget->inherits(it->toLatin1().constData()) ? missing.erase(it) : std::next(it);
            }
        }
        if (entry.ownsWindow()) {
            delete made;
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << QStringList(missing.begin(), missing.end()).join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Catalog, WindowSweep,
                         testing::ValuesIn([] {
                             std::vector<QString> names;
                             for (const WindowEntry& entry : windowCatalog()) {
                                 names.push_back(entry.className);
                             }
                             return names;
                         }()),
                         [](const testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

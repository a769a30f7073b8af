#include "mainwindow/application.h"

#include "testenvironment.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A control whose handler fails the first time it runs.
class FailingWidget : public QWidget
{
public:
    int handled = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            if (++handled == 1) {
                throw std::runtime_error("The file could not be read.");
            }
            return true;
        }
        return QWidget::event(event);
    }
};

} // namespace

TEST(BrevolanApplication, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn)
{
    ASSERT_NE(dynamic_cast<BrevolanApplication*>(QCoreApplication::instance()), nullptr);
    TestEnvironment env;
    FailingWidget widget;
    QEvent first(QEvent::User);
    EXPECT_FALSE(QApplication::sendEvent(&widget, &first));
    EXPECT_EQ(env.prompter().texts(), QStringList{"The file could not be read."});
    QEvent second(QEvent::User);
    EXPECT_TRUE(QApplication::sendEvent(&widget, &second));
    EXPECT_EQ(widget.handled, 2);
}

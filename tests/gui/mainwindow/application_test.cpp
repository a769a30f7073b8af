#include "mainwindow/application.h"

#include "testenvironment.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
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

// What watches a field as a typed entry does: it hears the field hidden.
class HideListener : public QObject
{
public:
    HideListener(QStringList& heard, QObject* field) : QObject(field), heard(heard) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            heard << "field hidden";
        }
        return false;
    }

private:
    QStringList& heard;
};

// A window of the program's own class (no Q_OBJECT needed) with a watched field.
class WatchedWindow : public QDialog
{
public:
    explicit WatchedWindow(QStringList& heard) : heard(heard)
    {
        auto* field = new QLineEdit(this);
        field->installEventFilter(new HideListener(heard, field));
    }
    ~WatchedWindow() override { heard << "window destroyed"; }

private:
    QStringList& heard;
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

// A window destroyed while shown (by its owner, as when Brevolan quits) is hidden by Qt's base
// class after its own class is gone: nothing of that hiding reaches what watches its fields.
// Hidden first, it is heard as always.
TEST(BrevolanApplication, AWindowDestroyedWhileShownHearsNothingOfItsHiding)
{
    TestEnvironment env;
    for (const bool isHiddenFirst : {false, true}) {
        SCOPED_TRACE(isHiddenFirst ? "hidden first" : "destroyed while shown");
        QStringList heard;
        auto* window = new WatchedWindow(heard);
        window->show();
        if (isHiddenFirst) {
            window->hide();
        }
        delete window;
        const QStringList expected = isHiddenFirst ? QStringList{"field hidden", "window destroyed"}
                                                   : QStringList{"window destroyed"};
        EXPECT_EQ(heard, expected) << heard.join(", ").toStdString();
    }
}

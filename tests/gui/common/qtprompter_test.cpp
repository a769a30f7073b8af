#include "common/qtprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The answer a user gets by pressing Enter on the box the prompter shows.
Prompter::Answer answerWithEnter(Prompter::Buttons buttons, std::optional<Prompter::Answer> defaultAnswer)
{
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    QtPrompter prompter;
    return prompter.ask("Go on?", buttons, Prompter::Icon::Question, defaultAnswer);
}

} // namespace

// Enter presses the default a question names; without one, the box's own (Yes, else Ok).
TEST(QtPrompter, EnterPressesTheDefaultAnswer)
{
    using A = Prompter::Answer;
    using B = Prompter::Buttons;
    struct Case
    {
        B buttons;
        std::optional<A> defaultAnswer;
        A expected;
    };
    const Case kCases[] = {
        {B::YesNoCancel, A::No, A::No},     {B::YesNoCancel, std::nullopt, A::Yes},
        {B::YesNo, A::No, A::No},           {B::OkCancel, A::Cancel, A::Cancel},
        {B::OkCancel, std::nullopt, A::Ok},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.expected));
        EXPECT_EQ(answerWithEnter(c.buttons, c.defaultAnswer), c.expected);
    }
}

// A box never opens behind a window that stays on top (a progress window): it stays on top
// itself, so the user can answer it.
TEST(QtPrompter, ABoxShowsOverAWindowThatStaysOnTop)
{
    const auto isOnTop = [] {
        bool onTop = false;
        QTimer::singleShot(0, [&onTop] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        QtPrompter().message("Done");
        return onTop;
    };
    EXPECT_FALSE(isOnTop());
    QWidget progress(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    progress.show();
    EXPECT_TRUE(isOnTop());
}

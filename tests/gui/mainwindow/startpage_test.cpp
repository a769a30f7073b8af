/*
 * Checks the guide of the start page, its text, highlights and wrapping, and the splash window's
 * timer and place on the screen. The highlight checks find their characters by line and column, so
 * a change in the guide's wording moves them too. The splash timer is not waited for: its handler
 * is called directly.
 */
#include "mainwindow/startpage.h"
#include "mainwindow/aboutdialog.h"
#include "mainwindow/splashwindow.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

TEST(StartPage, GuideTextAndItsHighlights)
{
    StartPage intro(nullptr);
    const QString text = intro.guide->toPlainText();
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[0], "Start Here");
    EXPECT_EQ(lines[4], "    > Click on Start/Access My Data.");
    EXPECT_EQ(lines[22],
              "    > To see the status of data entry for the run click on Check Data Status. ");
    EXPECT_EQ(intro.guide->textCursor().position(), text.size());

    const QColor maroon(128, 0, 0);
    // charFormat tells the format of the character before the cursor, hence the extra 1: column 0
    // puts the cursor at 1 and reads the first character.
    const auto formatAt = [&](int line, int column) {
        QTextCursor cursor(intro.guide->document()->findBlockByNumber(line));
        cursor.setPosition(cursor.position() + column + 1);
        return cursor.charFormat();
    };
    EXPECT_EQ(formatAt(0, 0).foreground().color(), maroon);
    EXPECT_EQ(formatAt(0, 0).fontPointSize(), 13);
    EXPECT_EQ(formatAt(4, 15).foreground().color(), maroon); // "Start/Access My Data"
    EXPECT_NE(formatAt(4, 6).foreground().color(), maroon);  // "Click on"
    EXPECT_EQ(formatAt(18, 65).foreground().color(), maroon); // "middle panel"
}

TEST(SplashWindow, ClosesItselfAfterFourSeconds)
{
    SplashWindow splash(nullptr);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.Timer1.isActive());
    EXPECT_EQ(splash.Timer1.interval(), 4000);
    EXPECT_EQ(splash.size(), QSize(586, 309));
    // Stands for the timer's firing, which saves the four seconds.
    splash.Timer1Timer();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1.isActive());
}

TEST(StartPage, GuideWrapsOnANarrowPage)
{
    StartPage intro(nullptr);
    intro.resize(420, 520);
    intro.show();
    QApplication::processEvents();
    // A maximum of 0 means there is nothing to scroll to sideways.
    EXPECT_EQ(intro.guide->horizontalScrollBar()->maximum(), 0);
    // 23 lines of 15 pixels make 345; a taller document has wrapped some of them.
    EXPECT_GT(intro.guide->document()->size().height(), 23 * 15); // more lines than 23
}

TEST(SplashWindow, CentredOnTheScreenOfTheMainWindow)
{
    QWidget owner;
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    SplashWindow splash(&owner);
    const QRect screen = owner.screen()->availableGeometry();
    // One pixel is allowed, as the centre of an odd or even size is rounded to a whole pixel.
    EXPECT_LE((splash.geometry().center() - screen.center()).manhattanLength(), 1);
}

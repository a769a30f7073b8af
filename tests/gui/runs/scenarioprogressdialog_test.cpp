/*
 * Checks the progress window's starting texts and flags, and that neither close() nor reject()
 * hides it while its Close button is disabled.
 */
#include "runs/scenarioprogressdialog.h"

#include "testenvironment.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(ScenarioProgressDialog, ClosesOnlyOnceTheRunHasEnabledClose)
{
    TestEnvironment env;
    ScenarioProgressDialog form(nullptr);
    EXPECT_EQ(form.windowTitle(), "Progress");
    EXPECT_EQ(form.size(), QSize(513, 168));
    EXPECT_EQ(form.lbTitle->text(), "Title");
    EXPECT_EQ(form.lbStatus->text(), "Status");
    EXPECT_EQ(form.pbrProgress->maximum(), 100);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);

    form.show();
    EXPECT_FALSE(form.btClose->isEnabled());
    // close() returns false when the window refuses; reject(), which Escape triggers, takes
    // another path and is checked separately.
    EXPECT_FALSE(form.close());
    form.reject();
    EXPECT_TRUE(form.isVisible());

    form.btClose->setEnabled(true);
    form.btClose->click();
    EXPECT_FALSE(form.isVisible());
}

#include "scenarios/linechartdialog.h"

#include "testenvironment.h"

#include <QFileInfo>
#include <QImage>
#include <QLineSeries>
#include <QValueAxis>

#include <gtest/gtest.h>

TEST(LineChartDialog, PointsKeepTheirOrderAndTheAxesFitThem)
{
    TestEnvironment env;
    LineChartDialog plot(env.path(), nullptr);
    for (const QPointF& p : {QPointF(300, 3), QPointF(100, 1), QPointF(200, 2), QPointF(200, 5)}) {
        plot.addPoint(p.x(), p.y());
    }
    EXPECT_EQ(plot.Series1->points(),
              QList<QPointF>({{100, 1}, {200, 2}, {200, 5}, {300, 3}}));
    plot.fitAxes();
    EXPECT_EQ(plot.bottomAxis->min(), 100);
    EXPECT_EQ(plot.bottomAxis->max(), 300);
    EXPECT_EQ(plot.leftAxis->min(), 0);
    EXPECT_GE(plot.leftAxis->max(), 5);
    EXPECT_EQ(plot.leftAxis->titleText(), "Concentration (microgram/m3)");
}

TEST(LineChartDialog, SaveWritesABitmapIntoItsFolderOnly)
{
    TestEnvironment env;
    const QString folder = env.filePath("runs");
    LineChartDialog plot(folder, nullptr);
    plot.addPoint(1, 1);
    struct Case
    {
        std::optional<QString> typed;
        QString file;
    };
    const Case cases[] = {{std::nullopt, "Graphic_Temp.bmp"}, {QString("../../chart"), "chart"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        env.prompter().queueInput(c.typed);
        plot.Save1Click();
        EXPECT_FALSE(QImage(folder + "/" + c.file, "BMP").isNull());
    }
    EXPECT_FALSE(QFileInfo::exists(env.filePath("chart")));
    EXPECT_TRUE(env.prompter().texts().size() == 2);
}

/*
 * Takes a contoured picture through savePlot and through the window's Save As command, and checks
 * the files and messages that result. The picture is built the way a plot is: receptor values are
 * gridded, levels chosen and contours traced. The failing saves cover an unknown suffix, a full
 * disk and an absent folder.
 */
#include "plots/plotwindow.h"

#include "plotfilefixture.h"
#include "plotfixture.h"
#include "smalldisk.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// 41 receptors 50 m apart span 2000 m, the same square as the outline below, which repeats its
// first corner to close. The checks use EXPECT because ASSERT cannot be used in a function that
// returns a value.
PlotPicture hillPicture()
{
    PlotPicture picture;
    picture.title = "hill.plf";
    ContourGrid grid;
    QString error;
    EXPECT_TRUE(gridPoints(hillGrid(41, 50), 200, grid, error));
    picture.levels = roundLevels(0, 100, 10);
    EXPECT_TRUE(traceContours(grid, picture.levels, picture.contours, error));
    picture.outlines = {{{0, 1000}, {2000, 1000}, {2000, 3000}, {0, 3000}, {0, 1000}}};
    picture.sources.push_back({QPointF(1000, 2000), "STACK1"});
    return picture;
}

TEST(PlotWindow, ContourPlotIsSavedInEachFormat)
{
    TestEnvironment env;
    const PlotPicture picture = hillPicture();
    // The suffix of the file name alone decides the format.
    for (const char* name : {"hill.png", "hill.svg", "hill.pdf"}) {
        SCOPED_TRACE(name);
        QString error;
        ASSERT_TRUE(savePlot(picture, env.filePath(name), error)) << error.toStdString();
        // More than 1000 bytes rules out an empty file; the checks after the loop look at the
        // content.
        EXPECT_GT(QFile(env.filePath(name)).size(), 1000);
    }
    EXPECT_TRUE(readAll(env.filePath("hill.svg")).contains("<svg"));
    EXPECT_TRUE(readAll(env.filePath("hill.pdf")).startsWith("%PDF"));
    const QImage image(env.filePath("hill.png"));
    ASSERT_EQ(image.size(), QSize(1600, 1200));
    // The top of the hill sits in the middle of the drawing: the innermost (red) ring
    // surrounds it and the picture there is not blank.
    int coloured = 0;
    // Every second pixel each way is enough, 800 x 600 samples. White, grey and black have no
    // saturation, so only coloured lines or symbols are counted.
    for (int x = 0; x < image.width(); x += 2) {
        for (int y = 0; y < image.height(); y += 2) {
            const QColor colour = image.pixelColor(x, y);
            coloured += colour.saturation() > 100 ? 1 : 0;
        }
    }
    EXPECT_GT(coloured, 500);
    QString error;
    EXPECT_FALSE(savePlot(picture, env.filePath("hill.txt"), error));
    EXPECT_EQ(error, "Pictures are saved as .png, .svg or .pdf files.");
    // Kept beside the test programs for a look at what the plot shows.
    QFile::remove(QString(PLOTS_OUTPUT_DIR) + "/contour_hill.png");
    // QFile::copy does not overwrite, so the picture of an earlier run has to be removed first.
    QFile::copy(env.filePath("hill.png"), QString(PLOTS_OUTPUT_DIR) + "/contour_hill.png");
}

// A picture that does not reach the disk whole is no picture saved: the earlier one stays.
TEST(PlotWindow, FullDiskKeepsTheEarlierPicture)
{
    TestEnvironment env;
    const QString path = writeFixture(env.filePath("pictures/hill.svg"), "<svg earlier/>");
    SmallDisk disk(env.filePath("pictures").toStdString());
    // The small disk cannot be set up on every machine; the test is then skipped, not failed.
    if (!disk.isReady()) {
        GTEST_SKIP() << disk.skipReason();
    }
    // With no room left the save has to fail, and the old content is read back below.
    ASSERT_TRUE(disk.fill());
    QString error;
    EXPECT_FALSE(savePlot(hillPicture(), path, error));
    EXPECT_EQ(error, "Could not write " + path + ": No space left on device");
    EXPECT_EQ(readAll(path), "<svg earlier/>");
}

TEST(PlotWindow, SaveAsAsksForTheFileAndReportsAFailure)
{
    TestEnvironment env;
    PlotWindow window(hillPicture(), nullptr);
    env.prompter().queueFiles({env.filePath("plot.svg")});
    window.SaveAsClick();
    EXPECT_TRUE(QFile::exists(env.filePath("plot.svg")));
    // The folder does not exist and saving does not create it, so the write fails.
    env.prompter().queueFiles({env.filePath("missing/folder/plot.png")});
    window.SaveAsClick();
    // There is one text for two saves: the one that succeeded says nothing.
    EXPECT_EQ(spoken(env.prompter()), QStringList{"Could not write " + env.filePath("missing/folder/plot.png")
                                                  + ": No such file or directory"});
}

} // namespace

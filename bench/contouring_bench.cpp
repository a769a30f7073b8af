// The contour plot's work on an AERMOD plot file of 24 000 receptors: reading its rows,
// gridding them, writing the grid file and tracing the contour lines at 10 levels, beside
// the plain read of the same file (every row split into its three numbers with sscanf).
// Once for receptors on one regular grid, once for the same number scattered at random
// (gridded through their triangulation). Prints figures, exits 0.

#include "common/numbertext.h"
#include "common/textfilereader.h"
#include "plots/contourplot_core.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// Writes a synthetic plot file for each of two receptor layouts and sends it through the plotting
// steps, timing each step by itself. The steps hand their results on through shared variables:
// lines become points, points become the grid, and the grid is both written out and traced. They
// must therefore run in that order, and each is repeated before the next begins. The sum of the
// step times is set against a plain sscanf pass over the same file.
constexpr int kSide = 155; // 155 x 155 = 24 025 receptors
constexpr int kRepeats = 5;

// Runs work kRepeats times and keeps the shortest time, which is the one least disturbed by other
// load. The work must therefore be repeatable: whatever it counts has to start afresh on each
// call.
double seconds(const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

QString writePlotFile(const QString& folder, bool isScattered)
{
    QStringList lines;
    for (int i = 0; i < 9; ++i) {
        lines << "* header";
    }
    // The fixed seed gives the same scatter on each run, so figures from different runs can be
    // compared.
    std::mt19937 random(7);
    // Offsets run up to 155 x 25 = 3875, about the extent of the regular grid, whose last receptor
    // lies at 3850.
    std::uniform_real_distribution<double> offset(0, kSide * 25.0);
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            const double x = 500000 + (isScattered ? offset(random) : i * 25.0);
            const double y = 4500000 + (isScattered ? offset(random) : j * 25.0);
            const double r2 = std::pow(x - 501900, 2) + std::pow(y - 4501900, 2);
            // Two bell shapes share one centre, which is receptor i = j = 76 of the regular grid.
            // The value there is 100 + 20 = 120 and falls just below 10 at the corners, so all ten
            // levels from 10 to 100 are crossed.
            const double value = 100 * std::exp(-r2 / (2 * 600.0 * 600.0)) + 20 * std::exp(-r2 / 1e7);
            lines << Format(" %13.5f %13.5f %13.5f     0.00     0.00     0.00  PERIOD  ALL       00008760  NET1",
                            {x, y, value});
        }
    }
    const QString path = folder + (isScattered ? "/scattered.plf" : "/grid.plf");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write((lines.join("\r\n") + "\r\n").toLatin1());
    return path;
}

void contourFigures(const QString& plotFile, const char* kind)
{
    size_t contourCount = 0;
    QStringList lines;
    std::vector<PlotPoint> points;
    ContourGrid grid;
    QString error;
    const double reading = seconds([&] {
        readTextLines(plotFile, lines);
        points = readPlotPoints(lines, plotLayoutOf(plotFile, lines));
    });
    const double gridding = seconds([&] { gridPoints(points, 200, grid, error); });
    const double gridFile = seconds([&] { writeSurferGrid(grid, plotGridPath(plotFile), error); });
    const double tracing = seconds([&] {
        // Local to the work, so each repeat starts with an empty list; only the count is carried
        // out for the report.
        std::vector<ContourLine> contours;
        traceContours(grid, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, contours, error);
        contourCount = contours.size();
    });
    size_t rows = 0;
    const double plainRead = seconds([&] {
        std::FILE* file = std::fopen(plotFile.toLocal8Bit().constData(), "r");
        char line[256];
        double x = 0, y = 0, value = 0;
        // Reset on each repeat; otherwise five passes would report 120 125 rows instead of 24 025.
        rows = 0;
        while (std::fgets(line, sizeof line, file) != nullptr) {
            // Counts a line only when all three numbers parse, which leaves out the nine "*
            // header" lines. A row is a little over 100 characters, so it fits the buffer and one
            // fgets takes it whole.
            rows += std::sscanf(line, "%lf %lf %lf", &x, &y, &value) == 3 ? 1 : 0;
        }
        std::fclose(file);
    });
    // Adds the best time of each step, which may come from different repeats, so the total can be
    // lower than any single pass through all four.
    const double contour = reading + gridding + gridFile + tracing;
    std::printf("contour plot, %zu receptors %s, 10 levels (%zu lines): %.3f s (goal < 0.5 s)\n", rows, kind,
                contourCount, contour);
    std::printf("  read %.3f s, grid %.3f s, grid file %.3f s, contour lines %.3f s\n", reading, gridding,
                gridFile, tracing);
    std::printf("  plain read of the same rows (sscanf): %.3f s, ratio %.1f\n", plainRead, contour / plainRead);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    contourFigures(writePlotFile(folder.path(), false), "on one grid");
    contourFigures(writePlotFile(folder.path(), true), "scattered");
    return 0;
}

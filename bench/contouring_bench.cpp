// The contour plot's work on an AERMOD plot file of 24 000 receptors: reading its rows,
// gridding them, writing the grid file and tracing the contour lines at 10 levels, beside
// the plain read of the same file (every row split into its three numbers with sscanf).
// Prints figures, exits 0.

#include "common/numbertext.h"
#include "common/textfilereader.h"
#include "plots/Surfer_core.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSide = 155; // 155 x 155 = 24 025 receptors
constexpr int kRepeats = 5;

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

QString writePlotFile(const QString& folder)
{
    QStringList lines;
    for (int i = 0; i < 9; ++i) {
        lines << "* header";
    }
    for (int i = 0; i < kSide; ++i) {
        for (int j = 0; j < kSide; ++j) {
            const double x = 500000 + i * 25.0;
            const double y = 4500000 + j * 25.0;
            const double r2 = std::pow(x - 501900, 2) + std::pow(y - 4501900, 2);
            const double value = 100 * std::exp(-r2 / (2 * 600.0 * 600.0)) + 20 * std::exp(-r2 / 1e7);
            lines << Format(" %13.5f %13.5f %13.5f     0.00     0.00     0.00  PERIOD  ALL       00008760  NET1",
                            {x, y, value});
        }
    }
    const QString path = folder + "/bench.plf";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write((lines.join("\r\n") + "\r\n").toLatin1());
    return path;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString plotFile = writePlotFile(folder.path());
    size_t contourCount = 0;
    const double contour = seconds([&] {
        QStringList lines;
        readTextLines(plotFile, lines);
        const std::vector<PlotPoint> points = readPlotPoints(lines, plotLayoutOf(plotFile, lines));
        ContourGrid grid;
        QString error;
        gridPoints(points, 200, grid, error);
        writeSurferGrid(grid, plotGridPath(plotFile), error);
        std::vector<ContourLine> contours;
        traceContours(grid, roundLevels(0, 120, 10), contours, error);
        contourCount = contours.size();
    });
    size_t rows = 0;
    const double plainRead = seconds([&] {
        std::FILE* file = std::fopen(plotFile.toLocal8Bit().constData(), "r");
        char line[256];
        double x = 0, y = 0, value = 0;
        rows = 0;
        while (std::fgets(line, sizeof line, file) != nullptr) {
            rows += std::sscanf(line, "%lf %lf %lf", &x, &y, &value) == 3 ? 1 : 0;
        }
        std::fclose(file);
    });
    std::printf("contour plot of %zu receptors at 10 levels (%zu lines): %.3f s (goal < 0.5 s)\n", rows,
                contourCount, contour);
    std::printf("plain read of the same rows (sscanf): %.3f s, ratio %.1f\n", plainRead, contour / plainRead);
    return 0;
}

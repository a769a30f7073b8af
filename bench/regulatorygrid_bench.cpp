// The regulatory grid of about 24 000 points round a 500-vertex fence line with the removal
// of the points inside it, and the blanking of a 100 000-point receptor file against the
// same fence, each beside the same work with the plain angle-sum inside test for every point
// (the test as written, no shortcut). Prints figures, exits 0.

#include "buildings/blankreceptors.h"
#include "buildings/boundary.h"
#include "buildings/receptorfile.h"
#include "buildings/regulatorygrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kFenceVertices = 500;
constexpr int kReceptors = 100000;
constexpr double kPi = 3.141592653589793;

// A star-shaped (concave) fence round (500000, 4500000), radius 900 to 1100 m.
std::vector<PlanePoint> fence()
{
    std::vector<PlanePoint> ring;
    for (int i = 0; i < kFenceVertices; ++i) {
        const double angle = 2 * kPi * i / kFenceVertices;
        const double radius = 1000 + (i % 2 == 0 ? 100 : -100);
        ring.push_back({float(500000 + radius * std::cos(angle)),
                        float(4500000 + radius * std::sin(angle))});
    }
    ring.push_back(ring.front());
    return ring;
}

// The inside test as written: the angle sum over every pair of entries.
bool insideByAngleSum(const std::vector<PlanePoint>& ring, float x, float y)
{
    double sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        sum += Boundary::AngleBetween(ring[i].x - double(x), ring[i].y - double(y),
                                      ring[i + 1].x - double(x), ring[i + 1].y - double(y));
    }
    return std::abs(sum) >= kPi;
}

// Processor time, so a busy machine does not inflate the figures.
double seconds(const std::function<void()>& work)
{
    const std::clock_t start = std::clock();
    work();
    return double(std::clock() - start) / CLOCKS_PER_SEC;
}

void report(const char* name, double value, double peer)
{
    std::printf("%-44s %8.3f s cpu   angle-sum peer %8.3f s cpu   ratio %5.2f\n", name, value, peer,
                peer > 0 ? value / peer : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::vector<PlanePoint> ring = fence();
    const std::vector<RegulatoryGridSource> sources = {{499370, 4499370, 40}, {500630, 4500630, 40},
                                                {500000, 4500000, 60}};

    RegulatoryGrid grid;
    const double gridTime = seconds([&] {
        Boundary boundary;
        boundary.setVertices(ring);
        grid = makeRegulatoryGrid(boundary, sources, 50000);
    });
    // The peer: the inside test as written for every candidate of the finest ring and for
    // every kept point twice, as the grid asks it.
    const double gridPeer = seconds([&] {
        int inside = 0;
        for (float x = 499370 - 200; x <= 500630 + 200; x += 20) {
            for (float y = 4499370 - 200; y <= 4500630 + 200; y += 20) {
                inside += insideByAngleSum(ring, x, y) ? 1 : 0;
            }
        }
        for (const QString& line : grid.lines) {
            inside += insideByAngleSum(ring, line.left(10).toFloat(), line.mid(10).toFloat()) ? 2 : 0;
        }
        std::printf("(peer inside count %d)\n", inside);
    });
    std::printf("regulatory grid lines: %lld (%s)\n", qlonglong(grid.lines.size()),
                grid.ok ? "made" : qPrintable(grid.message));
    report("regulatory grid, 500-vertex fence", gridTime, gridPeer);

    QDir(dir.path()).mkpath("rec");
    QStringList fenceLines;
    for (const PlanePoint& p : ring) {
        fenceLines << receptorLine({p.x, p.y});
    }
    writeReceptorLines(dir.filePath("rec/1bnd.bnd"), fenceLines);
    QVector<ReceptorPoint> points;
    for (int i = 0; i < kReceptors; ++i) {
        points.append({500000 - 1500 + (i % 317) * 9.5, 4500000 - 1500 + (i / 317) * 9.5, 10, 20, 0});
    }
    writeReceptorFile(dir.filePath("rec/big.dca"), points, 5);
    GridOutcome blanked;
    const double blankTime = seconds([&] { blanked = BlankReceptors(dir.path(), "rec\\1bnd.bnd", "rec\\big.dca"); });
    Boundary loaded;
    QString error;
    QStringList bad;
    loaded.LoadBoundary(dir.filePath("rec/1bnd.bnd"), error, bad);
    const double blankPeer = seconds([&] {
        int inside = 0;
        for (const ReceptorPoint& p : points) {
            inside += insideByAngleSum(loaded.vertices(), float(p.x), float(p.y)) ? 1 : 0;
        }
        std::printf("(peer inside count %d)\n", inside);
    });
    std::printf("blanking: %s\n", qPrintable(blanked.message));
    report("blanking 100 000 receptors, 500-vertex fence", blankTime, blankPeer);
    return 0;
}

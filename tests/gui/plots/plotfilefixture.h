#pragma once
// AERMOD plot files of a known field: a Gaussian hill of height 100 and spread 300 m round
// (1000, 2000), on a regular receptor grid or on scattered receptors.

#include "common/numbertext.h"
#include "plots/contouring.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <random>
#include <vector>

inline constexpr double kHillX = 1000;
inline constexpr double kHillY = 2000;
inline constexpr double kHillSpread = 300;

inline double hillValue(double x, double y)
{
    const double squared = (x - kHillX) * (x - kHillX) + (y - kHillY) * (y - kHillY);
    return 100 * std::exp(-squared / (2 * kHillSpread * kHillSpread));
}

// The distance from the top at which the hill has the level.
inline double hillRadius(double level)
{
    return kHillSpread * std::sqrt(2 * std::log(100 / level));
}

// A regular grid of count x count receptors, step metres apart, centred on the hill.
inline std::vector<PlotPoint> hillGrid(int count, double step)
{
    std::vector<PlotPoint> points;
    const double start = -(count - 1) * step / 2;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const double x = kHillX + start + i * step;
            const double y = kHillY + start + j * step;
            points.push_back({x, y, hillValue(x, y)});
        }
    }
    return points;
}

// count receptors spread at random (a fixed seed) over a square of the side.
inline std::vector<PlotPoint> hillScatter(int count, double side)
{
    std::mt19937 random(20260214);
    std::uniform_real_distribution<double> offset(-side / 2, side / 2);
    std::vector<PlotPoint> points;
    for (int i = 0; i < count; ++i) {
        const double x = kHillX + offset(random);
        const double y = kHillY + offset(random);
        points.push_back({x, y, hillValue(x, y)});
    }
    return points;
}

// The lines of an AERMOD plot file of PERIOD values in the layout the public AERMOD 24142
// writes: eight header lines, each beginning with '*', then one row per receptor.
inline QStringList aermodPlotLines(const std::vector<PlotPoint>& points)
{
    QStringList lines{
        QString("* AERMOD (24142 ): hill").leftJustified(92) + "02/14/26",
        QString("* AERMET ( 21112):").leftJustified(92) + "10:00:00",
        "* MODELING OPTIONS USED:   RegDFAULT  CONC  ELEV  RURAL",
        "*         PLOT FILE OF PERIOD VALUES AVERAGED ACROSS   1 YEARS FOR SOURCE GROUP: ALL     ",
        QString("*         FOR A TOTAL OF %1 RECEPTORS.").arg(points.size(), 5),
        QString("*         FORMAT: (3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)").leftJustified(218),
        "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE     GRP      NUM HRS   NET ID",
        "* ____________  ____________  ____________   ______   ______   ______  ______  ________  ________  ________"};
    for (const PlotPoint& point : points) {
        lines << Format(" %13.5f %13.5f %13.5f     0.00     0.00     0.00  PERIOD  ALL       00008760  NET1    ",
                        {point.x, point.y, point.value});
    }
    return lines;
}

#pragma once
// The regulatory receptor grid: nested lattices of 20, 50, 100, 200, 500 and 1000 m round the
// tall sources inside the facility boundary, out to the range, with nothing inside the
// boundary, plus fence-line points along it; at most 24000 grid points, written sorted and
// without duplicates to rec\<id>reg.reg.

#include "buildings/receptorgrids.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Boundary;

inline constexpr int kMaxRegulatoryPoints = 24000;
inline constexpr double kMaxRange = 50000;

struct RegulatoryGridSource
{
    float x = 0;
    float y = 0;
    float ht = 0; // release height; only sources above 2 m count
};

struct RegulatoryGrid
{
    bool ok = false;
    QString message; // why there is no grid
    QStringList lines;
};

// The grid's lines ("%10.1f" x and y) for a loaded (closed) boundary; the boundary is left
// densified when the fence line needed it.
RegulatoryGrid makeRegulatoryGrid(Boundary& boundary, const std::vector<RegulatoryGridSource>& sources,
                                  double range);

// Every source of the run, in SRCID order.
std::vector<RegulatoryGridSource> regGridSources(const QSqlDatabase& database, const QString& runId);

struct RegulatoryGridRequest
{
    QString projectDir;
    QSqlDatabase database;
    QString runId;     // as stored
    QString boundFil;  // BOUNDFIL as stored
    QString rangeText; // the range as the page shows it
};

// "Create Grid" after the run's RGRIDFIL is named: checks, boundary, sources (the run's
// sources check must be complete: sourcesComplete is asked once the boundary is loaded), the
// grid and its file. The message is the one to show in every case.
GridOutcome CreateRegGrid(const RegulatoryGridRequest& request,
                          const std::function<bool()>& sourcesComplete);

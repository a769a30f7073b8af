#pragma once
// The analysis emission list sruns/emiss.dat as the emission list editor shows and writes
// it: a grid of source and emission text under the headings "Source" and "Emission".

#include "common/gridcsv.h"

#include <QString>
#include <QStringList>

#include <optional>

struct EmissionListLoad
{
    StringGrid grid;  // heading row first, then one row per source line; none when message
    QString message;  // "No data to import" or the read failure
};

// Characters 1-12 of each line after the count as the source, 13-43 as the emission text.
EmissionListLoad loadEmissionList(const QString& path);

// Why a grid cannot be written: the message, and the grid's row and column it is about.
struct EmissionListProblem
{
    QString text;
    int row = 0;
    int column = 0;
};

// The file's lines for the grid: the count "%4d", then one line per row. Rows with neither
// source nor emission are left out; none, with problem, when an emission is not a number, a
// row has an emission and no source, or a source id is too long.
std::optional<QStringList> emissionListLines(const StringGrid& grid, EmissionListProblem& problem);

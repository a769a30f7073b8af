#pragma once
// What the File Selection dialog of the AERMAP job page lists.

#include <QSqlRecord>
#include <QString>
#include <QStringList>

// For kind "dem", "ned" or "inc": the entries of folder (files and folders) whose names end
// in the kind's three letters in any letter case (for "ned" also GeoTIFF ".tif" and ".tiff"),
// by name; none for an empty folder text.
// For "reg": the run's regulatory, discrete Cartesian and discrete polar file names (without
// folder), then its Cartesian and polar grid names, each when set.
QStringList fileSelectionEntries(const QString& kind, const QString& folder, const QSqlRecord& run);

#pragma once
// "Facility Mapping": the current plant shown in Google Earth through the plant's KML file
// <project folder>/<plant id>.kml, made from the program folder's template plant.kml with the
// plant's position (asked for when the plant base has none).

#include <QString>

#include <functional>
#include <optional>

class RunBase;
struct WorkingState;
struct PlantLocation;

// Codes of OpenFacilityMap; the main window reports 1 to 54.
constexpr int kFacilityMapShown = 0;
constexpr int kMapStartFailed = 50;
constexpr int kSettingsFolderMissing = 51;
constexpr int kPlantNotUpdated = 52;
constexpr int kFacilityMapNotMade = -1; // cancelled, or a message was shown already

struct FacilityMapHooks
{
    // The location dialog, preset with the plant id (empty: opened empty). It stores what
    // the user confirms; no value when cancelled.
    std::function<std::optional<PlantLocation>(const QString& presetId)> askLocation;
    // Opens a file with the desktop's default program; false when that failed.
    std::function<bool(const QString& path)> openWithDesktop;
};

// Makes the plant's KML file when it does not exist and opens it as openMapFile does.
int OpenFacilityMap(RunBase& runbase, WorkingState& state, const FacilityMapHooks& hooks);

// The lines of the plant KML file: the template's lines with the document's name (the file's),
// longitude, latitude and coordinates elements replaced, and the facility's placemark named
// after the plant when the plant base holds its name.
QStringList plantKmlLines(const QStringList& templateLines, const QString& plantId, const QString& plantName,
                          const QString& latitude, const QString& longitude);

// Opens the KML file with the Google Earth program of the settings, else google-earth-pro on
// the PATH; the system's text when starting it failed. Without either, the user is told where
// the file is and asked whether the desktop's default program for KML opens it.
QString openMapFile(const WorkingState& state, const QString& kmlPath,
                    const std::function<bool(const QString&)>& openWithDesktop);

// The Google Earth program named by the settings or found on the PATH; empty when none.
QString googleEarthProgram(const WorkingState& state);

// Why a plant id cannot name its KML file; empty when it can.
QString plantFileProblem(const QString& plantId);

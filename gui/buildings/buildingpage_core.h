#pragma once
// The building page's work on the run base: the tables build, tier and corner hold the
// current run's buildings, loaded from and saved to its building definition file; new keys,
// deletions with their dependent rows, the BPIP input file of the chosen stacks.

#include "buildings/buildingfile.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

class RunBase;

// The last numbers handed out for a new building, tier and corner.
struct BuildingCounters
{
    int building = 0;
    int tier = 0;
    int corner = 0;
};

// A building, or a tier of it, that the building definition file cannot hold yet: a
// building without a tier with corners (trec empty), a tier without corners, or a value not
// typed yet (column set), which the file would hold as 0.
struct WaitingBuildingPart
{
    QString brec;
    QString name;
    QString trec;
    QString crec = {};
    QString column = {}; // the grid's title: "ELEVTN" of a building, "HEIGHT" of a tier, "X" or "Y" of a corner
};

// What a building operation did: done or not, and the message to show (empty: none).
struct BuildingOutcome
{
    bool done = false;
    QString message;
    QVector<WaitingBuildingPart> waiting{}; // what a save left out of the file
};

// The run's building definition file: loaded in the tables, or why not.
struct BuildingLoad
{
    enum class Result { Loaded, NoFile, Refused, Broken };
    Result result = Result::NoFile;
    QString message;
};

// Posts the edits the corner, tier and build views hold, in that order: a building's post
// reads its tiers again and a tier's its corners, which would drop what is typed in them.
// False (with the driver's text shown) on failure.
bool postBuildingTables(RunBase& runbase);

// Empties corner, tier and build, in that order, all or nothing.
bool ClearBuildingTables(const QSqlDatabase& database, QString& error);

// Empties the tables and fills them from the file (a missing file is first restored from
// its .bck copy). Refused files leave the tables empty; a file that ends early leaves the
// rows read so far. The counters are set by a complete load only.
BuildingLoad loadBuildingTables(const QSqlDatabase& database, const QString& path,
                                BuildingCounters& counters);

// The run names its own building definition file (BUILDINGFL with the extension ".bls" is
// "bld\<id>bld.bls") and that file exists.
bool HasBuildingFile(const QString& projectDir, const QString& runId, const QString& buildingFl);

// A new building, tier of the building brec, corner of the tier trec: the next number above
// both the counter and the highest number stored (so keys of imported buildings are not
// reused). Returns the new key, empty on failure.
QString appendBuilding(const QSqlDatabase& database, BuildingCounters& counters);
QString appendTier(const QSqlDatabase& database, const QString& brec, BuildingCounters& counters);
QString appendCorner(const QSqlDatabase& database, const QString& trec, BuildingCounters& counters);

// How many rows depend on a building (its tiers) or a tier (its corners).
int tierCount(const QSqlDatabase& database, const QString& brec);
int cornerCount(const QSqlDatabase& database, const QString& trec);

// Removes a building with its tiers and their corners, a tier with its corners.
bool deleteBuilding(const QSqlDatabase& database, const QString& brec, QString& error);
bool deleteTier(const QSqlDatabase& database, const QString& trec, QString& error);

// The tables as buildings: each building with its tiers that have corners, corners in
// ascending number; buildings without such a tier are left out.
QVector<Building> buildingsOfTables(const QSqlDatabase& database, QString& error);

// How the page names a building, a tier of it or a corner of the tier: "building 1 BLDB"
// ("building 1" without a name), "tier 2 of building 1 BLDB", "corner 3 of tier 2 of ...".
QString buildingPartName(const QString& brec, const QString& name, const QString& trec = {},
                         const QString& crec = {});

// What the tables hold that the building definition file cannot: buildings without a tier
// with corners, tiers without corners of the other buildings, then the values not typed yet
// (a base elevation, a tier's height, a corner's x or y) of the buildings the file would
// hold; by building number.
QVector<WaitingBuildingPart> waitingBuildingParts(const QSqlDatabase& database, QString& error);

// Writes the tables as the run's building definition file, keeping an old file of more than
// 10 lines as .bck. Nothing to do (done false, no message) when build has no rows; "No
// buildings to process!" when none of its buildings has a tier with corners; "Insufficient
// data for save function" when they hold fewer than 3 corners and "Could not save current
// data" when the file would be shorter than 11 lines, each naming the tiers. Buildings
// and tiers the file cannot hold yet (a building with a value not typed yet too) are left
// out and named in waiting. A name of more than the 8 characters BPIPPRM reads is refused
// with the name and the rule.
BuildingOutcome SaveBuildingFile(const QSqlDatabase& database, const QString& projectDir,
                                 const QString& runId, const QString& buildingFl);

// The BPIP input file: the definition file and the selected stacks (source ids in the
// order given), then BUILDINGFL names it; an old BPIP output and summary go. A definition
// file without buildings gives "No buildings to process!".
BuildingOutcome CreateBPIPInput(RunBase& runbase, const QString& projectDir,
                                const QString& runId, const QStringList& selectedIds);

// "Import from BPIP File": the buildings of a chosen file of more than one line, read as
// BPIPPRM reads it, become the run's building definition file (in metres, north up, as
// toMetresNorthUp makes them; the old file kept as .bck); then BUILDINGFL names that file.
// The message names what the run base could not keep as the file had it. A file BPIPPRM
// would refuse changes nothing. The caller reloads the tables.
BuildingOutcome importBuildingFile(RunBase& runbase, const QString& projectDir,
                                   const QString& runId, const QString& chosenPath);

// Every building deleted: the run's building definition file (when it has buildings) is
// replaced by one without any (the old one kept as .bck), the BPIP input, output and summary
// made from them go, and BUILDINGFL is cleared.
BuildingOutcome saveEmptyBuildingFile(RunBase& runbase, const QString& projectDir, const QString& runId);

// "Import from Plant Base": the plant's buildings, tiers and corners join the run's tables
// with their numbers, all or nothing.
BuildingOutcome importPlantBuildings(const QSqlDatabase& database, const QString& plantId);

// "Export to Plant Base": after the user's yes the edits the building, tier and corner
// grids hold are posted, and (after a second yes when the plant has buildings already) the
// plant's buildings are replaced by the run's, all or nothing.
BuildingOutcome ExportBuildingsToPlant(RunBase& runbase, const QString& plantId);

// The lines of the run's building definition file, the one its building page loads (its
// backup when the file is missing); none when the run has neither.
std::optional<QStringList> buildingDefinitionLinesOf(const QString& projectDir, const QString& runId);

// The run's point sources (POINT, POINTCAP, POINTHOR) by id, as BPIPPRM takes them; none
// when they cannot be read.
QVector<BpipStack> pointSources(const QSqlDatabase& database, const QString& runId);

// Why BPIPPRM must not run the run's BPIP input file: it no longer holds what the building
// page shows, the buildings of the run's definition file and the run's stacks where they
// stand now (a stack the run lost or gained since included). Empty when it does, or when the
// run has no BPIP input file or no definition file.
QString staleBpipInputProblem(const QSqlDatabase& database, const QString& projectDir,
                              const QString& runId);

// The buildings a copy of a run takes, made for the copy's own id and stacks.
struct BuildingsCopy
{
    QString buildingFl;          // BUILDINGFL of the copy; empty when it has no buildings
    QStringList definitionLines; // its building definition file
    QStringList inputLines;      // its BPIP input file; empty when the copied run had none
    QString error;               // why the copy has none of the buildings the run had
};

// The buildings of run fromRunId (whose BUILDINGFL is fromBuildingFl) for its copy toRunId:
// those its building page shows (its definition file, or the one it restores from the
// backup), else those of the building part of the file BUILDINGFL names. When BUILDINGFL
// names a BPIP input file, the copy gets one of the same buildings and of its own stacks
// whose ids that file lists (read from the database, so the copy's sources must be in it).
BuildingsCopy buildingsForCopy(const QSqlDatabase& database, const QString& projectDir,
                               const QString& fromRunId, const QString& fromBuildingFl,
                               const QString& toRunId);
// The copy's files, written over any a deleted run of its id left; an empty text on success.
QString writeBuildingsCopy(const QString& projectDir, const QString& toRunId, const BuildingsCopy& copy);

// Sets a column of the current run's row and posts it; false with the driver's text.
bool postRunValue(RunBase& runbase, const QString& column, const QVariant& value,
                  QString& error);

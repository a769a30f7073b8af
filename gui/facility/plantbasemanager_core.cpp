/*
 * Turns plant base rows into check list entries and display text, runs a typed SQL line and writes
 * the text to a file. Listing finds its query by element in one table, while DisplayPlantElement
 * branches to a show function for each element. The entry text made for the list comes back as the
 * ticked text, so the show functions must split or pad it to recover the database keys. Displays
 * collect lines and an error side by side in a PlantDisplay, so a failure keeps the lines already
 * made. Apart from the export, which talks to the user itself, results and errors go back to the
 * caller.
 */
#include "plantbasemanager_core.h"

#include "plantlist.h"
#include "planttext.h"

#include "buildings/receptorfile.h"
#include "common/numbertext.h"
#include "common/prompter.h"
#include "common/textfilewriter.h"
#include "projectdb/textfields.h"
#include "projectdb/boundquery.h"
#include "projectdb/runbase.h"
#include "projectdb/wholetablemodel.h"
#include "projectdb/transactionguard.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>
#include <initializer_list>

namespace {

// The element is held by reference, so a table entry must be built from a string that outlives it,
// as the element constants do.
struct ElementList
{
    const QString& element;
    const char* label;
    const char* sql; // the plant id bound
};

const ElementList kElementLists[] = {
    {kElementSources, "Sources", "select srcid, srctp from plant.source where plant_id = ?"},
    {kElementBuildings, "Buildings", "select name from plant.build where plant_id = ?"},
    {kElementGrids, "Grids", "select distinct grid_id from plant.grids where plant_id = ?"},
    {kElementEmissionPoints, "Emission Points", "select srcid, srctp from plant.emisspt where plant_id = ?"},
    {kElementBackground, "CHEM Backgrnd", "select distinct chem from plant.bckval where plant_id = ?"},
};

// Gives a pointer into the static table, or null for an unknown element. Callers take null as
// nothing to list or an empty label, not as an error.
const ElementList* elementList(const QString& element)
{
    for (const ElementList& list : kElementLists) {
        if (list.element == element) {
            return &list;
        }
    }
    return nullptr;
}

// The entry text of a listed row; empty for a row the list skips.
QString entryText(const QString& element, const QSqlQuery& query)
{
    const QString first = query.value(0).toString();
    if (element == kElementSources) {
        // The id fills 13 columns and the type 10, which keeps the columns aligned in the fixed
        // font. showSources later takes both back out as the first and second field, so a change
        // of layout here affects it too.
        return first.isEmpty() ? QString() : Format("%-13s%-10s", {first, query.value(1).toString()});
    }
    if (element == kElementBuildings) {
        // Trimmed for the list only; showBuildings pads the name to eight characters again before
        // its query.
        return first.trimmed();
    }
    return first;
}

QString selectedLabel(const char* what)
{
    return QString("Selected Data ... ") + what;
}

// Writes the sources one after another, with an empty line after each, and stops at the first
// failure. Sources already written stay in the display.
void showSources(const QSqlDatabase& db, const QString& plantId, const QStringList& ticked, PlantDisplay& display)
{
    for (const QString& entry : ticked) {
        const QString id = FieldAsText(entry, 1, 1);
        const QString type = FieldAsText(entry, 1, 2);
        const std::optional<SourceRecord> source = ReadPlantSource(db, plantId, id, display.error);
        if (!source) {
            // No source with an empty error means that the row was not found; a query failure has
            // its own text, which must not be overwritten.
            if (display.error.isEmpty()) {
                display.error = "No source data found";
            }
            return;
        }
        QStringList& lines = display.lines;
        lines << FormatSourceLocation(id, type, *source);
        // The order of the calls is the order of the text, and the short circuit keeps a later
        // section from running, or replacing the error, once one has failed.
        if (!FormatSourceParams(db, plantId, id, type, *source, lines, display.error)
            || !FormatParticleData(db, plantId, id, lines, display.error)
            || !FormatEmissionFactors(db, plantId, id, lines, display.error)) {
            return;
        }
        lines << QString();
    }
}

// Halves go to the even neighbour, as the building display always rounded.
QString roundedElevation(double elevation)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The integer conversion also
    // turns a rounded -0.4 into a plain 0.
    return QString::number(qint64(std::nearbyint(elevation)));
}

bool showTier(const QSqlDatabase& db, const QString& plantId, const QString& trec, double elevation,
              QStringList& lines, QString& error)
{
    QSqlQuery corners(db);
    if (!runBound(corners, "select crec, x, y from plant.corner where plant_id = ? and trec = ? order by rowid",
                  {plantId, trec}, error)) {
        return false;
    }
    // Corners are gathered apart because their number stands on the line above them: four corners
    // at elevation 10 begin with "  4    10.0".
    QStringList cornerLines;
    while (corners.next()) {
        cornerLines << Format("%9.2f", {corners.value(1).toDouble()}) + "   "
                + Format("%9.2f", {corners.value(2).toDouble()});
    }
    lines << Format("%3d", {int(cornerLines.size())}) + Format("%8.1f", {elevation});
    lines << cornerLines << QString();
    return true;
}

void showBuildings(const QSqlDatabase& db, const QString& plantId, const QStringList& ticked, PlantDisplay& display)
{
    for (const QString& name : ticked) {
        // The padded form is both the search key and the quoted name in the text, so BLDG1 is
        // looked up with three trailing blanks.
        const QString padded = Format("%-8s", {name});
        QSqlQuery building(db);
        if (!runBound(building, "select brec, elevation from plant.build where plant_id = ? and name = ?",
                      {plantId, padded}, display.error)) {
            return;
        }
        // A name without a row does not end the display: its heading is still written, with
        // elevation 0 and an empty brec used to look for tiers.
        const bool hasRow = building.next();
        const QString brec = hasRow ? building.value(0).toString() : QString();
        const double elevation = hasRow ? building.value(1).toDouble() : 0;
        QSqlQuery tiers(db);
        if (!runBound(tiers, "select trec, elevation from plant.tier where plant_id = ? and brec = ? order by rowid",
                      {plantId, brec}, display.error)) {
            return;
        }
        // Tiers are read to the end before anything is written, since the heading carries their
        // number. Reading them first also finishes this query before showTier runs one for each
        // tier.
        std::vector<std::pair<QString, double>> tierRows;
        while (tiers.next()) {
            tierRows.emplace_back(tiers.value(0).toString(), tiers.value(1).toDouble());
        }
        display.lines << "'" + padded + "'" + Format("%4d", {int(tierRows.size())}) + "  "
                + roundedElevation(elevation);
        for (const auto& [trec, tierElevation] : tierRows) {
            if (!showTier(db, plantId, trec, tierElevation, display.lines, display.error)) {
                return;
            }
        }
    }
}

void showGrid(const QSqlDatabase& db, const QString& plantId, const QString& gridId, PlantDisplay& display)
{
    QSqlQuery points(db);
    if (!runBound(points, "select x, y, z, h, f from plant.grids where plant_id = ? and grid_id = ? order by rowid",
                  {plantId, gridId}, display.error)) {
        return;
    }
    // Points come in rowid order, and the five columns must stay in the order x, y, z, h, f that
    // receptorLine is given.
    while (points.next()) {
        display.lines << receptorLine({points.value(0).toDouble(), points.value(1).toDouble(),
                                       points.value(2).toDouble(), points.value(3).toDouble(),
                                       points.value(4).toDouble()});
    }
}

void showEmissions(const QSqlDatabase& db, const QString& plantId, const QStringList& ticked, PlantDisplay& display)
{
    for (const QString& point : ticked) {
        const QString padded = Format("%-13s", {point});
        // Written before the query, so a point without emissions still shows its heading.
        display.lines << padded + "Emissions" << QString();
        QSqlQuery emissions(db);
        if (!runBound(emissions,
                      "select chemName, chemEmiss from plant.emiss where PLANTID = ? and srcid = trim(?)"
                      " order by ID",
                      {plantId, padded}, display.error)) {
            return;
        }
        while (emissions.next()) {
            const QString chemical = emissions.value(0).toString();
            // Rows without a chemical name are passed over, whatever emission they hold.
            if (!chemical.isEmpty()) {
                display.lines << "     " + Format("%-43s", {chemical}) + ' '
                        + Format("%14.8f", {emissions.value(1).toDouble()});
            }
        }
        display.lines << QString();
    }
}

// Writes one block for each distinct qflag of the chemical. The sectors depend on the run and the
// chemical alone, so they are worked out once before the loop.
void showBackground(const QSqlDatabase& db, const QString& plantId, const QString& chemical, const QSqlRecord& run,
                    PlantDisplay& display)
{
    QSqlQuery flags(db);
    if (!runBound(flags, "select distinct qflag from plant.bckval where plant_id = ? and chem = ?",
                  {plantId, chemical}, display.error)) {
        return;
    }
    const BackgroundSectors sectors = BackgroundSectorsOf(run, chemical);
    while (flags.next()) {
        if (!FormatBackground(db, plantId, flags.value(0).toString(), chemical, sectors, display.lines,
                              display.error)) {
            return;
        }
    }
}

// The one-entry displays refuse none and several ticked entries.
QString singleEntryRefusal(const QStringList& ticked, const char* none, const char* several)
{
    // Exactly one ticked entry gives an empty refusal. DisplayPlantElement relies on this when it
    // takes ticked.first() for a grid or a chemical.
    if (ticked.isEmpty()) {
        return none;
    }
    return ticked.size() > 1 ? QString(several) : QString();
}

// Text from the first keyword on: blanks and SQL comments before it removed.
QString statementText(const QString& statement)
{
    static const QRegularExpression kLeadingComments(R"(^(\s+|--[^\n]*(\n|$)|/\*.*?\*/)+)",
                                                     QRegularExpression::DotMatchesEverythingOption);
    QString text = statement;
    return text.remove(kLeadingComments).toUpper();
}

bool changesTheConnection(const QString& statement)
{
    const QString text = statementText(statement).simplified();
    return text.startsWith("ATTACH") || text.startsWith("DETACH")
        || (text.startsWith("VACUUM") && text.contains("INTO"))
        || (text.startsWith("PRAGMA") && text.contains("WRITABLE_SCHEMA"));
}

} // namespace

QString ElementLabel(const QString& element)
{
    const ElementList* list = elementList(element);
    return list ? selectedLabel(list->label) : QString();
}

bool ListPlantElement(const QSqlDatabase& db, const QString& element, const QString& plantId,
                      QStringList& entries, QString& error)
{
    const ElementList* list = elementList(element);
    if (!list) {
        // An unknown element counts as success with no entries, so the caller shows an empty list
        // and no message.
        return true;
    }
    QSqlQuery query(db);
    if (!runBound(query, list->sql, {plantId}, error)) {
        return false;
    }
    while (query.next()) {
        const QString entry = entryText(element, query);
        // Sources, emission points and buildings with empty text are dropped, but an empty grid id
        // or chemical stays in the list as a blank entry that can be ticked.
        const bool isSkipped = entry.isEmpty() && element != kElementGrids && element != kElementBackground;
        if (!isSkipped) {
            entries << entry;
        }
    }
    return true;
}

// The caller can meet three results: a refusal to tell the user, neither refusal nor isShown when
// there is nothing to do, or isShown with lines and perhaps an error.
PlantDisplay DisplayPlantElement(const QSqlDatabase& db, const QString& element,
                                 const QString& plantId, const QStringList& ticked,
                                 const QSqlRecord& run)
{
    PlantDisplay display;
    const bool needsPlant = element == kElementEmissionPoints || element == kElementGrids
        || element == kElementBackground;
    if (needsPlant && plantId.isEmpty()) {
        return display;
    }
    if (element == kElementSources) {
        display.refusal = ticked.isEmpty() ? "You must Select a Source first" : "";
        display.label = selectedLabel("Source Data");
    } else if (element == kElementBuildings) {
        display.refusal = ticked.isEmpty() ? "You must Select a Building first" : "";
        display.label = selectedLabel("Building Data");
    } else if (element == kElementEmissionPoints) {
        display.refusal = ticked.isEmpty() ? "You must Select an Emission Point First" : "";
        display.label = selectedLabel("Emissions");
    } else if (element == kElementGrids) {
        display.refusal = singleEntryRefusal(ticked, "You must Select a Grid First",
                                             "Cannot Select more than 1 Grid for this Operation");
        display.label = selectedLabel("Receptor Points");
    } else if (element == kElementBackground) {
        display.refusal = singleEntryRefusal(ticked, "You must Select a Chemical First",
                                             "Cannot Select more than 1 Chemical for this Operation");
        display.label = selectedLabel("Concentration");
    } else {
        return display;
    }
    if (!display.refusal.isEmpty()) {
        return display;
    }
    // Set before the show functions run, so a display that fails halfway is still shown with its
    // lines and its error.
    display.isShown = true;
    if (element == kElementSources) {
        showSources(db, plantId, ticked, display);
    } else if (element == kElementBuildings) {
        showBuildings(db, plantId, ticked, display);
    } else if (element == kElementEmissionPoints) {
        showEmissions(db, plantId, ticked, display);
    } else if (element == kElementGrids) {
        showGrid(db, plantId, ticked.first(), display);
    } else {
        // Only background data can reach this branch, as unknown elements have returned above.
        showBackground(db, plantId, ticked.first(), run, display);
    }
    return display;
}

// Runs the pane only if it is a single line starting with SQL in capitals; the rest of the line is
// the statement. Other text, such as a display of several lines, gives NotRun with no error.
CommandOutcome ExecuteCommand(const QSqlDatabase& db, const QStringList& paneLines,
                              QSqlQueryModel& model, QString& error)
{
    if (paneLines.size() != 1 || !paneLines.first().startsWith("SQL")) {
        return CommandOutcome::NotRun;
    }
    const QString statement = paneLines.first().mid(3);
    const QString prefix = "Error in executing the command : ";
    if (changesTheConnection(statement)) {
        error = prefix + "ATTACH, DETACH, VACUUM INTO and PRAGMA writable_schema are not run here";
        return CommandOutcome::Failed;
    }
    // The statement runs inside a transaction, and its changes are committed only after the result
    // has been read without error.
    TransactionGuard transaction(db);
    if (!transaction.isActive()) {
        error = prefix + transaction.error();
        return CommandOutcome::Failed;
    }
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        error = prefix + RunBase::driverText(query.lastError());
        return CommandOutcome::Failed;
    }
    // Has to be asked before the query is moved into the model, as the moved-from object can no
    // longer answer.
    const bool isSelect = query.isSelect();
    if (isSelect) {
        model.setQuery(std::move(query));
        // The model normally fetches in portions. Reading every row now brings out late errors
        // while the transaction is still open and makes rowCount the full number.
        fetchEveryRow(model);
        if (model.lastError().isValid()) {
            error = prefix + RunBase::driverText(model.lastError());
            return CommandOutcome::Failed;
        }
    }
    if (!transaction.commit()) {
        error = prefix + transaction.error();
        return CommandOutcome::Failed;
    }
    // A select without rows and a statement that returns none, such as an update, both give
    // NoRows, and the text pane stays on show.
    return isSelect && model.rowCount() > 0 ? CommandOutcome::Rows : CommandOutcome::NoRows;
}

void ExportPlantText(const QString& projectDir, const QStringList& lines)
{
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Save;
    request.directory = projectDir;
    request.filter = "Data Files (*.dat)";
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen) {
        return;
    }
    // A relative choice is resolved against the project directory and an absolute one is kept, so
    // the overwrite check, the writing and the final message all use the same path.
    const QString path = QDir(projectDir).absoluteFilePath(*chosen);
    if (QFileInfo::exists(path) && !prompter().confirmDestructive("Overwrite existing file?")) {
        return;
    }
    const WriteResult written = writeTextFile(path, lines, LineEnd::CrLf);
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return;
    }
    prompter().message("File " + path + " has been created");
}

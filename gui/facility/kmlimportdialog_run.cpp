// The imported geometry written into the current run: the boundary file, the building
// definition file and the run's sources with their polygon vertices.

#include "kmlimportdialog_core.h"

#include "plantlist.h"

#include "buildings/receptorfile.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "projectdb/boundquery.h"
#include "projectdb/fieldrules.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Turns the vertex rows and model-source rows of the KML import into the run's files and database
// records. The building path first cuts the rows into pieces by name, then joins the pieces into
// buildings with tiers, and both file savers ask the user or report through the prompter before
// and after they write. The source path runs in two phases: rows are first checked into
// ready-to-bind values, and a writer then inserts or updates them inside one transaction. The
// check has to come first, because the writer binds what it is given without testing it again.
constexpr int kMaxVertices = 20;
// A vertex row carries no height, so each imported tier gets this one.
constexpr double kTierHeight = 10.0;
constexpr int kBuildingNameChars = 8; // what BPIPPRM reads

// A run of consecutive rows with one name, held as the half-open index range first to end. The
// indexes are valid only for the vector that was given to piecesOf.
struct BuildingPiece
{
    // The name before the tier mark, or the whole name when there is no mark.
    QString base;
    // Stays 0 for a name without a tier mark; BuildingsOf joins only pieces above 0.
    int tier = 0;
    std::size_t first = 0;
    std::size_t end = 0; // one past the ring's closing vertex
};

// Only neighbouring rows are joined: a name that returns after another name starts a new piece.
// Five rows "BLD_T1", five "BLD_T2" and five "SHED" give the ranges 0-5, 5-10 and 10-15 with the
// tiers 1, 2 and 0.
std::vector<BuildingPiece> piecesOf(const std::vector<VertexRow>& rows)
{
    std::vector<BuildingPiece> pieces;
    QString previous;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString name = rows[i].name.trimmed();
        if (!pieces.empty() && name == previous) {
            pieces.back().end = i + 1;
            continue;
        }
        BuildingPiece piece{name, 0, i, i + 1};
        // The first piece counts as a tier only with "_T1" in its name; later pieces need just
        // "_T".
        const QString tierMark = pieces.empty() ? "_T1" : "_T";
        if (const qsizetype mark = name.indexOf(tierMark); mark >= 0) {
            piece.base = name.left(mark);
            // The tier is counted on from the piece before, not read from the digits of the name.
            // After "BLD_T1", the name "BLD_T2" has the base "BLD", with which the previous name
            // starts, so it becomes 1 + 1 = 2. A new base starts again at 1.
            const bool isNextTier = !pieces.empty() && previous.startsWith(piece.base);
            piece.tier = isNextTier ? pieces.back().tier + 1 : 1;
        }
        pieces.push_back(piece);
        previous = name;
    }
    return pieces;
}

// cornerNumber is the caller's running counter, so corner keys go on from one tier to the next
// instead of restarting.
BuildingTier tierOf(const std::vector<VertexRow>& rows, const BuildingPiece& piece, int& cornerNumber)
{
    BuildingTier tier{QString(), kTierHeight, {}};
    // The loop stops one row before the end to leave out the closing vertex: a piece of five rows
    // gives four corners, a piece of one row gives none.
    for (std::size_t i = piece.first; i + 1 < piece.end; ++i) {
        tier.corners.push_back({buildingKey(++cornerNumber), readNumber(rows[i].x).value_or(0),
                                readNumber(rows[i].y).value_or(0)});
    }
    return tier;
}

// A checked row: its values ready to bind.
struct SourceValues
{
    // Id and type are kept as texts; the other cells are variants so that an empty one can be
    // bound as NULL. The vertices alternate x and y.
    QString id;
    QString type;
    QVariant x, y, xLength, yLength, rotation, vertexCount;
    QVariantList vertices;
};

// Stops at the first cell that is refused and returns no value, with the reason in error.
// rowNumber serves only the message.
std::optional<SourceValues> checkedRow(const ModelSourceRow& row, int rowNumber, QString& error)
{
    const auto refuse = [&error, rowNumber](const QString& why) {
        error = QString("Row %1: ").arg(rowNumber) + why;
        return std::nullopt;
    };
    // Each cell as the rule of the source column it is stored in takes it (an empty number is
    // NULL); a line keeps its end point in the length columns.
    for (const auto& [text, key] : {std::pair{&row.type, "source.SRCTP"}, std::pair{&row.id, "source.SRCID"}}) {
        if (const QString refusal = ruledInput(key, *text).error; !refusal.isEmpty()) {
            return refuse(refusal);
        }
    }
    SourceValues values{row.id, row.type, {}, {}, {}, {}, {}, {}, {}};
    // A filled xEnd alone marks the row as a line; both length columns then take the end point
    // instead of the lengths.
    const bool isLine = !row.xEnd.trimmed().isEmpty();
    const std::tuple<QVariant*, const QString*, const char*> cells[] = {
        {&values.x, &row.x, "source.XS"},
        {&values.y, &row.y, "source.YS"},
        {&values.xLength, isLine ? &row.xEnd : &row.xLength, "source.XLEN"},
        {&values.yLength, isLine ? &row.yEnd : &row.yLength, "source.YLEN"},
        {&values.rotation, &row.rotation, "source.ROTATION"}};
    for (const auto& [value, cell, key] : cells) {
        const FieldInput input = ruledInput(key, *cell);
        if (!input.error.isEmpty()) {
            return refuse(input.error);
        }
        *value = input.value;
    }
    // Splits at blanks and commas and skips empty parts, so the blank that ends a vertex text adds
    // no value.
    const QStringList vertexTexts = row.vertices.split(QRegularExpression("[\\s,]+"), Qt::SkipEmptyParts);
    for (const QString& text : vertexTexts) {
        const std::optional<double> number = readNumber(text);
        if (!number) {
            return refuse("'" + text + "' is not a valid floating point value");
        }
        values.vertices.push_back(*number);
    }
    const int count = int(values.vertices.size() / 2);
    // The message spells out the limit, so it has to change together with kMaxVertices.
    if (count > kMaxVertices) {
        error = "Source " + row.id + " has more than 20 vertices";
        return std::nullopt;
    }
    // Without vertex text the count stays null, which stores NULL in NVERTS rather than 0.
    if (!row.vertices.trimmed().isEmpty()) {
        values.vertexCount = count;
    }
    return values;
}

// Writes one source at a time, looked up by run and source id. It opens no transaction of its own;
// the caller holds one around the whole series of writes. After a failure error stays set, so the
// writer is not meant to go on.
class SourceWriter
{
public:
    SourceWriter(const QSqlDatabase& db, const QString& runId) : db(db), runId(runId) {}

    bool write(const SourceValues& source)
    {
        // No key can mean a new source or a failed lookup, and only an empty error tells them
        // apart; without that test a failed lookup would lead to an insert. An id that occurs
        // twice in one import is inserted first and then updated, so the later row's position
        // wins.
        std::optional<qint64> key = existingKey(source.id);
        if (!key && error.isEmpty()) {
            key = insert(source);
        } else if (key && !update(source)) {
            return false;
        }
        if (!key) {
            return false;
        }
        // A null count converts to 0, so a source without vertices leaves srcverts untouched.
        return source.vertexCount.toInt() == 0 || writeVertices(*key, source.vertices);
    }

    QString error;

private:
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& values)
    {
        return runBound(query, sql, values, error);
    }

    std::optional<qint64> existingKey(const QString& id)
    {
        QSqlQuery query(db);
        if (!run(query, "SELECT RUNSRCID FROM source WHERE RUNID = ? AND SRCID = ?", {runId, id}) || !query.next()) {
            return std::nullopt;
        }
        return query.value(0).toLongLong();
    }

    std::optional<qint64> insert(const SourceValues& s)
    {
        QSqlQuery query(db);
        if (!run(query,
                 "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, XLEN, YLEN, ROTATION, NVERTS, DateCreated,"
                 " LastModified) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, DATE(), NULL)",
                 {runId, s.id, s.type.isEmpty() ? QVariant() : s.type, s.x, s.y, s.xLength, s.yLength, s.rotation,
                  s.vertexCount})) {
            return std::nullopt;
        }
        // The new row's key is needed at once as the RUNSRCID of its vertices.
        return query.lastInsertId().toLongLong();
    }

    // The stored type stays: the user may have changed it in the source editor.
    bool update(const SourceValues& s)
    {
        QSqlQuery query(db);
        return run(query,
                   "UPDATE source SET XS = ?, YS = ?, XLEN = ?, YLEN = ?, ROTATION = ?, NVERTS = ?,"
                   " LastModified = DATE() WHERE RUNID = ? AND SRCID = ?",
                   {s.x, s.y, s.xLength, s.yLength, s.rotation, s.vertexCount, runId, s.id});
    }

    // Replaces the stored vertices with one wide row, deleting the old one first so that a source
    // keeps no second row. The list is taken by value because it is padded here.
    bool writeVertices(qint64 key, QVariantList values)
    {
        QSqlQuery query(db);
        if (!run(query, "DELETE FROM srcverts WHERE RUNSRCID = ?", {key})) {
            return false;
        }
        // Fills the list up to 40 entries with null variants, so the value count fits the fixed
        // columns: 4 vertices give 8 numbers and 32 nulls. The key must be prepended after this
        // step, making 41 values for 41 columns.
        values.resize(2 * kMaxVertices);
        QStringList columns{"RUNSRCID"};
        for (int i = 1; i <= kMaxVertices; ++i) {
            columns << "X" + QString::number(i) << "Y" + QString::number(i);
        }
        values.prepend(key);
        const QString marks = QStringList(columns.size(), "?").join(", ");
        return run(query, "INSERT INTO srcverts (" + columns.join(", ") + ") VALUES (" + marks + ")", values);
    }

    // A copied QSqlDatabase refers to the same connection, so the statements fall within a
    // transaction opened on it.
    QSqlDatabase db;
    QString runId;
};

} // namespace

QVector<Building> BuildingsOf(const std::vector<VertexRow>& rows)
{
    // Rows without a name go first, because the piece indexes and tierOf must refer to the same
    // filtered vector.
    std::vector<VertexRow> named;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(named),
                 [](const VertexRow& row) { return !row.name.trimmed().isEmpty(); });
    const std::vector<BuildingPiece> pieces = piecesOf(named);
    QVector<Building> buildings;
    // Tier and corner keys run through all buildings. With five rows each of "BLD_T1", "BLD_T2"
    // and "SHED", the first building has tiers 1 and 2 with corners 1 to 8, and the second has
    // tier 3 with corners 9 to 12.
    int tierNumber = 0;
    int cornerNumber = 0;
    for (std::size_t i = 0; i < pieces.size();) {
        std::size_t end = i + 1;
        // Joins neighbouring tiers of the same base. A piece with tier 0 always stands alone, even
        // beside one of the same base.
        while (pieces[i].tier > 0 && end < pieces.size() && pieces[end].tier > 0 && pieces[end].base == pieces[i].base) {
            ++end;
        }
        Building building{buildingKey(int(buildings.size()) + 1), pieces[i].base, 0.0, {}};
        for (std::size_t j = i; j < end; ++j) {
            BuildingTier tier = tierOf(named, pieces[j], cornerNumber);
            tier.trec = buildingKey(++tierNumber);
            building.tiers.push_back(tier);
        }
        buildings.push_back(building);
        i = end;
    }
    return buildings;
}

bool SaveBoundaryFile(const QString& projectDir, const QString& runId, const std::vector<VertexRow>& boundary)
{
    if (boundary.size() < 2) {
        prompter().message("There are no records to transfer!");
        return false;
    }
    if (runId.trimmed().isEmpty()) {
        prompter().message("You need to select a run first");
        return false;
    }
    if (!prompter().confirm("Do you want to create a new boundary file for run ID: " + runFileId(runId) + "?")) {
        return false;
    }
    const QString name = receptorFileName(ReceptorKind::Boundary, runId);
    const QString path = nativePath(projectDir, name);
    // The second question comes only when a file would be lost, and before anything is written, so
    // a No leaves the old file as it is.
    if (QFileInfo::exists(path)
        && !prompter().confirmDestructive("A boundary file for this run exists: " + shownPath(name)
                                          + ". Do you want to overwrite it?\nYes writes the boundary of the "
                                            "placemarks over it; No keeps it.")) {
        return false;
    }
    QStringList lines;
    for (const VertexRow& row : boundary) {
        lines << receptorLine({readNumber(row.x).value_or(0), readNumber(row.y).value_or(0)});
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const WriteResult written = writeReceptorLines(path, lines);
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return false;
    }
    prompter().message("Boundary File " + path + " created");
    return true;
}

bool SaveBuildingFile(const QString& projectDir, const QString& runId, const std::vector<VertexRow>& buildings)
{
    if (buildings.empty()) {
        prompter().message("Building records do not exist");
        return false;
    }
    // Counts the rows of all buildings together, not those of each ring.
    if (buildings.size() < 3) {
        prompter().message("Building data is incomplete");
        return false;
    }
    if (runId.trimmed().isEmpty()) {
        prompter().message("You need to select a run first");
        return false;
    }
    const QVector<Building> definition = BuildingsOf(buildings);
    // Rows can exist and still give no building, when none of them has a name.
    if (definition.isEmpty()) {
        prompter().message("Building records do not exist");
        return false;
    }
    // Gathered only for the closing message; the definition is written with the full names.
    // "WAREHOUSE1" is reported as "WAREHOUSE1 as WAREHOUS".
    QStringList shortened;
    for (const Building& building : definition) {
        if (building.name.size() > kBuildingNameChars) {
            shortened << building.name + " as " + building.name.left(kBuildingNameChars);
        }
    }
    const QString path = nativePath(projectDir, buildingDefinitionName(runId));
    QDir().mkpath(QFileInfo(path).absolutePath());
    const WriteResult written =
        writeBuildingFile(path, buildingDefinitionLines(buildingDefinitionName(runId), definition),
                          nativePath(projectDir, buildingBackupName(runId)));
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return false;
    }
    QString done = QString("Building Data for %1 buildings written to file ").arg(definition.size()) + path;
    if (!shortened.isEmpty()) {
        done += "\nBPIPPRM reads 8 characters of a building name: " + shortened.join(", ") + ".";
    }
    prompter().message(done);
    return true;
}

bool UpdateRunSources(RunBase& runbase, const QString& runId, const QString& sourceFilter,
                      const std::vector<ModelSourceRow>& rows)
{
    const bool hasSource = std::any_of(rows.begin(), rows.end(), [](const ModelSourceRow& row) {
        return !row.id.isEmpty();
    });
    if (!hasSource) {
        prompter().message("No source data to transfer");
        return false;
    }
    if (runId.trimmed().isEmpty()) {
        prompter().message("You need to select a run first");
        return false;
    }
    if (!prompter().confirm("Do you want to create or update source records for run ID: " + runId + "?")) {
        prompter().message("No sources will be updated");
        return false;
    }
    // All rows are checked before the transaction starts, so a bad cell in the last row ends the
    // update with nothing written.
    std::vector<SourceValues> sources;
    QString error;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id.isEmpty()) {
            continue;
        }
        // The number counts the skipped rows without an id too, so it matches the row's place in
        // the table.
        const std::optional<SourceValues> checked = checkedRow(rows[i], int(i) + 1, error);
        if (!checked) {
            prompter().message(error);
            return false;
        }
        sources.push_back(*checked);
    }
    TransactionGuard transaction(runbase.database());
    SourceWriter writer(runbase.database(), runId);
    for (const SourceValues& source : sources) {
        if (!writer.write(source)) {
            prompter().message(writer.error, Prompter::Icon::Error);
            return false;
        }
    }
    if (!transaction.commit()) {
        prompter().message(transaction.error(), Prompter::Icon::Error);
        return false;
    }
    // Reopened only after the commit, so that the list is read from the stored records.
    runbase.OpenRunSources(runId, sourceFilter);
    prompter().message("Source location data has been updated. Add or update the source physical data in the "
                       "Sources panel.");
    return true;
}

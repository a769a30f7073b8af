// The source (SO) pathway of the input import: the sources with their places and emission
// parameters, vertices, emission factors, particles, groups and the run's source settings.

#include "aermodimport/runinputreader.h"
#include "aermodinput/aermodlines.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

constexpr int kMaxVertices = 20;
constexpr int kHoursPerDay = 24;

// Keywords of source types and options the run does not model; they name a source first.
const QStringList kUnheldSourceKeywords = {"RBARRIER", "RDEPRESS", "HBPSRCID", "ARCFTSRC", "PLATFORM"};

const QStringList kBuildingKeywords = {"BUILDHGT", "BUILDWID", "BUILDLEN", "XBADJ", "YBADJ"};

// Keywords whose first field names the source they belong to.
const QStringList kSourceKeywords = {"SRCPARAM", "AREAVERT", "EMISFACT", "PARTDIAM", "MASSFRAX", "PARTDENS",
                                     "METHOD_2", "GASDEPOS", "NO2RATIO", "BUILDHGT", "BUILDWID", "BUILDLEN",
                                     "XBADJ",    "YBADJ"};

constexpr int kBuildingSectors = 36;

// A SRCPARAM line of each type: the parameters AERMOD needs, and the defaults AERMOD takes
// for the optional ones after them.
struct ParameterForm
{
    const char* type;
    int required;
    QStringList defaults;
};

const ParameterForm kParameterForms[] = {
    {"POINT", 5, {}},       {"POINTCAP", 5, {}},        {"POINTHOR", 5, {}},
    {"VOLUME", 4, {}},      {"AREA", 3, {"", "0", "0"}}, {"AREAPOLY", 3, {"0"}},
    {"AREACIRC", 3, {"20", "0"}}, {"OPENPIT", 5, {"0"}},  {"LINE", 3, {"0"}},
    {"BUOYLINE", 2, {}},
};

struct PackedForm
{
    const char* qualifier;
    int dayTypes;
    int rows;
};

const PackedForm kPackedForms[] = {{"HRDOW", 3, 1},   {"HRDOW7", 7, 1},   {"SHRDOW", 3, 4},
                                   {"SHRDOW7", 7, 4}, {"MHRDOW", 3, 12}, {"MHRDOW7", 7, 12}};

const char kLineLength[] = "sqrt((XS-XLEN)*(XS-XLEN) + (YS-YLEN)*(YS-YLEN))";

} // namespace

bool RunInputReader::sourceLine(const StatementLine& line)
{
    const QString& keyword = line.keyword;
    if (keyword == "ELEVUNIT") {
        isSourceElevationInFeet = line.field(1) == "FEET";
        return true;
    }
    if (kUnheldSourceKeywords.contains(keyword) || keyword == "RLEMCONV") {
        if (!isLeftOut(line.field(1))) {
            notice(line, "the run does not model what " + keyword + " says");
        }
        return true;
    }
    if (kSourceKeywords.contains(keyword)) {
        const QString id = line.field(1);
        if (isLeftOut(id)) {
            return true;
        }
        if (!kBuildingKeywords.contains(keyword)) {
            currentSourceId = id;
        }
    }
    if (kBuildingKeywords.contains(keyword)) {
        return (keyword != "BUILDHGT" || buildingFile()) && buildingDimensions(line);
    }
    if (keyword == "LOCATION") {
        return location(line);
    }
    if (keyword == "SRCPARAM") {
        return sourceParameters(line);
    }
    if (keyword == "AREAVERT") {
        return areaVertices(line);
    }
    if (keyword == "URBANSRC") {
        return urbanSources(line);
    }
    if (keyword == "EMISFACT") {
        return emissionFactors(line);
    }
    if (keyword == "EMISUNIT" || keyword == "CONCUNIT" || keyword == "DEPOUNIT") {
        return units(line);
    }
    return sourceAttributeLine(line);
}

bool RunInputReader::sourceAttributeLine(const StatementLine& line)
{
    const QString& keyword = line.keyword;
    if (keyword == "PARTDIAM" || keyword == "MASSFRAX" || keyword == "PARTDENS") {
        return particleValues(line);
    }
    if (keyword == "METHOD_2") {
        return sourceKeyword(line, "METHOD2", 2);
    }
    if (keyword == "NO2RATIO") {
        return sourceKeyword(line, "NO2RATIO", 1);
    }
    if (keyword == "GASDEPOS") {
        return gasDeposition(line);
    }
    if (keyword == "HOUREMIS") {
        return hourlyEmissions(line);
    }
    if (keyword == "BACKGRND") {
        return background(line);
    }
    if (keyword == "BACKUNIT") {
        setColumn("BKGUNITS", line.field(1));
        return true;
    }
    if (keyword == "BGSECTOR") {
        return sectors(line, "BGSECTVALS", "BGSECTORS");
    }
    if (keyword == "OLMGROUP" || keyword == "PSDGROUP" || keyword == "SRCGROUP") {
        return groupMembers(line, keyword == "OLMGROUP" ? "OLMGRP" : keyword == "PSDGROUP" ? "PSDGRP" : "SRCGRP");
    }
    if (keyword == "BLPINPUT") {
        return buoyantLineAverages(line);
    }
    if (keyword == "BLPGROUP") {
        return buoyantLineGroup(line);
    }
    return stopAt("Incorrect key at line # ", line);
}

std::optional<RunInputReader::SourceKey> RunInputReader::sourceKey(const QString& id) const
{
    const auto found = sources.constFind(id);
    return found == sources.constEnd() ? std::nullopt : std::optional<SourceKey>(*found);
}

// The run's sources a member of a list names: one id, ALL, or a range "first-last".
QStringList RunInputReader::sourcesNamed(const QString& member) const
{
    const QString name = member.toUpper();
    if (sources.contains(name)) {
        return {name};
    }
    if (name == "ALL") {
        return sourceOrder;
    }
    const QStringList bounds = name.split('-');
    QStringList named;
    if (bounds.size() == 2 && !bounds[0].isEmpty() && !bounds[1].isEmpty()) {
        for (const QString& id : sourceOrder) {
            if (IsInSourceRange(id, bounds[0], bounds[1])) {
                named << id;
            }
        }
    }
    return named;
}

bool RunInputReader::location(const StatementLine& line)
{
    const QString id = line.field(1);
    const QString type = line.field(2);
    if (id.isEmpty() || type.isEmpty()) {
        return incomplete(line);
    }
    if (!kSourceTypes.contains(type)) {
        leftOutSources.insert(id);
        notice(line, "source " + id + " of type " + type + " is left out, with its lines: the program does not model it");
        return true;
    }
    const bool isLine = type == "LINE" || type == "BUOYLINE";
    const int coordinates = isLine ? 4 : 2;
    QStringList values = line.fields().mid(2, coordinates + 1);
    if (values.size() < coordinates) {
        return incomplete(line);
    }
    if (values.size() == coordinates) {
        values << "0"; // AERMOD's base elevation when none is given
    }
    // A source that ignores terrain in a run with terrain gives FLAT for its elevation.
    const bool isFlat = hasFlatSources && !isLine && values[coordinates].toUpper() == "FLAT";
    if (isFlat) {
        values[coordinates] = "0";
    }
    for (QString& value : values) {
        if (!isNumberText(line, value)) {
            return false;
        }
        value = numberText(value);
    }
    if (isSourceElevationInFeet) {
        values[coordinates] = shortestText(*numberOf(values[coordinates]) * kMetresPerFoot);
    }
    const QString z = values[coordinates];
    const bool isInserted = isLine ? runbase.InsertSourceLocation(runId, id, type, values[0], values[1], z,
                                                                   values[2], values[3])
                                   : runbase.InsertSourceLocation(runId, id, type, values[0], values[1], z, {}, {});
    if (!isInserted) {
        return stopAt("Could not update source data at line # ", line);
    }
    if (!sources.contains(id)) {
        sources.insert(id, {runbase.GetRunSrcId(runId, id), type});
        sourceOrder << id;
    }
    if (isFlat) {
        QSqlQuery flat(runbase.database());
        flat.prepare("UPDATE source SET FLATSRC = 1 WHERE RUNSRCID = ?");
        flat.addBindValue(sources.value(id).runSourceId);
        if (!flat.exec()) {
            return stop(RunBase::driverText(flat.lastError()));
        }
    }
    return true;
}

bool RunInputReader::sourceParameters(const StatementLine& line)
{
    const QString id = line.field(1);
    const std::optional<SourceKey> key = sourceKey(id);
    if (id.isEmpty() || !key) {
        return incomplete(line);
    }
    const auto* form = std::find_if(std::begin(kParameterForms), std::end(kParameterForms),
                                    [&key](const ParameterForm& f) { return key->type == f.type; });
    if (form == std::end(kParameterForms)) {
        return stopAt("Incorrect source type at line # ", line);
    }
    QStringList values = line.fields().mid(1);
    if (values.size() < form->required) {
        return incomplete(line);
    }
    for (QString& value : values) {
        if (!isNumberText(line, value)) {
            return false;
        }
        value = numberText(value);
    }
    for (qsizetype k = values.size() - form->required; k < form->defaults.size(); ++k) {
        values << form->defaults[k];
    }
    return applySourceParameters(line, id, key->type, values);
}

// The parameters in the order the data module stores them for the type.
bool RunInputReader::applySourceParameters(const StatementLine& line, const QString& id, const QString& type,
                                           QStringList values)
{
    if (type.startsWith("POINT")) {
        // Celsius as the decimal the kelvin stands for, which the writers take back to it.
        values[2] = shortestText(stackCelsius(*numberOf(values[2])));
    } else if (type == "AREA" && values[3].isEmpty()) {
        values[3] = values[2]; // a square when the y length is left out
    } else if (type == "AREACIRC") {
        if (numberOf(values[3]) != 20.0) {
            notice(line, "the run draws the circle of " + id + " with 20 vertices; the " + values[3]
                             + " the line gives are left out");
        }
        values.removeAt(3); // AERMOD's vertex count; the run always takes 20
    } else if (type == "AREAPOLY") {
        polygonParameters.insert(id, {values, line.number}); // its area needs every vertex first
        return true;
    }
    return runbase.ApplySourceKeyword(runId, id, type, values)
        || stopAt("Could not update source data at line # ", line);
}

bool RunInputReader::areaVertices(const StatementLine& line)
{
    const QString id = line.field(1);
    const std::optional<SourceKey> key = sourceKey(id);
    if (id.isEmpty() || !key) {
        return incomplete(line);
    }
    const QStringList coordinates = line.fields().mid(1);
    for (const QString& coordinate : coordinates) {
        if (!isNumberText(line, coordinate)) {
            return false;
        }
    }
    int& count = vertexCounts[id]; // each source counts its own vertices
    const int pairs = int(coordinates.size() / 2);
    if (count + pairs > kMaxVertices) {
        return stopAt("A polygon source has at most 20 vertices at line # ", line);
    }
    QSqlQuery find(runbase.database());
    find.prepare("SELECT SRCVERTSID FROM srcverts WHERE RUNSRCID = ? ORDER BY SRCVERTSID LIMIT 1");
    find.addBindValue(key->runSourceId);
    if (!find.exec()) {
        return stop(RunBase::driverText(find.lastError()));
    }
    QVariant rowId = find.next() ? find.value(0) : QVariant();
    if (!rowId.isValid()) {
        QSqlQuery insert(runbase.database());
        insert.prepare("INSERT INTO srcverts (RUNSRCID) VALUES (?)");
        insert.addBindValue(key->runSourceId);
        if (!insert.exec()) {
            return stop(RunBase::driverText(insert.lastError()));
        }
        rowId = insert.lastInsertId();
    }
    QStringList assignments;
    for (int j = 0; j < pairs; ++j) {
        const QString vertex = QString::number(count + j + 1);
        assignments << "[X" + vertex + "] = ?" << "[Y" + vertex + "] = ?";
    }
    QSqlQuery update(runbase.database());
    update.prepare("UPDATE srcverts SET " + (assignments.isEmpty() ? QString("RUNSRCID = RUNSRCID") : assignments.join(", "))
                   + " WHERE SRCVERTSID = ?");
    for (int k = 0; k < pairs * 2; ++k) {
        update.addBindValue(*numberOf(coordinates[k]));
    }
    update.addBindValue(rowId);
    if (!update.exec()) {
        return stop(RunBase::driverText(update.lastError()));
    }
    count += pairs;
    return runbase.ApplySourceKeyword(runId, id, "NVERTS", {QString::number(count)}) || incomplete(line);
}

// The vertices a polygon's rate per unit area is multiplied by are all known only now.
bool RunInputReader::writePolygonRates()
{
    for (auto it = polygonParameters.cbegin(); it != polygonParameters.cend(); ++it) {
        QStringList values = it->values;
        if (vertexCounts.value(it.key()) > 0) {
            values[2] = QString::number(vertexCounts.value(it.key()));
        }
        if (!runbase.ApplySourceKeyword(runId, it.key(), "AREAPOLY", values)) {
            return stop("Could not update source data at line # " + QString::number(it->line));
        }
    }
    return true;
}

// URBANSRC (area id) sources: every source named, as ids, ranges or ALL.
bool RunInputReader::urbanSources(const StatementLine& line)
{
    QStringList members = line.fields(true);
    if (!members.isEmpty() && urbanAreas.contains(members.first().toUpper())) {
        if (members.first().toUpper() != urbanAreas.first()) {
            return true; // a further urban area: its notice names it
        }
        members.removeFirst();
    }
    if (members.isEmpty()) {
        return incomplete(line);
    }
    for (const QString& member : members) {
        const QStringList ids = sourcesNamed(member);
        if (ids.isEmpty() && !isLeftOut(member.toUpper())) {
            return incomplete(line);
        }
        for (const QString& id : ids) {
            if (!runbase.ApplySourceKeyword(runId, id, "URBAN", {})) {
                return incomplete(line);
            }
        }
    }
    return true;
}

// EMISFACT sources qualifier factors: the factors of a source gather over its lines and are
// stored once the whole file has been read.
bool RunInputReader::emissionFactors(const StatementLine& line)
{
    const QString qualifier = line.field(2);
    if (line.field(1).isEmpty() || qualifier.isEmpty()) {
        return incomplete(line);
    }
    bool isRead = true;
    const QStringList values = numberFields(line, 3, isRead);
    if (!isRead) {
        return false;
    }
    for (const QString& id : sourcesNamed(line.field(1))) {
        Factors& source = factors[id];
        if (source.qualifier != qualifier) {
            source = {qualifier, {}, line.number};
        }
        for (const QString& value : values) {
            source.values.push_back(value.toDouble());
        }
    }
    return true;
}

// The packed day-type strings: three characters a cell holding the factor x 100. Day types
// the file gives no factors for stay empty, as the run held them when it was written.
bool RunInputReader::packedFactors(const Factors& source, int dayTypes, int rows, QStringList& packed)
{
    const int cellsPerDay = rows * kHoursPerDay;
    const int count = int(source.values.size());
    if (count % cellsPerDay != 0 || count > dayTypes * cellsPerDay) {
        return stop("Incomplete data at line # " + QString::number(source.firstLine));
    }
    bool isRounded = false;
    for (int day = 0; day < count / cellsPerDay; ++day) {
        QString cells;
        for (int cell = 0; cell < cellsPerDay; ++cell) {
            const double factor = source.values[std::size_t(day * cellsPerDay + cell)];
            const double percent = std::round(factor * 100);
            if (percent < 0 || percent > 999) {
                return stop("Emission factors of " + source.qualifier + " lie between 0 and 9.99 at line # "
                            + QString::number(source.firstLine));
            }
            constexpr double kSameFactor = 1e-9;
            isRounded = isRounded || std::fabs(factor * 100 - percent) > kSameFactor;
            cells += Format("%3d", {int(percent)});
        }
        packed << cells;
    }
    if (isRounded) {
        notice(StatementLine{source.firstLine}, "the run keeps " + source.qualifier
                                                    + " emission factors to two decimals; factors with more are rounded");
    }
    return true;
}

bool RunInputReader::writeEmissionFactors()
{
    for (auto it = factors.cbegin(); it != factors.cend(); ++it) {
        const Factors& source = *it;
        if (!runbase.ApplySourceKeyword(runId, it.key(), "EMISFACT", {source.qualifier})) {
            return stop("Incomplete data at line # " + QString::number(source.firstLine));
        }
        QStringList columns = {"RUNSRCID"};
        QVariantList values = {sources.value(it.key()).runSourceId};
        if (const int count = SingleFactorCount(source.qualifier); count > 0) {
            if (int(source.values.size()) != count) {
                return stop("Incomplete data at line # " + QString::number(source.firstLine));
            }
            for (int k = 0; k < count; ++k) {
                columns << "QFACT" + QString::number(k + 1);
                values << source.values[std::size_t(k)];
            }
        } else {
            const auto* form = std::find_if(std::begin(kPackedForms), std::end(kPackedForms),
                                            [&source](const PackedForm& f) { return source.qualifier == f.qualifier; });
            QStringList packed;
            if (form == std::end(kPackedForms)) {
                continue; // a qualifier the writer knows nothing of keeps its name only
            }
            if (!packedFactors(source, form->dayTypes, form->rows, packed)) {
                return false;
            }
            for (int day = 0; day < packed.size(); ++day) {
                columns << "QT" + QString::number(day + 1);
                values << packed[day];
            }
        }
        if (!insertRow("srchour", columns, values)) {
            return false;
        }
    }
    return true;
}

bool RunInputReader::insertRow(const QString& table, const QStringList& columns, const QVariantList& values)
{
    QSqlQuery insert(runbase.database());
    insert.prepare("INSERT INTO " + table + " ([" + columns.join("], [") + "]) VALUES ("
                   + QStringList(columns.size(), "?").join(", ") + ")");
    for (const QVariant& value : values) {
        insert.addBindValue(value);
    }
    return insert.exec() || stop(RunBase::driverText(insert.lastError()));
}

// EMISUNIT and CONCUNIT: factor, emission label, concentration label; DEPOUNIT: factor,
// emission label, deposition label. Labels keep their case.
bool RunInputReader::units(const StatementLine& line)
{
    const bool isDeposition = line.keyword == "DEPOUNIT";
    if (!setNumberColumn(isDeposition ? "EMIFACD" : "EMIFAC", line, 1)) {
        return false;
    }
    if (!line.field(2).isEmpty()) {
        setColumn("EMILBL", line.fieldAsWritten(2));
    }
    if (!line.field(3).isEmpty()) {
        setColumn(isDeposition ? "DEPLBL" : "CONLBL", line.fieldAsWritten(3));
    }
    return true;
}

// PARTDIAM, MASSFRAX and PARTDENS, in any order AERMOD takes them: each keyword's values
// gather in file order, and the size classes are stored once the whole file has been read.
bool RunInputReader::particleValues(const StatementLine& line)
{
    const QString id = line.field(1);
    if (id.isEmpty()) {
        return incomplete(line);
    }
    bool isRead = true;
    const QStringList values = numberFields(line, 2, isRead);
    if (!isRead) {
        return false;
    }
    if (!sourceKey(id)) {
        if (line.keyword == "PARTDIAM") {
            for (qsizetype k = 0; k < values.size(); ++k) {
                prompter().message("Unable to locate RunSourceID: -1");
            }
        }
        return true;
    }
    Particles& particles = particleData[id];
    QVector<double>& column = line.keyword == "PARTDIAM" ? particles.diameters
        : line.keyword == "MASSFRAX"                     ? particles.fractions
                                                         : particles.densities;
    for (const QString& value : values) {
        column << value.toDouble();
    }
    return true;
}

// One row a diameter; fractions and densities beyond the diameters have no class to go to.
bool RunInputReader::writeParticles()
{
    const auto valueAt = [](const QVector<double>& values, qsizetype k) {
        return k < values.size() ? QVariant(values[k]) : QVariant();
    };
    for (auto it = particleData.cbegin(); it != particleData.cend(); ++it) {
        for (qsizetype k = 0; k < it->diameters.size(); ++k) {
            if (!insertRow("srcdeps", {"RUNSRCID", "PDIAM", "PMASSF", "PDENS"},
                           {sources.value(it.key()).runSourceId, it->diameters[k], valueAt(it->fractions, k),
                            valueAt(it->densities, k)})) {
                return false;
            }
        }
    }
    return true;
}

// METHOD_2 and NO2RATIO: numbers of the sources named first.
bool RunInputReader::sourceKeyword(const StatementLine& line, const QString& kind, int count)
{
    const QStringList ids = sourcesNamed(line.field(1));
    if (ids.isEmpty()) {
        return incomplete(line);
    }
    QStringList values;
    for (int k = 2; k < 2 + count; ++k) {
        double value = 0;
        if (!readNumber(line, k, value)) {
            return false;
        }
        values << numberText(line.fieldAsWritten(k));
    }
    for (const QString& id : ids) {
        if (!runbase.ApplySourceKeyword(runId, id, kind, values)) {
            return incomplete(line);
        }
    }
    return true;
}

// GASDEPOS source (Da Dw rcl Henry): the source's flag; the parameters are the run's, one
// set for all its sources: a line that gives others is named in the notice.
bool RunInputReader::gasDeposition(const StatementLine& line)
{
    const QStringList ids = sourcesNamed(line.field(1));
    if (ids.isEmpty()) {
        return incomplete(line);
    }
    for (const QString& id : ids) {
        if (!runbase.ApplySourceKeyword(runId, id, "DEPOS", {"Y"})) {
            return incomplete(line);
        }
    }
    if (line.field(2).isEmpty()) {
        return true;
    }
    QVariantList values;
    for (int k = 2; k <= 5; ++k) {
        double value = 0;
        if (!readNumber(line, k, value)) {
            return false;
        }
        values << value;
    }
    if (gasParameters.isEmpty()) {
        gasParameters = values;
    } else if (values != gasParameters) {
        notice(line, "the run holds one set of gas deposition parameters, the first line's; those of "
                         + ids.join(' ') + " are left out");
        return true;
    }
    return updateDepos({"DA", "DW", "RCL", "HENRY"}, values);
}

// BACKGRND (sector id) flag values, or HOURLY file: the run's flag, and the line kept as
// written, since a plant's own values are no part of the file.
bool RunInputReader::background(const StatementLine& line)
{
    const int at = isSectorId(line.field(1)) ? 2 : 1;
    const QString flag = line.field(at);
    if (flag.isEmpty()) {
        return incomplete(line);
    }
    // A refused file leaves the run as the line found it.
    const QString stored = flag == "HOURLY" ? inputFile(line, line.fieldAsWritten(at + 1), "runs") : QString();
    if (flag == "HOURLY" && stored.isEmpty()) {
        return true;
    }
    if (!isColumnSet("BKGFLAG") || !cotabValues.contains("BKGFLAG")) {
        setColumn("BKGFLAG", flag);
    }
    if (flag == "HOURLY") {
        setColumn("HBKGFIL", stored);
        return keptFileLine(line, 1);
    }
    return keptFileLine(line, -1);
}

// OLMGROUP, PSDGROUP, SRCGROUP group members: members by id, range or ALL, separated by
// blanks or commas. A member the run lacks stops an OLM group; for the other groups its
// message is shown and the line goes on. A source holds one group of each kind in its row;
// the further source groups it is in, and a group's background, are rows of their own.
bool RunInputReader::groupMembers(const StatementLine& line, const QString& kind)
{
    const QString group = line.field(1);
    const bool isPsd = kind == "PSDGRP";
    static const QStringList kPsdGroups = {"INCRCONS", "NONRBASE", "RETRBASE"};
    if (isPsd ? !kPsdGroups.contains(group) : group.isEmpty()) {
        return true;
    }
    QStringList members = line.fields(true).mid(1);
    if (kind == "SRCGRP" && group == "ALL") {
        if (!hasAllGroup) {
            allGroupMembers = members;
        }
        hasAllGroup = true;
        return true;
    }
    if (kind == "OLMGRP" && group == "ALL" && members.isEmpty()) {
        members << "ALL"; // OLMGROUP ALL: every source in one group
    }
    for (const QString& member : members) {
        if (kind == "SRCGRP" && member.toUpper() == "BACKGROUND") {
            groupMembershipRows.push_back({group, "BACKGROUND"});
            continue;
        }
        const QStringList ids = sourcesNamed(member);
        if (ids.isEmpty() && !isLeftOut(member.toUpper())) {
            prompter().message("Incomplete data at line # " + QString::number(line.number), Prompter::Icon::Warning);
            if (kind == "OLMGRP") {
                return false;
            }
        }
        for (const QString& id : ids) {
            const bool isFurtherGroup = kind == "SRCGRP" && sourceGroupOf.contains(id) && sourceGroupOf.value(id) != group;
            if (isFurtherGroup) {
                groupMembershipRows.push_back({group, id});
                continue;
            }
            if (kind == "SRCGRP") {
                sourceGroupOf.insert(id, group);
            }
            if (!runbase.ApplySourceKeyword(runId, id, kind, {group}) && kind == "OLMGRP") {
                return incomplete(line);
            }
        }
    }
    return true;
}

bool RunInputReader::writeGroupMembers()
{
    checkSourceGroupAll();
    for (const Membership& row : groupMembershipRows) {
        if (!insertRow("srcgroup", {"RUNID", "GRPID", "MEMBER"}, {runId, row.group, row.member})) {
            return false;
        }
    }
    return true;
}

// AERMOD's group ALL is every source, whatever the line lists, with the background only
// when BACKGROUND follows ALL. The writer gives the run that group with the background it
// has; a deck without the group, or whose ALL leaves the background out, says so in the run.
void RunInputReader::checkSourceGroupAll()
{
    const QString first = allGroupMembers.value(0).toUpper();
    const bool withBackground = first == "BACKGROUND" || first == "BACKGRND";
    if (!hasAllGroup) {
        setColumn("SRCGRPALL", "NONE");
    } else if (isColumnSet("BKGFLAG") && !withBackground) {
        setColumn("SRCGRPALL", "SOURCES");
    }
}

// BLPINPUT (group id) averages: they belong to every buoyant line of the group, or to every
// buoyant line when no group is named; they are set once the whole file has been read.
bool RunInputReader::buoyantLineAverages(const StatementLine& line)
{
    QStringList values = line.fields();
    QString group;
    if (!values.isEmpty() && !numberOf(values.first())) {
        group = values.takeFirst().toUpper();
    }
    if (values.size() < 6) {
        return incomplete(line);
    }
    for (QString& value : values) {
        if (!isNumberText(line, value)) {
            return false;
        }
        value = numberText(value);
    }
    groupAverages.insert(group, values.mid(0, 6));
    return true;
}

// BLPGROUP group members: the buoyant lines the group's averages apply to.
bool RunInputReader::buoyantLineGroup(const StatementLine& line)
{
    const QString group = line.field(1);
    QStringList members = line.fields(true).mid(1);
    if (group.isEmpty()) {
        return incomplete(line);
    }
    if (members.isEmpty() && group == "ALL") {
        members << "ALL";
    }
    for (const QString& member : members) {
        for (const QString& id : sourcesNamed(member)) {
            if (sources.value(id).type == "BUOYLINE") {
                buoyantLineGroups.insert(id, group);
            }
        }
    }
    return true;
}

// Each buoyant line gets the averages of its group, and its rate per unit area follows from
// its length and the average line width.
bool RunInputReader::writeBuoyantLineAverages()
{
    for (const QString& id : sourceOrder) {
        if (sources.value(id).type != "BUOYLINE") {
            continue;
        }
        const QString group = buoyantLineGroups.value(id);
        const QString key = groupAverages.contains(group) ? group : QString();
        if (!groupAverages.contains(key)) {
            continue;
        }
        const QStringList values = groupAverages.value(key);
        QSqlQuery update(runbase.database());
        update.prepare(QString("UPDATE source SET BLAVGBLEN = ?, BLAVGBHGT = ?, BLAVGBWID = ?, BLAVGLWID = ?, "
                               "BLAVGBSEP = ?, BLAVGFPRM = ?, BLPGRP = ?, AEMISS = CASE WHEN %1 * ? > 0 "
                               "THEN MEMISS / (%1 * ?) ELSE AEMISS END WHERE RUNSRCID = ?")
                           .arg(kLineLength));
        for (int k = 0; k < 6; ++k) {
            update.addBindValue(values[k].toDouble());
        }
        update.addBindValue(buoyantLineGroups.contains(id) ? QVariant(group) : QVariant());
        update.addBindValue(values[3].toDouble());
        update.addBindValue(values[3].toDouble());
        update.addBindValue(sources.value(id).runSourceId);
        if (!update.exec()) {
            return stop(RunBase::driverText(update.lastError()));
        }
    }
    return true;
}

// HOUREMIS file sources: the file comes into the runs folder; the sources it is for are kept
// when they are not all of them. Further lines of the same file name more of its sources
// (AERMOD reads 512 columns of a line).
bool RunInputReader::hourlyEmissions(const StatementLine& line)
{
    const QString name = line.fieldAsWritten(1);
    if (name.isEmpty()) {
        return incomplete(line);
    }
    if (!hourlyFileName.isEmpty() && name != hourlyFileName) {
        notice(line, "the run takes one hourly emission file; " + name + " is not kept");
        return true;
    }
    QStringList members = line.fieldsAsWritten().mid(1);
    for (QString& member : members) {
        member = member.toUpper();
    }
    const bool isAll = members.isEmpty() || members.contains("ALL");
    if (!hourlyFileName.isEmpty()) {
        const bool wasAll = column("HOUREMISSRC").isNull();
        setColumn("HOUREMISSRC", wasAll || isAll ? QVariant() : QVariant(column("HOUREMISSRC").toString() + ' '
                                                                          + members.join(' ')));
        return true;
    }
    const QString stored = inputFile(line, name, "runs");
    if (stored.isEmpty()) {
        return true;
    }
    hourlyFileName = name;
    setColumn("HOUREMISFL", stored);
    setColumn("INCHRLY", 1);
    setColumn("HOUREMISSRC", isAll ? QVariant() : QVariant(members.join(' ')));
    return true;
}

// BUILDHGT, BUILDWID, BUILDLEN, XBADJ, YBADJ source(s) values: 36 values a source and keyword,
// over as many lines as the file uses, in AERMOD's repeat form too.
bool RunInputReader::buildingDimensions(const StatementLine& line)
{
    const QStringList ids = sourcesNamed(line.field(1));
    if (ids.isEmpty()) {
        return incomplete(line);
    }
    bool isRead = true;
    const QStringList values = numberFields(line, 2, isRead);
    if (!isRead) {
        return false;
    }
    for (const QString& id : ids) {
        QVector<double>& stored = buildingValues[id][line.keyword];
        for (const QString& value : values) {
            stored << value.toDouble();
        }
        if (stored.size() > kBuildingSectors) {
            return stopAt("More than 36 building values at line # ", line);
        }
    }
    return true;
}

bool RunInputReader::writeBuildingDimensions()
{
    for (auto source = buildingValues.cbegin(); source != buildingValues.cend(); ++source) {
        for (auto keyword = source->cbegin(); keyword != source->cend(); ++keyword) {
            QStringList values;
            for (const double value : *keyword) {
                values << shortestText(value);
            }
            if (!insertRow("srcbuild", {"RUNSRCID", "KEYWORD", "BVALUES"},
                           {sources.value(source.key()).runSourceId, keyword.key(), values.join(' ')})) {
                return false;
            }
        }
    }
    return true;
}

// BUILDHGT brings the building input file of the run the file was written for.
bool RunInputReader::buildingFile()
{
    if (isBuildingFileHandled || headerRunId.isEmpty()) {
        return true;
    }
    isBuildingFileHandled = true;
    const QString newFile = "bld\\" + fileRunId + "bld.bld";
    setColumn("BUILDINGFL", newFile);
    queueCopy("bld\\" + headerRunId.trimmed() + "bld.bld", newFile);
    return true;
}

// A file of the run the input was written for, copied under the new run's name.
void RunInputReader::queueCopy(const QString& oldFile, const QString& newFile)
{
    const QString path = findFileIgnoringCase(nativePath(projectDir, oldFile));
    QStringList copied;
    if (QFileInfo(path).isFile() && readTextLines(path, copied)) {
        pendingFiles.push_back({newFile, copied, {}});
    }
}

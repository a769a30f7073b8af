// The source (SO) pathway of the run's input file: source groups, building data, one block
// per source, then units, hourly emissions, background and the source groups.

#include "aermodinput/hourlysources.h"
#include "aermodinput/inputrefusals.h"
#include "aermodinput/runinputwriter.h"
#include "appstate/modelversion.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "projectdb/columnrule.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"
#include "projectdb/transactionguard.h"
#include "sources/sourcepage_core.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <functional>
#include <cmath>

namespace {

constexpr int kBuildingBlockLines = 30;
constexpr int kBuildingHeadChars = 29;
constexpr int kMarkLines = 12;
constexpr int kFirstBuoyantLineVersion = 15181;

bool isPointType(const QString& type)
{
    return type == "POINT" || type == "POINTCAP" || type == "POINTHOR";
}

bool isPerAreaType(const QString& type)
{
    return !isPointType(type) && type != "VOLUME";
}

// Columns a source of the type must hold before its lines are written.
QStringList requiredColumns(const QString& type)
{
    if (isPointType(type)) {
        return {"YS", "ZS", "HT", "MEMISS", "STTEMP", "STVEL"};
    }
    const QStringList located = {"XS", "YS", "ZS", "HT"};
    if (type == "VOLUME") {
        return located + QStringList{"MEMISS", "SYINIT", "SZINIT"};
    }
    if (type == "AREA" || type == "LINE") {
        return located + QStringList{"AEMISS", "XLEN", "YLEN", "SZINIT"};
    }
    if (type == "OPENPIT") {
        return located + QStringList{"AEMISS", "XLEN", "YLEN", "PITVOL", "ROTATION"};
    }
    if (type == "BUOYLINE") {
        return located + QStringList{"AEMISS", "XLEN", "YLEN", "BLAVGLWID", "BLAVGFPRM", "BLAVGBHGT",
                                     "BLAVGBLEN", "BLAVGBWID"};
    }
    return located + QStringList{"AEMISS"}; // AREAPOLY, AREACIRC
}

// The stored parameters the source's lines carry beyond those it must hold, as the Sources
// page names them: a value of these AERMOD refuses stops the input before it is written.
QStringList writtenColumns(const QString& type)
{
    QStringList columns = requiredColumns(type);
    if (isPointType(type)) {
        columns << "STDIA";
    } else if (type == "LINE") {
        columns << "STVEL"; // its width
    } else if (type == "AREACIRC") {
        columns << "RADIUS" << "SZINIT";
    } else if (type == "AREAPOLY") {
        columns << "SZINIT";
    }
    return columns;
}

// A source's column as the Sources page labels it for the source's type, so a refusal names
// the box to put right.
QString parameterName(const QString& type, const QString& column)
{
    const DetailLayout layout = detailLayoutOf(type);
    for (const DetailLine& line : layout.lines) {
        if (line.column == column) {
            return line.label;
        }
    }
    if (layout.showsEndPoint && (column == "XLEN" || column == "YLEN")) {
        return column == "XLEN" ? "XE (m)" : "YE (m)";
    }
    static const std::pair<const char*, const char*> kPageLabels[] = {
        {"XS", "XS (m)"},
        {"YS", "YS (m)"},
        {"ZS", "ZS (m ASL)"},
        {"HT", "Height (m)"},
        {"MEMISS", "Emission Rate (g/s)"},
        {"AEMISS", "Emission Rate (g/s/m2)"},
        {"BLAVGBHGT", "Building Dimensions Avg (m), Height"},
        {"BLAVGBLEN", "Building Dimensions Avg (m), Length"},
        {"BLAVGBWID", "Building Dimensions Avg (m), Width"},
        {"NO2RATIO", "NO2 Ratio"},
        {"FINEFRACT", "Particulate Size Fractions, Fine Fraction"}};
    for (const auto& [stored, label] : kPageLabels) {
        if (column == stored) {
            return label;
        }
    }
    return column;
}

// Where a source without an area is put right: the side, radius, width or vertices that
// make its area 0.
QString zeroAreaField(const QString& type, const SourceRecord& source)
{
    if (type == "AREA" || type == "OPENPIT") {
        return parameterName(type, source.XLEN > 0 ? "YLEN" : "XLEN");
    }
    if (type == "AREACIRC") {
        return parameterName(type, "RADIUS");
    }
    if (type == "LINE") { // a line of no length ends where it starts
        return parameterName(type, source.STVEL > 0 ? "XLEN" : "STVEL");
    }
    if (type == "BUOYLINE") {
        return parameterName(type, source.BLAVGLWID > 0 ? "XLEN" : "BLAVGLWID");
    }
    return "Vertices";
}

QString zeroAreaMessage(const QString& type)
{
    if (type == "OPENPIT") {
        return "Openpit area calculation = 0 for source ";
    }
    if (type == "LINE") {
        return "Area calculation = 0 for line source ";
    }
    if (type == "BUOYLINE") {
        return "Area calculation = 0 for buoyant line source ";
    }
    return "Area calculation = 0 for source ";
}

// AREAPOLY and AREACIRC sources without vertices or radius get no location or parameters.
bool hasGeometry(const QString& type, const SourceRecord& source)
{
    return (type != "AREAPOLY" || source.NVERTS > 0) && (type != "AREACIRC" || source.RADIUS > 0);
}

// The source ids of the hourly emission file's first hour, upper case, in record order;
// every hour holds the same records in the same order. Empty when the file cannot be read.
QStringList firstHourSources(const QString& path)
{
    QFile file(path);
    QStringList ids;
    if (!file.open(QIODevice::ReadOnly)) {
        return ids;
    }
    constexpr int kIdField = 6; // SO HOUREMIS year month day hour id ...
    QString firstHour;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(' ');
        if (fields.size() <= kIdField) {
            break;
        }
        QString hour;
        for (int k = 2; k < kIdField; ++k) {
            hour += QString::number(fields[k].toInt()) + ' ';
        }
        if (firstHour.isEmpty()) {
            firstHour = hour;
        } else if (hour != firstHour) {
            break;
        }
        ids << fields[kIdField].left(12).toUpper();
    }
    return ids;
}

} // namespace

bool RunInputWriter::sourceRecords()
{
    std::vector<SourceRecord> sources;
    if (!tables.runSources(context.currentRunId, sources)) {
        return fail(tables.lastError());
    }
    readHourlySources(sources);
    buildSourceGroups(sources);
    for (const SourceRecord& source : sources) {
        sourceCentres.insert(source.SRCID.trimmed().toUpper(), SourceCentre(source.SRCTP.trimmed(), source));
        if (isSourceDefined(source)) {
            definedSourceIds.insert(source.SRCID.trimmed().toUpper());
            if (isHourlySource(source)) {
                hourlyDefinedIds << source.SRCID.trimmed();
            }
        }
    }
    if (!addGroupMemberships(sources) || !goesOn(readBuildingData())) {
        return false;
    }
    // The area emission rates stored on the way land in one write, and stay also when the
    // writer stops at a later source: the source editor shows them from then on.
    TransactionGuard areaRates(context.runbase.database());
    const bool isWritten = goesOn(sourceBlocks(sources)) && hasEveryDepositionDataNeeded();
    if (!areaRates.commit() && isWritten) {
        return fail(areaRates.error());
    }
    return isWritten;
}

// The sources whose rates the run's hourly emission file gives, and where each one's record
// stands within an hour of the file.
void RunInputWriter::readHourlySources(const std::vector<SourceRecord>& sources)
{
    const HourlySources hourly(cotab.value("INCHRLY"), cotab.value("HOUREMISSRC"), cotab.isSet("HOUREMISFL"));
    isEveryHourly = hourly.isAll();
    for (const SourceRecord& source : sources) {
        if (hourly.takes(source.SRCID)) {
            hourlySourceIds.insert(source.SRCID.trimmed().toUpper());
        }
    }
    if (!cotab.isSet("HOUREMISFL")) {
        return;
    }
    hourlyRecordIds = firstHourSources(existingPath(TrimBlanks(cotab.text("HOUREMISFL"))));
    for (int place = 0; place < hourlyRecordIds.size(); ++place) {
        hourlyRecordOrder.insert(hourlyRecordIds[place], place);
    }
}

bool RunInputWriter::isHourlySource(const SourceRecord& source) const
{
    return hourlySourceIds.contains(source.SRCID.trimmed().toUpper());
}

// By type, then by id, the order AERMOD's file has always had; but the hourly file's sources
// take the places among them in the order of its records: AERMOD reads each hour's records
// in the order the sources are defined (E342).
std::vector<const SourceRecord*> RunInputWriter::writingOrder(const std::vector<SourceRecord>& sources) const
{
    std::vector<const SourceRecord*> order;
    for (const QString& type : kSourceTypes) {
        for (const SourceRecord& source : sources) {
            if (source.SRCTP == type) {
                order.push_back(&source);
            }
        }
    }
    std::vector<std::size_t> places;
    std::vector<const SourceRecord*> hourly;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (isHourlySource(*order[k])) {
            places.push_back(k);
            hourly.push_back(order[k]);
        }
    }
    const auto recordPlace = [this](const SourceRecord* source) {
        return hourlyRecordOrder.value(source->SRCID.trimmed().toUpper(), INT_MAX);
    };
    std::stable_sort(hourly.begin(), hourly.end(), [&recordPlace](const SourceRecord* a, const SourceRecord* b) {
        return recordPlace(a) < recordPlace(b);
    });
    for (std::size_t k = 0; k < places.size(); ++k) {
        order[places[k]] = hourly[k];
    }
    return order;
}

bool RunInputWriter::sourceBlocks(const std::vector<SourceRecord>& sources)
{
    for (const SourceRecord* source : writingOrder(sources)) {
        if (!goesOn(sourceBlock(source->SRCTP, *source))) {
            return false;
        }
    }
    buoyantLineGroupLines();
    return true;
}

// Group memberships beyond a source's own group, and a group's background, kept in their
// own rows: each joins the group list, in row order, for the sources the list has.
bool RunInputWriter::addGroupMemberships(const std::vector<SourceRecord>& sources)
{
    std::vector<std::pair<QString, QString>> rows;
    if (!tables.groupMemberships(context.currentRunId, rows)) {
        return fail(tables.lastError());
    }
    const bool hasBackground = cotab.isSet("BKGFLAG") && ModelVersionOf(cotab.text("MODEL")) >= 13350;
    for (const auto& [name, member] : rows) {
        const bool isBackground = member.compare("BACKGROUND", Qt::CaseInsensitive) == 0;
        const bool isSource = std::any_of(sources.begin(), sources.end(), [&member](const SourceRecord& source) {
            return source.SRCID.compare(member, Qt::CaseInsensitive) == 0;
        });
        if ((isBackground && !hasBackground) || (!isBackground && !isSource)) {
            continue;
        }
        const QString key = name.leftJustified(11);
        auto group = std::find_if(sourceGroups.begin(), sourceGroups.end(), [&key](const SourceGroup& known) {
            return known.name.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (group == sourceGroups.end()) {
            group = sourceGroups.insert(sourceGroups.end(), {key, {}});
        }
        group->members << (isBackground ? QString("BACKGROUND") : member);
    }
    return true;
}

// Only sources the file defines stand in its groups: AERMOD refuses a group member that has
// no LOCATION (E224), and a group with no member is left out.
void RunInputWriter::buildSourceGroups(const std::vector<SourceRecord>& sources)
{
    for (const SourceRecord& source : sources) {
        if (IsEmptyOrNull(source.SRCGRP) || !isSourceDefined(source)) {
            continue;
        }
        // AERMOD takes group ids without regard to case: "stacks" and "STACKS" are one group.
        const QString key = source.SRCGRP.leftJustified(11);
        auto group = std::find_if(sourceGroups.begin(), sourceGroups.end(), [&key](const SourceGroup& known) {
            return known.name.left(11).compare(key, Qt::CaseInsensitive) == 0;
        });
        if (group == sourceGroups.end()) {
            group = sourceGroups.insert(sourceGroups.end(), {key, {}});
        }
        group->members << source.SRCID;
    }
}

bool RunInputWriter::readBuildingData()
{
    isBuildingDataValid = false;
    const QString path = existingPath("bld/" + context.currentRunId.trimmed() + "bld.out");
    if (IsEmptyOrNull(cotab.text("BUILDINGFL")) || !QFileInfo(path).isFile()) {
        return true;
    }
    if (!readTextLines(path, buildingFileLines)) {
        return fail("Cannot read " + path);
    }
    if (buildingFileLines.size() < kMarkLines) {
        return true;
    }
    isBuildingDataValid = true;
    const bool hasMark = std::any_of(buildingFileLines.begin(), buildingFileLines.begin() + kMarkLines,
                                     [](const QString& line) {
                                         return line.contains(" ST ") || line.contains(" P ") || line.contains(" NP ");
                                     });
    if (!hasMark) {
        return stop("Building data file is Incorrect! Re-Edit the File and Save it again.", "Buildings");
    }
    for (qsizetype i = 0; i < buildingFileLines.size(); ++i) {
        const QString head = buildingFileLines[i].left(kBuildingHeadChars);
        if (!buildingBlockHeads.contains(head)) { // a block given twice: the first counts
            buildingBlockHeads.insert(head, i);
        }
    }
    return true;
}

// The source's block of the BPIPPRM output; false when there is none.
bool RunInputWriter::buildingLines(const QString& id)
{
    if (!isBuildingDataValid) {
        return false;
    }
    const QString key = "     SO BUILDHGT " + id.leftJustified(12);
    const auto head = buildingBlockHeads.constFind(key);
    if (key.size() != kBuildingHeadChars || head == buildingBlockHeads.constEnd()) {
        return false;
    }
    const qsizetype end = std::min(buildingFileLines.size(), *head + kBuildingBlockLines);
    for (qsizetype i = *head; i < end; ++i) {
        lines << "  " + buildingFileLines[i].mid(7);
    }
    return true;
}

// The building dimensions an imported input file gave the source, six values a line.
bool RunInputWriter::storedBuildingLines(const SourceRecord& source)
{
    std::vector<std::pair<QString, QString>> rows;
    if (!tables.buildingDimensions(source.RUNSRCID, rows)) {
        return fail(tables.lastError());
    }
    constexpr int kValuesPerLine = 6;
    for (const auto& [keyword, text] : rows) {
        const QStringList values = text.split(' ', Qt::SkipEmptyParts);
        for (qsizetype first = 0; first < values.size(); first += kValuesPerLine) {
            lines << "   " + keyword.leftJustified(8) + ' ' + source.SRCID.leftJustified(12) + ' '
                    + values.mid(first, kValuesPerLine).join(' ');
        }
    }
    return true;
}

// One BLPINPUT line a group of buoyant lines, after the last of them, with BLPGROUP lines
// naming the members where the lines are in named groups.
void RunInputWriter::buoyantLineGroupLines()
{
    std::vector<SourceGroup> groups;
    std::vector<const SourceRecord*> averages;
    for (const SourceRecord& written : writtenSources) {
        if (written.SRCTP != "BUOYLINE") {
            continue;
        }
        const QString name = IsEmptyOrNull(written.BLPGRP) ? QString() : written.BLPGRP.trimmed();
        auto group = std::find_if(groups.begin(), groups.end(), [&name](const SourceGroup& g) { return g.name == name; });
        if (group == groups.end()) {
            groups.push_back({name, {}});
            averages.push_back(&written);
            group = groups.end() - 1;
        }
        group->members << written.SRCID;
    }
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const QString line = BlpInputLine(*averages[k]);
        lines << (groups[k].name.isEmpty() ? line : line.left(12) + groups[k].name + ' ' + line.mid(12));
    }
    std::vector<SourceGroup> named;
    std::copy_if(groups.begin(), groups.end(), std::back_inserter(named), [](const SourceGroup& g) {
        return !g.name.isEmpty();
    });
    SourceGroupLines(lines, named, "BLPGROUP");
}

// OLMGROUP or PSDGROUP lines of the written sources, after the last of them: a group of
// every source under the id ALL is written as AERMOD's ALL.
void RunInputWriter::groupKindLines(const char* kind, const QString& keyword)
{
    std::vector<SourceGroup> groups;
    for (const SourceRecord& source : writtenSources) {
        const QString name = (QString(kind) == "OLMGRP" ? source.OLMGRP : source.PSDGRP).trimmed();
        if (IsEmptyOrNull(name)) {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(), [&name](const SourceGroup& g) { return g.name == name; });
        if (group == groups.end()) {
            groups.push_back({name, {}});
            group = groups.end() - 1;
        }
        group->members << source.SRCID;
    }
    for (SourceGroup& group : groups) {
        if (group.name.toUpper() == "ALL" && group.members.size() == qsizetype(writtenSources.size())) {
            group.members.clear();
        }
    }
    SourceGroupLines(lines, groups, keyword);
}

double RunInputWriter::scenarioEmission(const SourceRecord& source) const
{
    return scenario->emissionOf(source.SRCID.trimmed());
}

bool RunInputWriter::isSourceWritten(const QString& type, const SourceRecord& source) const
{
    // The hourly file holds a record of each of its sources every hour, which AERMOD reads
    // as its rates whatever a scenario gives: such a source is never left out.
    if (scenario && scenarioEmission(source) == 0 && !isHourlySource(source)) {
        return false;
    }
    if (isUpdateMode && !isChecking) {
        const bool isSelected = context.selectedSources
            && context.selectedSources->contains(source.SRCID, Qt::CaseInsensitive);
        if (!isSelected) {
            return false;
        }
    }
    return type != "BUOYLINE" || ModelVersionOf(cotab.text("MODEL")) >= kFirstBuoyantLineVersion;
}

// A source the file gives a LOCATION: written, with an emission (a scenario's or chemical's
// own), and with its geometry.
bool RunInputWriter::isSourceDefined(const SourceRecord& source) const
{
    const QString& type = source.SRCTP;
    return kSourceTypes.contains(type) && isSourceWritten(type, source) && hasEmission(type, source)
        && hasGeometry(type, source);
}

bool RunInputWriter::hasEmission(const QString& type, const SourceRecord& source) const
{
    if (isHourlySource(source)) { // its rates come from the file; the stored one is often 0
        return true;
    }
    if (scenario) {
        return scenarioEmission(source) != 0;
    }
    return source.MEMISS > 0 || (isPerAreaType(type) && source.AEMISS > 0);
}

bool RunInputWriter::sourceBlock(const QString& type, const SourceRecord& source)
{
    const QString& id = source.SRCID;
    if (!isSourceWritten(type, source)) {
        if (type == "BUOYLINE" && !scenario) {
            leaveOut("Sources, " + id.trimmed(), "left out of the input: the AERMOD of the run's model version has no "
                                                 "BUOYLINE sources");
        }
        return true;
    }
    if (!hasEmission(type, source)) {
        if (!scenario) {
            leaveOut("Sources, " + id.trimmed() + ", " + parameterName(type, "MEMISS"),
                     "no emission above 0 g/s is stored, so the source is left out of the input");
        }
        lines << " ";
        return true;
    }
    // Checking names every problem of the source, not only the first.
    bool isWhole = true;
    const auto goesOnWith = [this, &isWhole](bool isTaken) {
        isWhole = isWhole && isTaken;
        return goesOn(isTaken);
    };
    for (const QString& missing : missingParameters(type, source)) {
        if (!goesOnWith(stop("Source parameters missing for: " + id,
                             "Sources, " + id.trimmed() + ", " + parameterName(type, missing)))) {
            return false;
        }
    }
    QStringList columns = writtenColumns(type);
    if (cotab.text("POLLUTID") == "NO2") {
        columns << "NO2RATIO";
    }
    if (source.FINEFRACT > 0 && source.FINEDIAM > 0) {
        columns << "FINEFRACT";
    }
    for (const QString& column : columns) {
        if (source.refusedColumns.contains(column)
            && !goesOnWith(failValue("Sources, " + id.trimmed() + ", " + parameterName(type, column),
                                     source.refusedColumns.value(column)))) {
            return false;
        }
    }
    if (const UnreadValue deep = openPitDepthRefusal(source);
        deep.isFound() && !goesOnWith(failValue(deep.field, deep.refusal))) {
        return false;
    }
    if (needsSourceNo2Ratios() && source.isEmpty("NO2RATIO")
        && !goesOnWith(failValue("Sources, " + id.trimmed() + ", " + parameterName(type, "NO2RATIO"),
                                 olmTypeMethod() + " needs each source's in-stack NO2/NOx ratio, and AERMOD stops "
                                 "without one: give the source its NO2 Ratio, or NO2 STACK (Control Specs, "
                                 "Chemistry Options, OLM/PVMRM) for every source"))) {
        return false;
    }
    // A circle of no radius or a polygon of no vertices has no area: AERMOD would have no
    // location or parameters of it.
    if (!hasGeometry(type, source)
        && !goesOnWith(stop("Source parameters missing for: " + id,
                            "Sources, " + id.trimmed() + ", "
                                + parameterName(type, type == "AREACIRC" ? "RADIUS" : "NVERTS")))) {
        return false;
    }
    if (hasGeometry(type, source)) {
        // AERMOD reads FLAT for an elevation only beside ELEV: in a FLAT run every source is flat.
        SourceRecord located = source;
        located.FLATSRC = located.FLATSRC && cotab.text("TERRHGTS") == "ELEV";
        lines << SourceLocationLine(id, type, located);
    }
    if (!goesOnWith(parameterLines(type, source)) || !goesOnWith(emissionFactorLines(source))) {
        return false;
    }
    const qsizetype depositionStart = lines.size();
    if (!goesOnWith(depositionLines(source))) {
        return false;
    }
    if (hasGeometry(type, source) && depositionStart == lines.size()) {
        sourcesWithoutDeposition << id;
    }
    if (isPointType(type) && !buildingLines(id) && !storedBuildingLines(source)) {
        return false;
    }
    groupLines(source);
    writtenSources.push_back(source);
    lines << " ";
    return isWhole;
}

QStringList RunInputWriter::missingParameters(const QString& type, const SourceRecord& source) const
{
    QStringList missing;
    for (const QString& column : requiredColumns(type)) {
        if (source.isEmpty(column)) {
            missing << column;
        }
    }
    return missing;
}

bool RunInputWriter::parameterLines(const QString& type, const SourceRecord& source)
{
    if (!hasGeometry(type, source)) {
        return true;
    }
    if (type == "AREAPOLY" && !hasEveryVertex(source)) {
        return false;
    }
    double rate = scenario ? scenarioEmission(source) : source.MEMISS;
    if (isPerAreaType(type)) {
        double areaRate = 0;
        const AreaRate found = areaEmissionRate(type, source, areaRate);
        if (found == AreaRate::Failed) {
            return false;
        }
        if (found == AreaRate::ZeroArea && type == "AREAPOLY") {
            return stop("Source parameters missing for: " + source.SRCID,
                        "Sources, " + source.SRCID.trimmed() + ", Vertices");
        }
        // Without an area there is no SRCPARAM line, which AERMOD refuses (E130): the zero
        // area has been named and the file is not written.
        if (found == AreaRate::ZeroArea) {
            return false;
        }
        if (IsRatePerArea(type)) {
            rate = areaRate;
        }
        lines << SourceParamLine(source.SRCID, type, rate, source, paramLayout());
    } else {
        lines << SourceParamLine(source.SRCID, isPointType(type) ? QString("POINT") : type, rate, source,
                                 paramLayout());
    }
    if (type == "AREAPOLY") {
        std::optional<std::vector<Vertex>> vertices;
        if (!tables.vertices(source.RUNSRCID, vertices)) {
            return fail(tables.lastError());
        }
        if (vertices) {
            vertices->resize(std::size_t(std::clamp(int(source.NVERTS), 0, 20)));
            AreaVertLines(lines, source.SRCID, *vertices);
        }
    }
    return true;
}

// The emission rate per unit area, stored back as AEMISS.
RunInputWriter::AreaRate RunInputWriter::areaEmissionRate(const QString& type, const SourceRecord& source,
                                                          double& rate)
{
    std::optional<std::vector<Vertex>> vertices;
    if (type == "AREAPOLY") {
        if (source.NVERTS > 20) {
            stop("Source " + source.SRCID + " has more than 20 vertices",
                 "Sources, " + source.SRCID.trimmed() + ", " + parameterName(type, "NVERTS"));
            return AreaRate::Failed;
        }
        if (source.NVERTS > 2 && !tables.vertices(source.RUNSRCID, vertices)) {
            fail(tables.lastError());
            return AreaRate::Failed;
        }
    }
    const double area = SourceArea(type, source, vertices.value_or(std::vector<Vertex>{}));
    const bool hasTotal = scenario || !source.isEmpty("MEMISS");
    if (!(area > 0)) {
        tell(zeroAreaMessage(type) + source.SRCID,
             "Sources, " + source.SRCID.trimmed() + ", " + zeroAreaField(type, source));
        // Checking names the total too: it would be refused once the area is mended.
        if (isChecking && !hasTotal) {
            failValue("Sources, " + source.SRCID.trimmed() + ", Emission Rate (g/s)", kNoValueStored);
        }
        return AreaRate::ZeroArea;
    }
    if (scenario) { // the scenario's own rate; the base run's stored rates stay as they are
        rate = scenarioEmission(source) / area;
        return AreaRate::Found;
    }
    // The rate per area comes from the source's total: with none stored it would be 0,
    // written and stored over the rate the source held.
    if (!hasTotal) {
        failValue("Sources, " + source.SRCID.trimmed() + ", Emission Rate (g/s)", kNoValueStored);
        return AreaRate::Failed;
    }
    rate = source.MEMISS / area;
    // The stored rate stands where the total gives it back but for the last bits of the
    // division: a rate read from an input file keeps its digits.
    constexpr double kSameRate = 1e-12;
    if (source.AEMISS != 0 && std::fabs(source.AEMISS - rate) <= kSameRate * std::fabs(rate)) {
        rate = source.AEMISS;
        return AreaRate::Found;
    }
    // Kept unrounded: a rate below 5E-10 rounded to nine decimals would emit nothing.
    if (!isChecking && !tables.setAreaEmission(source.RUNSRCID, rate)) {
        fail(tables.lastError());
        return AreaRate::Failed;
    }
    return AreaRate::Found;
}

// The corners the source's vertex count uses each hold a value: an empty one would be
// written as 0.
bool RunInputWriter::hasEveryVertex(const SourceRecord& source)
{
    QStringList columns;
    for (int i = 1; i <= std::clamp(int(source.NVERTS), 0, 20); ++i) {
        columns << QString("X%1").arg(i) << QString("Y%1").arg(i);
    }
    UnreadValue unread;
    if (!columns.isEmpty() && !tables.unreadColumn("srcverts", source.RUNSRCID, columns, unread)) {
        return fail(tables.lastError());
    }
    if (unread.isFound()) {
        return failValue("Sources, " + source.SRCID.trimmed() + ", Vertices, vertex " + unread.field.mid(1) + ", "
                             + unread.field.left(1),
                         unread.refusal);
    }
    return true;
}

bool RunInputWriter::emissionFactorLines(const SourceRecord& source)
{
    if (IsEmptyOrNull(source.QFLAG)) {
        return true;
    }
    std::optional<EmissionFactorRow> factors;
    if (!tables.emissionFactors(source.RUNSRCID, factors)) {
        return fail(tables.lastError());
    }
    QStringList singleFactors;
    for (int n = 1; n <= SingleFactorCount(source.QFLAG); ++n) {
        singleFactors << QString("QFACT%1").arg(n);
    }
    UnreadValue unread;
    if (factors && !singleFactors.isEmpty()
        && !tables.unreadColumn("srchour", source.RUNSRCID, singleFactors, unread)) {
        return fail(tables.lastError());
    }
    if (unread.isFound()) {
        return failValue("Sources, " + source.SRCID.trimmed() + ", Time Variation " + source.QFLAG.trimmed()
                             + ", factor " + unread.field.mid(5),
                         unread.refusal);
    }
    // A day stored short of its factors is refused, never written as a line short of them.
    QString error = factors ? packedFactorsShortfall(source.QFLAG, *factors) : QString();
    if (!error.isEmpty() || (factors && !EmissionFactorLines(lines, source.SRCID, source.QFLAG, *factors, error))) {
        return failValue("Sources, " + source.SRCID.trimmed() + ", Time Variation " + source.QFLAG.trimmed(), error);
    }
    return true;
}

// AERMOD models deposition, or depletion, for every source once the run asks for it or once
// one source carries particle or gas deposition data (depletion is then on unless turned
// off): each source then needs its particle classes, METHOD_2 or GASDEPOS line (E242),
// unless the run gives a deposition velocity of its own.
bool RunInputWriter::hasEveryDepositionDataNeeded()
{
    const auto lineWith = [this](const char* keyword) {
        return std::any_of(lines.begin(), lines.end(),
                           [keyword](const QString& line) { return line.startsWith(QLatin1String(keyword)); });
    };
    const bool hasParticles = lineWith("   PARTDIAM ") || lineWith("   METHOD_2 ");
    const bool hasGas = lineWith("   GASDEPOS ");
    // AREADPLT is dry depletion by AERMOD's area integration (DDPLETE).
    const bool isDryDepleted = cotab.bit("MODELODRYDPLT") || cotab.bit("MODELOAREADPLT")
        || (!cotab.bit("MODELONODRYDPLT") && (hasParticles || hasGas));
    const bool isWetDepleted = cotab.bit("MODELOWETDPLT") || (!cotab.bit("MODELONOWETDPLT") && (hasParticles || hasGas));
    const bool isNeeded = cotab.bit("MODELODEPOS") || cotab.bit("MODELODDEP") || cotab.bit("MODELOWDEP")
        || isDryDepleted || isWetDepleted;
    if (!isNeeded || cotab.number("DEPV") > 0) {
        return true;
    }
    // Every such source at once, as AERMOD names each (E242).
    for (const QString& id : sourcesWithoutDeposition) {
        if (!goesOn(stop("Particle or gas deposition data are missing for source: " + id,
                         "Sources, " + id.trimmed() + ", Particulate Size Fractions"))) {
            return false;
        }
    }
    return sourcesWithoutDeposition.isEmpty();
}

// A source's own particle classes or METHOD_2 data are written whatever the pollutant:
// AERMOD settles and deposits the source by them for any pollutant id. A source without
// them takes the run's gas deposition parameters where the pollutant is a gas.
bool RunInputWriter::depositionLines(const SourceRecord& source)
{
    std::vector<ParticleRow> particles;
    UnreadValue unread;
    if (!tables.particles(source.RUNSRCID, particles, unread)) {
        return fail(tables.lastError());
    }
    if (unread.isFound()) {
        return failValue("Sources, " + source.SRCID.trimmed() + ", Particulate Size Fractions, " + unread.field,
                         unread.refusal);
    }
    if (!particles.empty()) {
        ParticleLines(lines, source.SRCID, particles);
    } else if (source.FINEFRACT > 0 && source.FINEDIAM > 0) {
        lines << Method2Line(source.SRCID, source.FINEFRACT, source.FINEDIAM);
    } else if (!isParticulate && !gasDepositionText.isEmpty()) {
        lines << "   GASDEPOS " + source.SRCID + ' ' + gasDepositionText;
    }
    return true;
}

void RunInputWriter::groupLines(const SourceRecord& source)
{
    const QString& id = source.SRCID;
    if (cotab.bit("MODELOURBAN") && source.URBAN) {
        lines << "   URBANSRC " + id;
    }
    // A source's own in-stack ratio, 0 included; without one it takes the run's NO2STACK.
    // AERMOD reads it only for a method that converts by ozone (E600).
    if (cotab.text("POLLUTID") == "NO2" && !source.isEmpty("NO2RATIO") && !ozoneMethods().isEmpty()) {
        lines << "   NO2RATIO " + id + ' ' + FixedNumber("%6.3f", source.NO2RATIO);
    }
}

bool RunInputWriter::sourceTail()
{
    unitLines();
    if (!goesOn(hourlyEmissionLines())) {
        return false;
    }
    context.runVersion.modelVersion = ModelVersionOf(cotab.text("MODEL"));
    // AERMOD takes the background block only before the first SRCGROUP line.
    const bool hasBackground = cotab.isSet("BKGFLAG") && context.runVersion.modelVersion >= 13350;
    if (hasBackground) {
        if (cotab.number("BGSECTORS") > 1) {
            if (!goesOn(readsSectors("BACKGRND"))) {
                return false;
            }
            lines << "   BGSECTOR " + cotab.text("BGSECTVALS");
        }
        // Units of older runs were typed freely: another text is the user's to put right,
        // since what the values mean is not known.
        const QString units = TrimBlanks(cotab.text("BKGUNITS")).toUpper();
        if (cotab.isSet("BKGUNITS") && !choiceRefusal(units, kBackgroundUnits).isEmpty()
            && !goesOn(failValue("Control Specs, Chemistry Options, Units",
                                 choiceRefusal(TrimBlanks(cotab.text("BKGUNITS")), kBackgroundUnits)))) {
            return false;
        }
        // Background lines an imported input file gave stand for the plant's values.
        if (hasKeptLines("SO", "BACKGRND")) {
            keptLineTexts("SO", {"BACKGRND"});
        } else {
            std::vector<QStringList> sectors;
            if (!goesOn(backgroundSectorLines(cotab.text("BKGFLAG"), "BACKGRND", sectors))) {
                return false;
            }
            for (const QStringList& sector : sectors) {
                lines << sector;
            }
        }
        if (cotab.isSet("BKGUNITS")) {
            lines << "   BACKUNIT " + units;
        }
    }
    leaveOutSourceValues(writtenSources);
    // AERMOD takes these groups only after every other line of the sources, and OLM groups
    // only with OLM (E144).
    if (cotab.bit("MODELOOLM")) {
        groupKindLines("OLMGRP", "OLMGROUP");
    }
    if (cotab.bit("MODELOPSDCREDIT")) {
        groupKindLines("PSDGRP", "PSDGROUP");
    } else {
        // A PSDCREDIT run has no source groups: AERMOD refuses them there.
        SourceGroupLines(lines, sourceGroups);
        const QString groupAll = TrimBlanks(cotab.text("SRCGRPALL")).toUpper();
        if (groupAll != "NONE") {
            lines << (hasBackground && groupAll != "SOURCES" ? "   SRCGROUP ALL BACKGROUND" : "   SRCGROUP ALL");
        }
    }
    lines << "SO FINISHED" << " ";
    sourceGroups.clear();
    return true;
}

// What the written sources keep that the run's options give no line: AERMOD stops at the
// lines without the option (E130, E144, E146, E600), so each is left out, and named.
void RunInputWriter::leaveOutSourceValues(const std::vector<SourceRecord>& sources)
{
    const bool isNo2 = cotab.text("POLLUTID") == "NO2";
    const bool hasRatioMethod = isNo2 && !ozoneMethods().isEmpty();
    const bool isPsdCredit = cotab.bit("MODELOPSDCREDIT");
    const struct
    {
        const char* field;
        std::function<bool(const SourceRecord&)> isLeftOut;
        const char* why;
    } kValues[] = {
        {"Urban", [this](const SourceRecord& s) { return s.URBAN && !cotab.bit("MODELOURBAN"); },
         "marked Urban, and left out of the input: the run's URBAN (Control Specs, Run Options) is not ticked"},
        {"NO2 Ratio", [isNo2, hasRatioMethod](const SourceRecord& s) { return isNo2 && !s.isEmpty("NO2RATIO") && !hasRatioMethod; },
         "left out of the input: AERMOD reads a source's NO2 ratio only for NO2 with OLM, PVMRM, GRSM or TTRM"},
        {"Groups for Output Generation, OLM",
         [this](const SourceRecord& s) { return !IsEmptyOrNull(s.OLMGRP) && !cotab.bit("MODELOOLM"); },
         "left out of the input: AERMOD reads OLM groups only with OLM"},
        {"Groups for Output Generation, PSD",
         [isPsdCredit](const SourceRecord& s) { return !IsEmptyOrNull(s.PSDGRP) && !isPsdCredit; },
         "left out of the input: AERMOD reads PSD groups only with PSDCREDIT"},
        {"Groups for Output Generation, Source",
         [isPsdCredit](const SourceRecord& s) { return !IsEmptyOrNull(s.SRCGRP) && isPsdCredit; },
         "left out of the input: a PSDCREDIT run has PSD groups in place of source groups"}};
    for (const auto& value : kValues) {
        QStringList ids;
        for (const SourceRecord& source : sources) {
            if (value.isLeftOut(source)) {
                ids << source.SRCID.trimmed();
            }
        }
        if (!ids.isEmpty()) {
            leaveOut(QString("Sources, ") + value.field, ids.join(", ") + ": " + value.why);
        }
    }
}

// The file where it is, relative to the project or by its full path (the source page takes
// one from anywhere), for ALL sources or naming the hourly sources the input defines, in
// their order, ten a line: AERMOD reads 512 columns of a line, and the sources of several
// lines naming one file.
bool RunInputWriter::hourlyEmissionLines()
{
    QStringList named;
    for (const SourceRecord& source : writtenSources) {
        if (isHourlySource(source) && definedSourceIds.contains(source.SRCID.trimmed().toUpper())) {
            named << source.SRCID;
        }
    }
    if (named.isEmpty()) {
        return true;
    }
    if (!cotab.isSet("HOUREMISFL")) {
        return stop("the sources " + named.join(", ") + " take hourly emission rates, and the run names no "
                    "hourly emission file: choose the file, or untick their Hourly Emission File",
                    "Sources, Hourly Emission File");
    }
    if (!isExistingFile("HOUREMISFL")) {
        return stop("Specified hourly file was not found!", "Sources, Hourly Emission File");
    }
    if (!readsHourlyRecordsOf(hourlyDefinedIds)) {
        return false;
    }
    const QString head = "   HOUREMIS " + keywordPath(existingFileText(TrimBlanks(cotab.text("HOUREMISFL")))) + ' ';
    if (isEveryHourly) {
        lines << head + "ALL" << " ";
        return true;
    }
    constexpr int kIdsPerLine = 10;
    for (qsizetype first = 0; first < named.size(); first += kIdsPerLine) {
        lines << head + named.mid(first, kIdsPerLine).join(' ');
    }
    lines << " ";
    return true;
}

// AERMOD reads a record of each hourly source it defines every hour, in turn, and stops at a
// record of another source (E342): the file's hours hold the records of exactly those
// sources (a source refused on its own account among them). A file of no records is the
// user's own to mend.
bool RunInputWriter::readsHourlyRecordsOf(const QStringList& named)
{
    if (hourlyRecordIds.isEmpty()) {
        return true;
    }
    const QString file = shownPath(cotab.text("HOUREMISFL"));
    bool isWhole = true;
    for (const QString& id : named) {
        if (!hourlyRecordOrder.contains(id.trimmed().toUpper())) {
            isWhole = goesOn(stop("the hourly emission file " + file + " holds no rates for " + id.trimmed()
                                      + ": untick its Hourly Emission File, or add its records to the file",
                                  "Sources, " + id.trimmed() + ", Hourly Emission File"))
                && isWhole;
        }
    }
    QStringList upperNamed = named;
    for (QString& id : upperNamed) {
        id = id.trimmed().toUpper();
    }
    for (const QString& id : hourlyRecordIds) {
        if (!upperNamed.contains(id)) {
            isWhole = goesOn(stop("the hourly emission file " + file + " holds rates for " + id
                                      + ", which AERMOD would read in place of the next source's: tick its "
                                      "Hourly Emission File, or take its records out of the file",
                                  "Sources, " + id + ", Hourly Emission File"))
                && isWhole;
        }
    }
    return isWhole;
}

// Without a stored factor AERMOD's own units hold, and no unit line is written. AERMOD puts
// CONCUNIT's factor on the first output type, which is a deposition in a run without
// concentrations: there it stands only before the DEPOUNIT line that sets every type.
void RunInputWriter::unitLines()
{
    const double emissionFactor = cotab.number("EMIFAC");
    const double depositionFactor = cotab.number("EMIFACD");
    const QString labels = TrimBlanks(cotab.text("EMILBL")) + ' ';
    const qsizetype first = lines.size();
    if (cotab.bit("MODELODEPOS") || cotab.bit("MODELODDEP") || cotab.bit("MODELOWDEP")) {
        if (emissionFactor > 0 && (cotab.bit("MODELOCONC") || depositionFactor > 0)) {
            lines << "   CONCUNIT " + FixedNumber("%14.6f", emissionFactor) + ' ' + labels + TrimBlanks(cotab.text("CONLBL"));
        }
        if (depositionFactor > 0) {
            lines << "   DEPOUNIT " + FixedNumber("%14.6f", depositionFactor) + ' ' + labels
                    + TrimBlanks(cotab.text("DEPLBL"));
        }
    } else if (emissionFactor > 0) {
        lines << "   EMISUNIT " + FixedNumber("%14.6f", emissionFactor) + ' ' + labels + TrimBlanks(cotab.text("CONLBL"));
    }
    if (lines.size() > first) {
        lines << " ";
    }
}

int RunInputWriter::backgroundSectorCount(const QString& kind) const
{
    const double sectors = cotab.number(kind == "BACKGRND" ? "BGSECTORS" : "O3SECTORS");
    return modelVersionText() >= "13350" && sectors > 0 ? int(sectors) : 1;
}

// The value lines of each sector, empty where the flag gives none. A plant base that cannot
// be attached or read stops the input: the values the run asks for would be left out, and
// AERMOD stops at a BACKGROUND group without its BACKGRND lines (E323). A sector short of a
// value its lines read is refused: AERMOD stops at such a line (E201). Only ozone may leave
// a sector without values, where OZONEVAL stands for them.
bool RunInputWriter::backgroundSectorLines(const QString& flag, const QString& kind,
                                           std::vector<QStringList>& sectors)
{
    const bool isBackground = kind == "BACKGRND";
    const QString chemical = isBackground ? cotab.text("POLLUTID") : QString("O3");
    const int sectorCount = backgroundSectorCount(kind);
    // An O3SECTOR line puts every ozone line under a sector id, one sector too.
    const bool hasSectorIds = sectorCount > 1 || (!isBackground && hasOzoneSectors());
    const QString field = QString("Control Specs, Chemistry Options, ")
        + (isBackground ? "Background Values Vary by" : "O3 Values Vary by");
    if (!context.runbase.IsPlantAttached() && !context.runbase.AttachPlant()) {
        return stop("Could not attach Plant Base", field);
    }
    for (int sector = 1; sector <= sectorCount; ++sector) {
        BackgroundSector values;
        if (!tables.backgroundSector(cotab.text("PLANT"), chemical, sector, values)) {
            return stop("Error: " + tables.lastError(), field);
        }
        const bool hasNoRow = std::none_of(values.begin(), values.end(),
                                           [](const BackgroundPeriod& period) { return period.hasRow; });
        if (!isBackground && hasNoRow) {
            sectors.emplace_back();
            continue;
        }
        const UnreadValue refused = backgroundSectorRefusal(chemical, sector, flag, values, !isBackground);
        if (refused.isFound()) {
            return failValue(refused.field, refused.refusal);
        }
        BackgroundValueLines(sectors.emplace_back(), BackgroundLinePrefix(chemical, hasSectorIds, sector), flag,
                             values);
    }
    return true;
}

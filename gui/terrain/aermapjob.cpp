#include "aermapjob.h"

#include "common/projectpath.h"
#include "met/aermetjob.h"
#include "projectdb/fieldrules.h"
#include "projectdb/textfields.h"

#include <cstdlib>
#include <optional>
#include <tuple>

const QStringList kDatumItems{"0 No Conversion", "1 NAD27",       "2 WGS72",       "3 WGS84",
                              "4 NAD83",         "5 Old Hawaii", "6 Puerto Rico"};

void AermapJob::ClearJob()
{
    *this = AermapJob();
}

const QStringList kTerrainHeightChoices{"EXTRACT", "PROVIDED"};
const QStringList kElevationUnitChoices{"", "Feet", "Meters"};
const QStringList kDataTypeChoices{"NED", "DEM", ""};

QString mapJobOwner(const QString& runFile)
{
    return runFile.trimmed().isEmpty() ? QString("job without a file name") : "job " + shownPath(runFile.trimmed());
}

QString mapValueProblem(const AermapJob& job)
{
    const AermapDomain& d = job.domain;
    const QString owner = mapJobOwner(job.mjobid.runfile);
    const auto place = [&owner](const QString& where) { return "Aermap, " + where + " (" + owner + ")"; };
    const QString options = "Processing Options, ";
    const QString domain = "Domain Specification, ";
    const std::tuple<QString, const char*, const QString&> values[] = {
        {options + "TERRHGTS", "aermap.TERRHGTS", job.mappc.terrhgts},
        {options + "Flagpole Receptors  (m)", "aermap.FLAGPOLE", job.mappc.flagpole},
        {options + "Elevation Units", "aermap.UNITS", job.mappc.units},
        {domain + "LON MIN", "aermap.DOMAINLL", d.lonmin},
        {domain + "LAT MIN", "aermap.DOMAINLL", d.latmin},
        {domain + "X MAX", "aermap.DOMAINXY", d.xmax},
        {domain + "Y MAX", "aermap.DOMAINXY", d.ymax},
        {domain + "Zone (max)", "aermap.ZONE", d.maxzone},
        {domain + "X MIN", "aermap.DOMAINXY", d.xmin},
        {domain + "Y MIN", "aermap.DOMAINXY", d.ymin},
        {domain + "Zone (min)", "aermap.ZONE", d.minzone},
        {domain + "LON MAX", "aermap.DOMAINLL", d.lonmax},
        {domain + "LAT MAX", "aermap.DOMAINLL", d.latmax},
        {domain + "USER X", "aermap.ANCHORXY", d.xuser},
        {domain + "USER Y", "aermap.ANCHORXY", d.yuser},
        {domain + "UTM X", "aermap.ANCHORXY", d.xutm},
        {domain + "UTM Y", "aermap.ANCHORXY", d.yutm},
        {domain + "UTM Zone", "aermap.ZONE", d.azone},
        {"Input Files, Data Type", "aermap.DATATYPE", job.mfiles.datatp},
    };
    for (const auto& [where, key, text] : values) {
        if (const QString refusal = fieldInput(fieldRule(key), text).error; !refusal.isEmpty()) {
            return place(where) + ": " + refusal;
        }
    }
    if (const QString refusal = domainZoneRefusal(d); !refusal.isEmpty()) {
        return place(domain + "Zone (max)") + ": " + refusal;
    }
    if (const QString refusal = anchorZoneRefusal(d); !refusal.isEmpty()) {
        return place(domain + "UTM Zone") + ": " + refusal;
    }
    return {};
}

namespace {

// A zone's number without its hemisphere's sign, as AERMAP compares zones.
std::optional<int> zoneOf(const QString& text)
{
    const FieldInput input = fieldInput(fieldRule("aermap.ZONE"), text);
    return input.error.isEmpty() && !input.value.isNull() ? std::optional(std::abs(input.value.toInt()))
                                                          : std::nullopt;
}

bool isAcross180(int zone, int other)
{
    return (zone == 1 && other == 60) || (zone == 60 && other == 1);
}

// The zones of the domain the input file gives AERMAP in UTM, when it gives one.
std::optional<std::pair<int, int>> utmDomainZones(const AermapDomain& domain)
{
    const std::optional<int> low = zoneOf(domain.minzone);
    const std::optional<int> high = zoneOf(domain.maxzone);
    const bool isWritten = domain.lonmin.isEmpty() && !domain.xmin.isEmpty();
    return isWritten && low && high ? std::optional(std::pair(*low, *high)) : std::nullopt;
}

} // namespace

QString domainZoneRefusal(const AermapDomain& domain)
{
    const auto zones = utmDomainZones(domain);
    if (!zones || std::abs(zones->first - zones->second) <= 1 || isAcross180(zones->first, zones->second)) {
        return {};
    }
    return "the domain's zones " + domain.minzone.trimmed() + " and " + domain.maxzone.trimmed()
        + " lie more than one zone apart: AERMAP takes a domain of two zones at most";
}

QString anchorZoneRefusal(const AermapDomain& domain)
{
    const auto zones = utmDomainZones(domain);
    const std::optional<int> anchor = zoneOf(domain.azone);
    if (!zones || !anchor || domain.xuser.isEmpty()) {
        return {};
    }
    const auto [low, high] = *zones;
    const QString shown = "'" + domain.azone.trimmed() + "'";
    if (low == high) {
        return std::abs(low - *anchor) <= 1
            ? QString()
            : shown + " is not the domain's UTM zone " + domain.minzone.trimmed() + " or one next to it";
    }
    const bool isTwoZones = std::abs(high - low) == 1 || isAcross180(low, high);
    return !isTwoZones || *anchor == low || *anchor == high
        ? QString()
        : shown + " is not one of the domain's UTM zones " + domain.minzone.trimmed() + " and "
            + domain.maxzone.trimmed();
}

bool isDatumChosen(int nada)
{
    return nada >= 0 && nada < kDatumItems.size();
}

QString NthWord(const QString& line, int startColumn, int n)
{
    if (n < 1 || n > 40) {
        return {};
    }
    QString rest = TrimControls(line.mid(qMax(startColumn, 1) - 1));
    QString word;
    for (int i = 0; i < n; ++i) {
        const qsizetype blank = rest.indexOf(' ');
        word = TrimControls(blank < 0 ? rest : rest.left(blank));
        rest = blank < 0 ? QString() : TrimControls(rest.mid(blank + 1));
    }
    return word;
}

namespace {

bool needsQuotes(const QString& entry)
{
    for (const QChar c : entry) {
        if (c.unicode() <= ' ' || c == ',' || c == '"') {
            return true;
        }
    }
    return false;
}

} // namespace

QString commaText(const QStringList& entries)
{
    QStringList written;
    for (const QString& entry : entries) {
        written << (needsQuotes(entry) ? '"' + QString(entry).replace("\"", "\"\"") + '"' : entry);
    }
    return written.join(',');
}

QStringList commaEntries(const QString& text)
{
    QStringList entries;
    QString entry;
    bool isQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isQuoted) {
            if (c != '"') {
                entry += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                entry += c;
                ++i;
            } else {
                isQuoted = false;
            }
        } else if (c == '"') {
            isQuoted = true;
        } else if (c == ',') {
            entries << entry.trimmed();
            entry.clear();
        } else {
            entry += c;
        }
    }
    entries << entry.trimmed();
    entries.removeAll(QString());
    return entries;
}

bool isSourceStatementFile(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (IsBlank(line) || line.startsWith("**")) {
            continue;
        }
        return line.left(2).compare("SO", Qt::CaseInsensitive) == 0
            || NthWord(line, 1, 1).compare("LOCATION", Qt::CaseInsensitive) == 0;
    }
    return false;
}

QString mapFilePath(const QString& projectDir, const QString& runFile, const QString& extension)
{
    return nativePath(projectDir, ChangeFileExt(runFile, extension));
}

namespace {

bool isBareName(const QString& name)
{
    return !name.contains('\\') && !name.contains('/') && !name.contains(':');
}

} // namespace

QString mapOutputFile(const QString& projectDir, const QString& name)
{
    return isBareName(name) ? projectDir + "/mrecs/" + name : nativePath(projectDir, name);
}

QString mapOutputFileText(const QString& projectDir, const QString& name)
{
    return isBareName(name) ? projectDir + "/mrecs/" + name : fileText(name);
}

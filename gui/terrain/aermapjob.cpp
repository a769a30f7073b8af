#include "aermapjob.h"

#include "common/projectpath.h"
#include "met/aermetjob.h"
#include "met/keywordvalue.h"
#include "projectdb/columnrule.h"
#include "projectdb/textfields.h"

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
    return runFile.trimmed().isEmpty() ? QString() : "job " + shownPath(runFile.trimmed());
}

QString mapValueProblem(const AermapJob& job)
{
    const AermapDomain& d = job.domain;
    const QString owner = mapJobOwner(job.mjobid.runfile);
    const auto place = [&owner](const QString& where) {
        return "Aermap, " + where + (owner.isEmpty() ? QString() : " (" + owner + ")");
    };
    const std::tuple<QString, const QStringList&, const QString&> choices[] = {
        {"Processing Options, TERRHGTS", kTerrainHeightChoices, job.mappc.terrhgts},
        {"Processing Options, Elevation Units", kElevationUnitChoices, job.mappc.units},
        {"Input Files, Data Type", kDataTypeChoices, job.mfiles.datatp},
    };
    for (const auto& [where, items, text] : choices) {
        if (!text.isEmpty() && !items.contains(text)) {
            return place(where) + ": " + choiceRefusal(text, items);
        }
    }
    const QString domain = "Domain Specification, ";
    const std::tuple<QString, KeywordValue, const QString&> values[] = {
        {"Processing Options, Flagpole Receptors  (m)", KeywordValue::Real, job.mappc.flagpole},
        {domain + "LON MIN", KeywordValue::Real, d.lonmin},
        {domain + "LAT MIN", KeywordValue::Real, d.latmin},
        {domain + "X MAX", KeywordValue::Real, d.xmax},
        {domain + "Y MAX", KeywordValue::Real, d.ymax},
        {domain + "Zone (max)", KeywordValue::Integer, d.maxzone},
        {domain + "X MIN", KeywordValue::Real, d.xmin},
        {domain + "Y MIN", KeywordValue::Real, d.ymin},
        {domain + "Zone (min)", KeywordValue::Integer, d.minzone},
        {domain + "LON MAX", KeywordValue::Real, d.lonmax},
        {domain + "LAT MAX", KeywordValue::Real, d.latmax},
        {domain + "USER X", KeywordValue::Real, d.xuser},
        {domain + "USER Y", KeywordValue::Real, d.yuser},
        {domain + "UTM X", KeywordValue::Real, d.xutm},
        {domain + "UTM Y", KeywordValue::Real, d.yutm},
        {domain + "UTM Zone", KeywordValue::Integer, d.azone},
    };
    for (const auto& [where, kind, text] : values) {
        if (const QString problem = keywordValueProblem(place(where), kind, text); !problem.isEmpty()) {
            return problem;
        }
    }
    return {};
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

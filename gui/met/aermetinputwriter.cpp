#include "aermetinputwriter.h"

#include "aermetjob.h"
#include "aermetauditdialog_core.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/textfilewriter.h"
#include "keywordvalue.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kGap = "  ";

const QString kMetprepMissing = "The job set-up lacks its frequency of change, number of sectors or start date.";
const QString kUpperAirMissing = "The upper air data lack their station id or start date.";
const QString kSurfaceMissing = "The surface data lack their station id or start date.";

// A keyword line with values joined by two blanks; an empty value keeps its separator.
QString keywordLine(const QString& field, const QStringList& values)
{
    return field + values.join(kGap);
}

// AUDIT and NO_MISSING: entries 1-25 on one line, 26-50 on a second; an empty first entry
// of a line writes no line.
void addListLines(QStringList& lines, const QString& field, const MetList& list)
{
    for (int first : {0, 25}) {
        if (list[first].isEmpty()) {
            return;
        }
        QString line = field + list[first];
        for (int i = first + 1; i < first + 25; ++i) {
            if (!list[i].isEmpty()) {
                line += kGap + list[i];
            }
        }
        lines << line;
    }
}

// AERMET takes the range of a variable measured at each onsite height by its two letters
// ("TT", not "TT01") and applies it to every height.
QString rangeVariable(const QString& variable, bool isOnsite)
{
    static const QRegularExpression level(R"(^([A-Z][A-Z0-9])\d\d$)");
    const QRegularExpressionMatch match = level.match(variable);
    if (!isOnsite || !match.hasMatch()) {
        return variable;
    }
    for (const QStringList& row : onsiteLevelTable()) {
        if (row.value(0) == match.captured(1)) {
            return match.captured(1);
        }
    }
    return variable;
}

// One line per variable: of several heights' entries of one onsite variable the first counts.
void addRangeLines(QStringList& lines, const RangeList& ranges, bool isOnsite)
{
    if (ranges[0].variable.isEmpty()) {
        return;
    }
    QStringList written;
    for (const AermetRange& range : ranges) {
        const QString variable = rangeVariable(range.variable, isOnsite);
        if (!variable.isEmpty() && !written.contains(variable)) {
            written << variable;
            lines << "  RANGE     " + variable + kGap + range.lower
                    + (range.strict ? "  <  " : "  <=  ") + range.upper + kGap + range.missing;
        }
    }
}

void addQaLines(QStringList& lines, const MetList& audit, const MetList& nomiss,
                const RangeList& ranges, bool isOnsite = false)
{
    addListLines(lines, "  AUDIT     ", audit);
    addListLines(lines, "  NO_MISSING ", nomiss);
    addRangeLines(lines, ranges, isOnsite);
}

struct Location
{
    const QString& siteid;
    const QString& latitude;
    const QString& longitude;
    const QString& tadjust;
    const QString& elevation;
};

void addLocationLine(QStringList& lines, const Location& l)
{
    if (l.siteid.isEmpty() || l.latitude.isEmpty() || l.longitude.isEmpty()) {
        return;
    }
    QString line = keywordLine("  LOCATION  ", {l.siteid, l.latitude, l.longitude,
                                                 l.tadjust.isEmpty() ? "0" : l.tadjust});
    if (!l.elevation.isEmpty()) {
        line += kGap + l.elevation;
    }
    lines << line;
}

// A job date as AERMET reads it ("/" separators, a four-digit year), also kept in the record.
void normaliseDate(QString& date)
{
    date.replace('-', '/');
    date = FullYearOf(date);
}

// XDATES of an extraction pathway: written when both dates are given, after they are
// normalised in the record.
void addXdatesLine(QStringList& lines, QString& start, QString& end)
{
    if (start.isEmpty() || end.isEmpty()) {
        return;
    }
    normaliseDate(start);
    normaliseDate(end);
    lines << "  XDATES    " + start + "  TO  " + end;
}

void addNamedLine(QStringList& lines, const QString& field, const QString& value)
{
    if (!value.isEmpty()) {
        lines << field + value;
    }
}

void addPathLine(QStringList& lines, const QString& field, const QString& path)
{
    addNamedLine(lines, field, keywordPath(path));
}

void addJob(QStringList& lines, const AermetJobPathway& job)
{
    lines << "JOB";
    addPathLine(lines, "  REPORT    ", job.report);
    addPathLine(lines, "  MESSAGES  ", job.messages);
    if (job.chkSyntax) {
        lines << "  CHK_SYNTAX";
    }
    lines << "  NOPRINT" << " ";
}

void addUpperAir(QStringList& lines, AermetUpperAirPathway& u)
{
    lines << "UPPERAIR";
    if (!u.afile.isEmpty() && !u.aformat.isEmpty()) {
        lines << keywordLine("  DATA      ", {keywordPath(u.afile), u.aformat});
    }
    addPathLine(lines, "  EXTRACT   ", u.extract);
    addPathLine(lines, "  QAOUT     ", u.qaout);
    addLocationLine(lines, {u.siteid, u.latitude, u.longitude, u.tadjust, u.elevation});
    addXdatesLine(lines, u.start, u.end);
    if (u.modify) {
        lines << "  MODIFY    ";
    }
    addQaLines(lines, u.audit, u.nomiss, u.range);
}

void addSurface(QStringList& lines, AermetSurfacePathway& s)
{
    lines << "SURFACE";
    if (!s.afile.isEmpty() && !s.aformat.isEmpty()) {
        lines << keywordLine("  DATA      ", {keywordPath(s.afile), s.aformat})
                + (s.modify == "ASOS" ? "  ASOS" : "");
    }
    addPathLine(lines, "  ASOS1MIN  ", s.asos1min);
    addPathLine(lines, "  EXTRACT   ", s.extract);
    addPathLine(lines, "  QAOUT     ", s.qaout);
    addLocationLine(lines, {s.siteid, s.latitude, s.longitude, s.tadjust, s.elevation});
    addXdatesLine(lines, s.start, s.end);
    addQaLines(lines, s.audit, s.nomiss, s.range);
}

// Record n's variables from..from+19 after the record number, empty ones keeping their gap.
QString readLine(int record, const std::array<QString, kReadVariables>& variables, int from)
{
    QString line = "  READ      " + QString::number(record);
    for (int i = from; i < from + 20; ++i) {
        line += kGap + variables[i];
    }
    return line;
}

void addOnsiteDefinitions(QStringList& lines, const AermetOnsitePathway& o)
{
    if (!o.heights[0].isEmpty()) {
        QString line = "  OSHEIGHTS " + o.heights[0];
        for (int i = 1; i < kReadRecords; ++i) {
            if (!o.heights[i].isEmpty()) {
                line += " " + o.heights[i];
            }
        }
        lines << line;
    }
    if (!o.deltaTempLower[0].isEmpty()) {
        for (int n = 0; n < kDeltaTempPairs; ++n) {
            if (!o.deltaTempLower[n].isEmpty()) {
                lines << keywordLine("  DELTA_TEMP ", {QString::number(n + 1), o.deltaTempLower[n],
                                                       o.deltaTempUpper[n]});
            }
        }
    }
    if (!o.formats[0].isEmpty()) {
        for (int n = 0; n < kReadRecords; ++n) {
            if (!o.formats[n].isEmpty()) {
                lines << keywordLine("  FORMAT    ", {QString::number(n + 1), o.formats[n]});
            }
        }
    }
    if (o.readVars[0][0].isEmpty()) {
        return;
    }
    for (int n = 0; n < kReadRecords; ++n) {
        if (o.readVars[n][0].isEmpty()) {
            continue;
        }
        lines << readLine(n + 1, o.readVars[n], 0);
        if (!o.readVars[n][20].isEmpty()) {
            lines << readLine(n + 1, o.readVars[n], 20);
        }
    }
}

void addOnsite(QStringList& lines, AermetOnsitePathway& o, const AermetJob& job)
{
    const bool isProg = job.singleStepMode && job.onsiteKind.compare("prog", Qt::CaseInsensitive) == 0;
    lines << (isProg ? "PROG" : "ONSITE");
    addPathLine(lines, "  DATA      ", o.afile);
    addPathLine(lines, "  QAOUT     ", o.qaout);
    addLocationLine(lines, {o.siteid, o.latitude, o.longitude, o.tadjust, o.elevation});
    addXdatesLine(lines, o.start, o.end);
    addQaLines(lines, o.audit, o.nomiss, o.range, true);
    addNamedLine(lines, "  OBS/HOUR  ", o.nobsphr);
    addNamedLine(lines, "  THRESHOLD ", o.thspd);
    addOnsiteDefinitions(lines, o);
}

void addMerge(QStringList& lines, const AermetMergePathway& merge, AermetMetprepPathway& m)
{
    lines << "MERGE";
    addPathLine(lines, "  OUTPUT    ", merge.output);
    addXdatesLine(lines, m.start, m.end);
}

// FREQ_SECT, SECTOR and SITE_CHAR lines of one set, or its AERSURF line. False with error
// set when the sector count is not a whole number.
bool addSectorSet(QStringList& lines, AermetJob& job, int set, QString& error)
{
    const SectorSet sectors = sectorSet(job, set);
    const QString suffix = set == 2 ? "2" : "";
    if (!sectors.aersurf->isEmpty()) {
        lines << (set == 2 ? "  AERSURF2   " : "  AERSURF   ") + keywordPath(*sectors.aersurf);
        return true;
    }
    if (sectors.numsect->isEmpty()) {
        return true;
    }
    bool isNumber = false;
    const int count = sectors.numsect->trimmed().toInt(&isNumber);
    if (!isNumber) {
        error = keywordValueProblem(sectorSetPlace(set) + ", Number of Sectors", "aermet.NUMSECT", *sectors.numsect);
        return false;
    }
    if (count == 0) {
        return true;
    }
    const int shown = std::min(count, kSectors);
    lines << keywordLine(set == 2 ? "  FREQ_SECT2 " : "  FREQ_SECT ", {*sectors.freqsect, *sectors.numsect});
    const SectorTable& table = *sectors.sector;
    if (!table[0].start.isEmpty()) {
        for (int s = 0; s < shown; ++s) {
            if (!table[s].start.isEmpty()) {
                lines << (set == 2 ? "  SECTOR2    " : "  SECTOR    ") + QString::number(s + 1) + " "
                        + table[s].start + kGap + table[s].end;
            }
        }
    }
    const SiteCharTable& chars = *sectors.sitechar;
    if (chars[0][0].albedo.isEmpty()) {
        return true;
    }
    const QString field = set == 2 ? "  SITE_CHAR2 " : "  SITE_CHAR ";
    for (int p = 0; p < periodsOf(*sectors.freqsect); ++p) {
        if (chars[p][0].albedo.isEmpty()) {
            continue;
        }
        for (int s = 0; s < shown; ++s) {
            const AermetSiteCharacteristics& c = chars[p][s];
            if (!c.albedo.isEmpty()) {
                lines << field + QString::number(p + 1) + " " + QString::number(s + 1) + kGap
                        + c.albedo + kGap + c.bowen + kGap + c.roughness;
            }
        }
    }
    return true;
}

// Characters 2-6 of the version text as a number; 0 when they are not all digits.
int versionNumber(const QString& version)
{
    const QString digits = version.mid(1, 5);
    return IsAllDigits(digits) ? digits.trimmed().toInt() : 0;
}

bool addMetprep(QStringList& lines, AermetJob& job, const QString& gateVersion, QString& error)
{
    AermetMetprepPathway& m = job.metprep;
    lines << "METPREP";
    addPathLine(lines, "  DATA      ", job.merge.output);
    addPathLine(lines, "  OUTPUT    ", m.output);
    addPathLine(lines, "  PROFILE   ", m.profile);
    if (!m.start.isEmpty() && !m.end.isEmpty()) {
        normaliseDate(m.start);
        normaliseDate(m.end);
    }
    lines << "  XDATES    " + m.start + "  TO  " + m.end;
    if (!addSectorSet(lines, job, 1, error) || !addSectorSet(lines, job, 2, error)) {
        return false;
    }
    addNamedLine(lines, "  THRESH_1MIN  ", m.thresh1min);
    addNamedLine(lines, "  NWS_HGT   WIND  ", m.nwswndht);
    if (!m.timeb.isEmpty() || !m.timea.isEmpty()) {
        lines << keywordLine("  UAWINDOW  ", {m.timeb, m.timea});
    }
    addNamedLine(lines, "  METHOD    WIND_DIR  ", m.method[0]);
    if (!m.method[1].isEmpty() || OnsiteMissing(job)) {
        lines << "  METHOD    REFLEVEL  SUBNWS";
    }
    addNamedLine(lines, "  METHOD    STABLEBL  ", m.method[2]);
    addNamedLine(lines, "  METHOD    ASOS_ADJ  ", m.method[3]);
    addNamedLine(lines, "  METHOD    UASELECT  ", m.method[4]);
    if (versionNumber(gateVersion) > 12345) {
        addNamedLine(lines, "  METHOD    CCVR  ", m.method[5]);
        addNamedLine(lines, "  METHOD    TEMP  ", m.method[6]);
    }
    return true;
}

} // namespace

QString metInputHeader(const QString& site, const QString& version, const QDate& today)
{
    return "**Met Control for " + site + "  " + version + " Created by Brevolan on: "
        + metDateText(today);
}

std::optional<QStringList> metInputLines(AermetJob& job, const MetInputRequest& request,
                                         QString& error)
{
    if (const QStringList missing = missingJobParts(job); !missing.isEmpty()) {
        error = missing.first();
        return std::nullopt;
    }
    if (error = jobValueProblem(job); !error.isEmpty()) {
        return std::nullopt;
    }
    QStringList lines{request.header.isEmpty() ? metInputHeader(request.site, request.version, request.today)
                                                : request.header};
    addJob(lines, job.jobpath);
    addUpperAir(lines, job.upperair);
    addSurface(lines, job.surface);
    if (!OnsiteMissing(job)) {
        addOnsite(lines, job.onsite, job);
    }
    if (!job.singleStepMode) {
        addMerge(lines, job.merge, job.metprep);
    }
    if (!addMetprep(lines, job, request.gateVersion, error)) {
        return std::nullopt;
    }
    // A line end in a job field would add lines to AERMET's input.
    error = keywordLinesProblem(lines);
    return error.isEmpty() ? std::optional<QStringList>(lines) : std::nullopt;
}

MetInputResult WriteMetInput(AermetJob& job, const MetInputRequest& request)
{
    QString error;
    const std::optional<QStringList> lines = metInputLines(job, request, error);
    if (!lines) {
        return {false, error};
    }
    const WriteResult written = writeTextFile(request.path, *lines, LineEnd::CrLf);
    return {written.ok, written.error};
}

QStringList missingJobParts(const AermetJob& job)
{
    QStringList missing;
    if (MetprepMissing(job)) {
        missing << kMetprepMissing;
    }
    if (UpperAirMissing(job)) {
        missing << kUpperAirMissing;
    }
    if (SurfaceMissing(job)) {
        missing << kSurfaceMissing;
    }
    return missing;
}

QString writeFailureText(const QString& path, const MetInputResult& result)
{
    return "Could not write the data\n" + path + "\n" + result.error;
}

QString FullYearOf(const QString& date)
{
    static const QRegularExpression fourDigitYear(R"(^\d{4}/)");
    if (fourDigitYear.match(date).hasMatch()) {
        return date;
    }
    return (date.left(2) > "50" ? "19" : "20") + date;
}

bool MetprepMissing(const AermetJob& job)
{
    const AermetMetprepPathway& m = job.metprep;
    return m.freqsect.isEmpty() || m.numsect.isEmpty() || m.start.isEmpty();
}

bool UpperAirMissing(const AermetJob& job)
{
    return job.upperair.start.isEmpty() || job.upperair.siteid.isEmpty();
}

bool SurfaceMissing(const AermetJob& job)
{
    return job.surface.siteid.isEmpty() || job.surface.start.isEmpty();
}

bool OnsiteMissing(const AermetJob& job)
{
    return job.onsite.siteid.isEmpty() || job.onsite.start.isEmpty();
}

#include "aermetinputreader.h"

#include "aermetjob.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "projectdb/textfields.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace {

const QStringList kPathways{"JOB", "UPPERAIR", "SURFACE", "ONSITE", "MERGE", "PROG", "METPREP"};

const QHash<QString, QStringList> kKeywords{
    {"JOB", {"MESSAGES", "REPORT", "CHK_SYNTAX"}},
    {"UPPERAIR",
     {"AUDIT", "DATA", "EXTRACT", "LOCATION", "NO_MISSING", "MODIFY", "QAOUT", "RANGE", "XDATES"}},
    {"SURFACE",
     {"ASOS1MIN", "AUDIT", "DATA", "EXTRACT", "LOCATION", "NO_MISSING", "QAOUT", "RANGE",
      "XDATES"}},
    {"ONSITE",
     {"AUDIT", "DATA", "DELTA_TEMP", "FORMAT", "LOCATION", "NO_MISSING", "OSHEIGHTS", "OBS/HOUR",
      "QAOUT", "RANGE", "READ", "THRESHOLD", "XDATES"}},
    {"MERGE", {"OUTPUT", "XDATES"}},
    {"METPREP",
     {"DATA", "AERSURF", "AERSURF2", "FREQ_SECT", "FREQ_SECT2", "METHOD", "MODEL", "NWS_HGT",
      "OUTPUT", "PROFILE", "SECTOR", "SECTOR2", "SITE_CHAR", "SITE_CHAR2", "THRESH_1MIN",
      "UAWINDOW", "XDATES"}}};

// Lone words AERMET takes as statements of the JOB pathway, wherever they stand.
const QStringList kJobSwitches{"CHK_SYNTAX", "NOPRINT", "DEBUG"};
// Statements the writer puts into every file, which the record needs not hold.
const QStringList kWrittenAlways{"NOPRINT"};

// The METHOD processes in the order of metprep.method0 to method6.
const QStringList kMethodProcesses{"WIND_DIR", "REFLEVEL", "STABLEBL", "ASOS_ADJ",
                                   "UASELECT", "CCVR", "TEMP"};

const QString kHeaderStart = "**Met Control for ";
const QString kHeaderEnd = " Created by Brevolan on:";

// A stop of the reading, turned into the result at the public function.
struct ReadStop
{
    QString message;
};

QString atLine(int number)
{
    return " at line # " + QString::number(number);
}

struct Field
{
    QString text;
    qsizetype end; // the column after it
};

// AERMET's fields: blanks or commas separate them; a field opening with a quote runs to the
// closing quote.
std::vector<Field> fieldsOf(const QString& line)
{
    std::vector<Field> fields;
    qsizetype i = 0;
    const auto isSeparator = [](QChar c) { return c.unicode() <= ' ' || c == ','; };
    while (i < line.size()) {
        while (i < line.size() && isSeparator(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        const QChar quote = line[i];
        if (quote == '"' || quote == '\'') {
            const qsizetype close = line.indexOf(quote, i + 1);
            const qsizetype end = close < 0 ? line.size() : close;
            fields.push_back({line.mid(i + 1, end - i - 1), end + 1});
            i = end + 1;
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() && !isSeparator(line[i])) {
            ++i;
        }
        fields.push_back({line.mid(start, i - start), i});
    }
    return fields;
}

bool isComment(const QString& line)
{
    return line.startsWith("**");
}

// One statement: its values are the fields after the keyword, upper-cased; file names keep
// their case (they name files on Linux).
class Statement
{
public:
    Statement(const QString& line, std::vector<Field> fields, int number)
        : line(line), fields(std::move(fields)), number(number)
    {
    }

    QString value(int n) const { return name(n).toUpper(); }
    QString name(int n) const { return n >= 1 && n < int(fields.size()) ? fields[n].text : QString(); }
    int count() const { return int(fields.size()) - 1; }
    // The text after value n, trimmed: a Fortran format holds blanks and commas.
    QString restAfter(int n) const
    {
        return n < int(fields.size()) ? line.mid(fields[n].end).trimmed().toUpper() : QString();
    }

    int integer(int n) const
    {
        bool isNumber = false;
        const int result = value(n).toInt(&isNumber);
        if (!isNumber) {
            throw ReadStop{"'" + value(n) + "' is not a valid integer value" + atLine(number)};
        }
        return result;
    }

    // Value n as an index into a table of size entries numbered from 1; from 0 on return.
    int index(int n, int size) const
    {
        const int result = integer(n);
        if (result < 1 || result > size) {
            throw ReadStop{"Number " + QString::number(result) + " is outside 1 to "
                           + QString::number(size) + atLine(number)};
        }
        return result - 1;
    }

private:
    QString line;
    std::vector<Field> fields;
    int number;
};

struct ReadState
{
    QString pathway;
    // Variables read so far per READ record: a further READ line of a record continues
    // after them, so records of more than 20 variables come back whole.
    std::array<int, kReadRecords> readVariables{};
    QStringList ignored;
};

void appendList(MetList& list, const Statement& s)
{
    for (int n = 1; n <= s.count(); ++n) {
        const QString value = s.value(n);
        const int slot = FirstFreeSlot(list);
        if (IsBlank(value) || slot == 0) {
            return;
        }
        list[slot - 1] = value;
    }
}

void readRange(RangeList& ranges, const Statement& s)
{
    AermetRange& range = ranges[FirstFreeRange(ranges)];
    range.variable = s.value(1);
    range.lower = s.value(2);
    if (s.value(3) == "<=" || s.value(3) == "<") {
        range.upper = s.value(4);
        range.strict = s.value(3) == "<";
    }
    range.missing = s.value(5);
}

// A date as the job keeps it: written with separators as it stands, "yyyymmdd" as
// "yyyy/mm/dd".
QString dateText(const QString& text)
{
    const bool isCompact =
        text.size() == 8 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (isCompact) {
        return text.left(4) + "/" + text.mid(4, 2) + "/" + text.right(2);
    }
    return text;
}

// "start TO end", "start - end", "start end", or the six numbers y m d y m d.
void readDates(QString& start, QString& end, const Statement& s)
{
    QStringList dates;
    for (int n = 1; n <= s.count(); ++n) {
        if (s.value(n) != "TO" && s.value(n) != "-") {
            dates << s.value(n);
        }
    }
    if (dates.size() == 6) {
        dates = QStringList{dates.mid(0, 3).join('/'), dates.mid(3, 3).join('/')};
    }
    start = dateText(dates.value(0));
    end = dateText(dates.value(1));
}

// Site id, the two coordinates (in either order: the letter tells latitude from longitude),
// time adjustment and elevation.
void readLocation(QString& siteid, QString& latitude, QString& longitude, QString& tadjust,
                  QString& elevation, const Statement& s)
{
    siteid = s.value(1);
    latitude = s.value(2);
    longitude = s.value(3);
    if (latitude.endsWith('E') || latitude.endsWith('W')) {
        std::swap(latitude, longitude);
    }
    tadjust = s.value(4);
    elevation = s.value(5);
}

void readJob(AermetJob& job, const QString& keyword, const Statement& s)
{
    if (keyword == "MESSAGES") {
        job.jobpath.messages = s.name(1);
    } else if (keyword == "REPORT") {
        job.jobpath.report = s.name(1);
    } else if (keyword == "CHK_SYNTAX") {
        job.jobpath.chkSyntax = true;
    }
}

void readUpperAir(AermetJob& job, const QString& keyword, const Statement& s)
{
    AermetUpperAirPathway& u = job.upperair;
    if (keyword == "AUDIT") {
        appendList(u.audit, s);
    } else if (keyword == "DATA") {
        u.afile = s.name(1);
        u.aformat = s.value(2);
    } else if (keyword == "EXTRACT") {
        u.extract = s.name(1);
    } else if (keyword == "LOCATION") {
        readLocation(u.siteid, u.latitude, u.longitude, u.tadjust, u.elevation, s);
    } else if (keyword == "NO_MISSING") {
        appendList(u.nomiss, s);
    } else if (keyword == "MODIFY") {
        u.modify = true;
    } else if (keyword == "QAOUT") {
        u.qaout = s.name(1);
    } else if (keyword == "RANGE") {
        readRange(u.range, s);
    } else if (keyword == "XDATES") {
        readDates(u.start, u.end, s);
    }
}

void readSurface(AermetJob& job, const QString& keyword, const Statement& s)
{
    AermetSurfacePathway& f = job.surface;
    if (keyword == "ASOS1MIN") {
        f.asos1min = s.name(1);
    } else if (keyword == "AUDIT") {
        appendList(f.audit, s);
    } else if (keyword == "DATA") {
        f.afile = s.name(1);
        f.aformat = s.value(2);
        f.modify = s.value(3) == "ASOS" ? "ASOS" : "";
    } else if (keyword == "EXTRACT") {
        f.extract = s.name(1);
    } else if (keyword == "LOCATION") {
        readLocation(f.siteid, f.latitude, f.longitude, f.tadjust, f.elevation, s);
    } else if (keyword == "NO_MISSING") {
        appendList(f.nomiss, s);
    } else if (keyword == "QAOUT") {
        f.qaout = s.name(1);
    } else if (keyword == "RANGE") {
        readRange(f.range, s);
    } else if (keyword == "XDATES") {
        readDates(f.start, f.end, s);
    }
}

void readHeights(AermetOnsitePathway& o, const Statement& s)
{
    for (int k = 1; k <= kReadRecords && !s.value(k).isEmpty(); ++k) {
        o.heights[k - 1] = s.value(k);
    }
    o.heightCount = 0;
    while (o.heightCount < kReadRecords && !o.heights[o.heightCount].isEmpty()) {
        ++o.heightCount;
    }
}

void readReadRecord(AermetOnsitePathway& o, ReadState& state, const Statement& s)
{
    const int record = s.index(1, kReadRecords);
    int& filled = state.readVariables[record];
    for (int k = 2; k <= s.count() && filled < kReadVariables; ++k) {
        o.readVars[record][filled++] = s.value(k);
    }
}

// The onsite definitions: heights, temperature-difference pairs, formats and READ records.
bool readOnsiteDefinition(AermetOnsitePathway& o, ReadState& state, const QString& keyword, const Statement& s)
{
    if (keyword == "DELTA_TEMP") {
        if (!IsBlank(s.value(1))) {
            const int pair = s.index(1, kDeltaTempPairs);
            o.deltaTempLower[pair] = s.value(2);
            o.deltaTempUpper[pair] = s.value(3);
        }
    } else if (keyword == "FORMAT") {
        if (!IsBlank(s.value(1))) {
            o.formats[s.index(1, kReadRecords)] = s.restAfter(1);
        }
    } else if (keyword == "OSHEIGHTS") {
        readHeights(o, s);
    } else if (keyword == "READ") {
        readReadRecord(o, state, s);
    } else {
        return false;
    }
    return true;
}

void readOnsite(AermetJob& job, ReadState& state, const QString& keyword, const Statement& s)
{
    AermetOnsitePathway& o = job.onsite;
    if (readOnsiteDefinition(o, state, keyword, s)) {
        return;
    }
    if (keyword == "AUDIT") {
        appendList(o.audit, s);
    } else if (keyword == "DATA") {
        o.afile = s.name(1);
    } else if (keyword == "LOCATION") {
        readLocation(o.siteid, o.latitude, o.longitude, o.tadjust, o.elevation, s);
    } else if (keyword == "NO_MISSING") {
        appendList(o.nomiss, s);
    } else if (keyword == "OBS/HOUR") {
        o.nobsphr = s.value(1);
    } else if (keyword == "QAOUT") {
        o.qaout = s.name(1);
    } else if (keyword == "RANGE") {
        readRange(o.range, s);
    } else if (keyword == "THRESHOLD") {
        o.thspd = s.value(1);
    } else if (keyword == "XDATES") {
        readDates(o.start, o.end, s);
    }
}

// SECTOR, SECTOR2, SITE_CHAR and SITE_CHAR2, FREQ_SECT and AERSURF lines of either set; false
// for other keywords.
bool readSectorLine(AermetJob& job, const QString& keyword, const Statement& s)
{
    const SectorSet set = sectorSet(job, keyword.endsWith('2') ? 2 : 1);
    if (keyword == "SECTOR" || keyword == "SECTOR2") {
        (*set.sector)[s.index(1, kSectors)] = {s.value(2), s.value(3)};
    } else if (keyword == "SITE_CHAR" || keyword == "SITE_CHAR2") {
        const int period = s.index(1, kSectors);
        (*set.sitechar)[period][s.index(2, kSectors)] = {s.value(3), s.value(4), s.value(5)};
    } else if (keyword == "FREQ_SECT" || keyword == "FREQ_SECT2") {
        *set.freqsect = s.value(1);
        *set.numsect = s.value(2);
    } else if (keyword == "AERSURF" || keyword == "AERSURF2") {
        *set.aersurf = s.name(1);
    } else {
        return false;
    }
    return true;
}

// False for a METHOD of a process the job has no field for.
bool readMetprep(AermetJob& job, const QString& keyword, const Statement& s)
{
    AermetMetprepPathway& m = job.metprep;
    if (readSectorLine(job, keyword, s)) {
        return true;
    }
    if (keyword == "DATA") {
        m.data = s.name(1);
    } else if (keyword == "METHOD") {
        const qsizetype process = kMethodProcesses.indexOf(s.value(1));
        if (process < 0) {
            return false;
        }
        m.method[process] = s.value(2);
    } else if (keyword == "MODEL") {
        m.model = s.value(1);
    } else if (keyword == "NWS_HGT") {
        m.nwswndht = s.value(2);
    } else if (keyword == "OUTPUT") {
        m.output = s.name(1);
    } else if (keyword == "PROFILE") {
        m.profile = s.name(1);
    } else if (keyword == "THRESH_1MIN") {
        m.thresh1min = s.value(1);
    } else if (keyword == "UAWINDOW") {
        m.timeb = s.value(1);
        m.timea = s.value(2);
    } else if (keyword == "XDATES") {
        readDates(m.start, m.end, s);
    }
    return true;
}

bool isKeyword(const QString& word)
{
    for (const QStringList& keywords : kKeywords) {
        if (keywords.contains(word)) {
            return true;
        }
    }
    return false;
}

void ignore(ReadState& state, const QString& line, int number)
{
    state.ignored << "line # " + QString::number(number) + ": " + line.trimmed();
}

// False for a keyword the pathway has no field for.
bool readStatement(AermetJob& job, ReadState& state, const QString& pathway, const QString& keyword,
                   const Statement& s)
{
    const QString list = pathway == "PROG" ? "ONSITE" : pathway;
    if (!kKeywords.value(list).contains(keyword)) {
        return kWrittenAlways.contains(keyword);
    }
    if (list == "JOB") {
        readJob(job, keyword, s);
    } else if (list == "UPPERAIR") {
        readUpperAir(job, keyword, s);
    } else if (list == "SURFACE") {
        readSurface(job, keyword, s);
    } else if (list == "ONSITE") {
        readOnsite(job, state, keyword, s);
    } else if (list == "MERGE" && keyword == "OUTPUT") {
        job.merge.output = s.name(1);
    } else if (list == "METPREP") {
        return readMetprep(job, keyword, s);
    }
    return true;
}

// One line: a pathway opens, a statement is read into the pathway's fields. Before the first
// pathway only the JOB report and messages may come, as AERMET allows.
void readLine(AermetJob& job, ReadState& state, const QString& line, int number)
{
    std::vector<Field> fields = fieldsOf(line);
    const QString word = fields.front().text.toUpper();
    const bool isLone = fields.size() == 1;
    if (isLone && kPathways.contains(word)) {
        state.pathway = word;
        return;
    }
    const bool isStatement = !isLone || kJobSwitches.contains(word) || isKeyword(word);
    if (state.pathway.isEmpty()) {
        if (word == "REPORT" || word == "MESSAGES") {
            state.pathway = "JOB";
        } else {
            throw ReadStop{(isStatement ? "Inverted statement order" : "Error in Path Designator")
                           + atLine(number)};
        }
    }
    if (!isStatement) {
        ignore(state, line, number);
        return;
    }
    const Statement statement(line, std::move(fields), number);
    const QString pathway = kJobSwitches.contains(word) ? QString("JOB") : state.pathway;
    if (!readStatement(job, state, pathway, word, statement)) {
        ignore(state, line, number);
    }
}

QStringList readStatements(AermetJob& job, const QStringList& lines)
{
    ReadState state;
    for (int i = 0; i < lines.size(); ++i) {
        if (!isComment(lines[i]) && !fieldsOf(lines[i]).empty()) {
            readLine(job, state, lines[i], i + 1);
        }
    }
    return state.ignored;
}

} // namespace

QStringList metFieldsOf(const QString& line)
{
    QStringList fields;
    for (const Field& field : fieldsOf(line)) {
        fields << field.text;
    }
    return fields;
}

QString MetPathwayOf(const QString& line)
{
    const std::vector<Field> fields = fieldsOf(line);
    const QString word = fields.size() == 1 ? fields.front().text.toUpper() : QString();
    return !isComment(line) && kPathways.contains(word) ? word : QString();
}

QString MetKeywordOf(const QString& line)
{
    const std::vector<Field> fields = fieldsOf(line);
    if (isComment(line) || fields.empty() || !MetPathwayOf(line).isEmpty()) {
        return {};
    }
    return fields.front().text.toUpper();
}

bool isMetControlHeader(const QString& line)
{
    return line.contains(kHeaderStart.trimmed());
}

bool holdsMetStatements(const QStringList& firstLines)
{
    if (!firstLines.isEmpty() && isMetControlHeader(firstLines.first())) {
        return true;
    }
    for (const QString& line : firstLines) {
        if (isComment(line) || fieldsOf(line).empty()) {
            continue;
        }
        const QString keyword = MetKeywordOf(line);
        return !MetPathwayOf(line).isEmpty() || keyword == "REPORT" || keyword == "MESSAGES";
    }
    return false;
}

MetHeader metHeaderOf(const QString& line)
{
    const qsizetype start = line.indexOf(kHeaderStart);
    const qsizetype end = line.indexOf(kHeaderEnd);
    if (start < 0 || end < start + kHeaderStart.size()) {
        return {FieldAsText(line, 1, 4), FieldAsText(line, 1, 5)};
    }
    // Between the fixed texts: location, two blanks, model.
    const QString between = line.mid(start + kHeaderStart.size(), end - start - kHeaderStart.size());
    const qsizetype gap = between.lastIndexOf("  ");
    if (gap < 0) {
        return {QString(), between.trimmed().toUpper()};
    }
    return {between.left(gap).trimmed().toUpper(), between.mid(gap + 2).trimmed().toUpper()};
}

MetReadResult ReadMetInput(AermetJob& job, const QString& fileName, const QString& folder,
                           const QString& model)
{
    const QString path = findFileIgnoringCase(QDir(folder).filePath(fileName));
    if (!QFileInfo(path).isFile()) {
        return {};
    }
    QStringList lines;
    if (!readTextLines(path, lines) || lines.isEmpty()) {
        return {false, "This file is not a valid input file!", {}};
    }
    if (isMetControlHeader(lines[0]) && metHeaderOf(lines[0]).model != model) {
        return {false, "This file is not a valid input file for " + model, {}};
    }
    try {
        return {true, {}, readStatements(job, lines)};
    } catch (const ReadStop& stop) {
        return {false, stop.message, {}};
    }
}

/*
 * Fills an AERMET job record from the lines of an input file. ReadMetInput finds and loads the
 * file, checks the model named in its header, then has the remaining lines walked: a line that
 * does not begin with two blanks may name a pathway, and an indented line is a keyword statement
 * handed to the reader of the pathway in force. Those readers take their values by number through
 * a Statement. A bad number or a wrong order is thrown as ReadStop and becomes the result's
 * message, so what was stored before the stop stays in the record.
 */
#include "Minputread.h"

#include "aermet_core.h"
#include "common/textfilereader.h"
#include "common/projectpath.h"
#include "projectdb/Stringman.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <array>

namespace {

const QStringList kPathways{"JOB", "UPPERAIR", "SURFACE", "ONSITE", "MERGE", "PROG", "METPREP"};

// Decides which statements are read: a keyword not listed under its pathway is skipped without a
// message. PROG has no entry because readStatement looks it up as ONSITE.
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

// One keyword line: its values are the upper-cased words from the value column on. A value
// between double quotes is a file name holding a blank, given as written without the quotes
// (file names keep their case on Linux).
class Statement
{
public:
    Statement(const QString& line, int number, int valueColumn)
        : line(line), number(number), column(valueColumn)
    {
    }

    QString value(int n) const
    {
        // Without a quote on the line its values are plain blank-separated words; a quote means a
        // value may hold blanks, so the fields must be split with regard to the quotes.
        if (!line.contains('"')) {
            return FieldAsText(line, column, n);
        }
        const QString field = keywordPathField(line, column, n);
        // A field that keywordPath leaves unchanged is upper-cased like the words of other lines;
        // one it would change is returned with its case kept.
        return keywordPath(field) == field ? field.toUpper() : field;
    }

    int integer(int n) const
    {
        bool isNumber = false;
        const int result = value(n).toInt(&isNumber);
        // An empty value fails the conversion too, so a missing number stops the reading. Callers
        // that allow a missing number test for blank first.
        if (!isNumber) {
            throw ReadStop{"'" + value(n) + "' is not a valid integer value" + atLine(number)};
        }
        return result;
    }

    // Value n as an index into a table of size entries numbered from 1; from 0 on return.
    int index(int n, int size) const
    {
        const int result = integer(n);
        // Tested before the subtraction, so the result can subscript a table directly. With a size
        // of 4, the value 4 returns 3, while 0 and 5 stop the reading.
        if (result < 1 || result > size) {
            throw ReadStop{"Number " + QString::number(result) + " is outside 1 to "
                           + QString::number(size) + atLine(number)};
        }
        return result - 1;
    }

private:
    QString line;
    int number;
    int column;
};

// Made anew for each file, so the counts start at zero even when the job record already holds
// variables; those are then overwritten from the first place on.
struct ReadState
{
    // Variables read so far per READ record: a further READ line of a record continues
    // after them, so records of more than 20 variables come back whole.
    std::array<int, kReadRecords> readVariables{};
};

void appendList(MetList& list, const Statement& s)
{
    // A line gives at most 25 values and ends at its first blank one. Further lines of the same
    // keyword add to the list, because each value goes to the first free slot.
    for (int n = 1; n <= 25; ++n) {
        const QString value = s.value(n);
        if (IsBlank(value)) {
            return;
        }
        // Slots are counted from 1 and 0 means that the list is full; the values left on the line
        // are then dropped without a message.
        const int slot = FirstFreeSlot(list);
        if (slot == 0) {
            return;
        }
        list[slot - 1] = value;
    }
}

void readRange(RangeList& ranges, const Statement& s)
{
    rangep& range = ranges[FirstFreeRange(ranges)];
    range.variable = s.value(1);
    range.lower = s.value(2);
    // Value 3 tells whether an upper bound follows. The values TMPD -300 < 400 999 give the lower
    // bound -300, the upper bound 400, strict set and 999 for missing; with <= strict is false.
    // Any other third value leaves upper and strict as they were, but missing is still value 5.
    if (s.value(3) == "<=" || s.value(3) == "<") {
        range.upper = s.value(4);
        range.strict = s.value(3) == "<";
    }
    range.missing = s.value(5);
}

QString storedDate(const QString& text)
{
    // Drops the century from a long date: 1999/01/31 has ten characters and becomes 99/01/31,
    // while 99/01/31 has eight and stays as it is.
    return text.size() > 8 ? text.mid(2) : text;
}

void readDates(QString& start, QString& end, const Statement& s)
{
    start = storedDate(s.value(1));
    // The word TO between the dates is optional: with it the end date is value 3, without it value
    // 2.
    end = storedDate(s.value(2) == "TO" ? s.value(3) : s.value(2));
}

void readLocation(QString& siteid, QString& latitude, QString& longitude, QString& tadjust,
                  QString* elevation, const Statement& s)
{
    siteid = s.value(1);
    latitude = s.value(2);
    longitude = s.value(3);
    tadjust = s.value(4);
    // Null for a pathway whose record takes no elevation, as for the upper air station; value 5 is
    // then not read.
    if (elevation) {
        *elevation = s.value(5);
    }
}

void readJob(AermetJob& job, const QString& keyword, const Statement& s)
{
    if (keyword == "MESSAGES") {
        job.jobpath.messages = s.value(1);
    } else if (keyword == "REPORT") {
        job.jobpath.report = s.value(1);
    } else if (keyword == "CHK_SYNTAX") {
        // The keyword alone sets the flag, and nothing here resets it: a file without the line
        // leaves the flag as the record had it.
        job.jobpath.chkSyntax = true;
    }
}

void readUpperAir(AermetJob& job, const QString& keyword, const Statement& s)
{
    Tupperair& u = job.upperair;
    if (keyword == "AUDIT") {
        appendList(u.audit, s);
    } else if (keyword == "DATA") {
        u.afile = s.value(1);
        u.aformat = s.value(2);
    } else if (keyword == "EXTRACT") {
        u.extract = s.value(1);
    } else if (keyword == "LOCATION") {
        readLocation(u.siteid, u.latitude, u.longitude, u.tadjust, nullptr, s);
    } else if (keyword == "NO_MISSING") {
        appendList(u.nomiss, s);
    } else if (keyword == "MODIFY") {
        u.modify = true;
    } else if (keyword == "QAOUT") {
        u.qaout = s.value(1);
    } else if (keyword == "RANGE") {
        readRange(u.range, s);
    } else if (keyword == "XDATES") {
        readDates(u.start, u.end, s);
    }
}

void readSurface(AermetJob& job, const QString& keyword, const Statement& s)
{
    Tsurface& f = job.surface;
    if (keyword == "ASOS1MIN") {
        f.asos1min = s.value(1);
    } else if (keyword == "AUDIT") {
        appendList(f.audit, s);
    } else if (keyword == "DATA") {
        f.afile = s.value(1);
        f.aformat = s.value(2);
        // Any other third word, or none, stores an empty text, so a DATA line sets this field in
        // either case.
        f.modify = s.value(3) == "ASOS" ? "ASOS" : "";
    } else if (keyword == "EXTRACT") {
        f.extract = s.value(1);
    } else if (keyword == "LOCATION") {
        readLocation(f.siteid, f.latitude, f.longitude, f.tadjust, &f.elevation, s);
    } else if (keyword == "NO_MISSING") {
        appendList(f.nomiss, s);
    } else if (keyword == "QAOUT") {
        f.qaout = s.value(1);
    } else if (keyword == "RANGE") {
        readRange(f.range, s);
    } else if (keyword == "XDATES") {
        readDates(f.start, f.end, s);
    }
}

void readHeights(Tonsite& o, const Statement& s)
{
    for (int k = 1; k <= kReadRecords && !s.value(k).isEmpty(); ++k) {
        o.heights[k - 1] = s.value(k);
    }
    // Counted over the array, not over the line, up to the first empty slot: heightCount is the
    // length of the unbroken run of heights from slot 0.
    o.heightCount = 0;
    while (o.heightCount < kReadRecords && !o.heights[o.heightCount].isEmpty()) {
        ++o.heightCount;
    }
}

void readReadRecord(Tonsite& o, ReadState& state, const Statement& s)
{
    const int record = s.index(1, kReadRecords);
    // A reference, so the count lasts to the next READ line of the same record. If a first line
    // brings 20 variables into places 0 to 19, the next one goes on at place 20, as far as
    // kReadVariables allows.
    int& filled = state.readVariables[record];
    // Value 1 is the record number, so the variables are values 2 to 21, at most 20 on a line.
    for (int k = 2; k <= 21 && filled < kReadVariables && !s.value(k).isEmpty(); ++k) {
        o.readVars[record][filled++] = s.value(k);
    }
}

// The onsite definitions: heights, temperature-difference pairs, formats and READ records.
bool readOnsiteDefinition(Tonsite& o, ReadState& state, const QString& keyword, const Statement& s)
{
    if (keyword == "DELTA_TEMP") {
        // A line without a number is passed over here, because index would stop the whole reading
        // on a blank value.
        if (!IsBlank(s.value(1))) {
            const int pair = s.index(1, kDeltaTempPairs);
            o.deltaTempLower[pair] = s.value(2);
            o.deltaTempUpper[pair] = s.value(3);
        }
    } else if (keyword == "FORMAT") {
        if (!IsBlank(s.value(1))) {
            o.formats[s.index(1, kReadRecords)] = s.value(2);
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
    // PROG statements arrive here too, so both pathways fill the onsite part of the job.
    Tonsite& o = job.onsite;
    if (readOnsiteDefinition(o, state, keyword, s)) {
        return;
    }
    if (keyword == "AUDIT") {
        appendList(o.audit, s);
    } else if (keyword == "DATA") {
        o.afile = s.value(1);
    } else if (keyword == "LOCATION") {
        readLocation(o.siteid, o.latitude, o.longitude, o.tadjust, &o.elevation, s);
    } else if (keyword == "NO_MISSING") {
        appendList(o.nomiss, s);
    } else if (keyword == "OBS/HOUR") {
        o.nobsphr = s.value(1);
    } else if (keyword == "QAOUT") {
        o.qaout = s.value(1);
    } else if (keyword == "RANGE") {
        readRange(o.range, s);
    } else if (keyword == "THRESHOLD") {
        o.thspd = s.value(1);
    } else if (keyword == "XDATES") {
        readDates(o.start, o.end, s);
    }
}

// SECTOR, SECTOR2, SITE_CHAR and SITE_CHAR2 lines; false for other keywords.
bool readSectorLine(AermetJob& job, const QString& keyword, const Statement& s)
{
    const bool isSecondSet = keyword.endsWith('2');
    // The set points into the job, so writing through it changes the record. Only a keyword ending
    // in 2 selects the second set; the tests below then treat both forms alike.
    const SectorSet set = sectorSet(job, isSecondSet ? 2 : 1);
    if (keyword == "SECTOR" || keyword == "SECTOR2") {
        (*set.sector)[s.index(1, kSectors)] = {s.value(2), s.value(3)};
    } else if (keyword == "SITE_CHAR" || keyword == "SITE_CHAR2") {
        // The table is ordered by period, then sector: the values 2 3 0.15 0.7 0.3 go to period
        // place 1 and sector place 2.
        const int period = s.index(1, kSectors);
        (*set.sitechar)[period][s.index(2, kSectors)] = {s.value(3), s.value(4), s.value(5)};
    } else if (keyword == "FREQ_SECT" || keyword == "FREQ_SECT2") {
        *set.freqsect = s.value(1);
        *set.numsect = s.value(2);
    } else if (keyword == "AERSURF" || keyword == "AERSURF2") {
        *set.aersurf = s.value(1);
    } else {
        return false;
    }
    return true;
}

void readMetprep(AermetJob& job, const QString& keyword, const Statement& s)
{
    Tmetprep& m = job.metprep;
    if (readSectorLine(job, keyword, s)) {
        return;
    }
    if (keyword == "DATA") {
        m.data = s.value(1);
    } else if (keyword == "METHOD") {
        // The position in kMethodProcesses is the index into method: REFLEVEL is second, so its
        // value goes to method[1]. An unknown process gives -1 and is skipped.
        const qsizetype process = kMethodProcesses.indexOf(s.value(1));
        if (process >= 0) {
            m.method[process] = s.value(2);
        }
    } else if (keyword == "MODEL") {
        m.model = s.value(1);
    } else if (keyword == "NWS_HGT") {
        m.nwswndht = s.value(2);
    } else if (keyword == "OUTPUT") {
        m.output = s.value(1);
    } else if (keyword == "PROFILE") {
        m.profile = s.value(1);
    } else if (keyword == "THRESH_1MIN") {
        m.thresh1min = s.value(1);
    } else if (keyword == "UAWINDOW") {
        m.timeb = s.value(1);
        m.timea = s.value(2);
    } else if (keyword == "XDATES") {
        readDates(m.start, m.end, s);
    }
}

// The keyword of a statement line and the column its values start in. THRESH_1MIN is one
// letter longer than the keyword field, so it is taken as the first word.
std::pair<QString, int> keywordOf(const QString& line)
{
    const QString firstWord = FieldAsText(line, 3, 1);
    // MetKeywordOf would cut this word to ten letters, which no keyword list holds. With two
    // blanks before it the sum is 2 + 11 + 1 = 14, the column just behind the word.
    if (firstWord == "THRESH_1MIN") {
        return {firstWord, int(line.toUpper().indexOf(firstWord)) + int(firstWord.size()) + 1};
    }
    const QString keyword = MetKeywordOf(line);
    static const QStringList kLongKeywords{"DELTA_TEMP", "FREQ_SECT2", "NO_MISSING", "SITE_CHAR2"};
    // A ten-letter keyword fills columns 3 to 12, so its values are looked for from column 13;
    // from 12 on, its last letter would be read as the first value. CHK_SYNTAX is as long but has
    // no values to read.
    return {keyword, kLongKeywords.contains(keyword) ? 13 : 12};
}

void readStatement(AermetJob& job, ReadState& state, const QString& pathway, const QString& line,
                   int number)
{
    const auto [keyword, column] = keywordOf(line);
    const QString list = pathway == "PROG" ? "ONSITE" : pathway;
    if (!kKeywords.value(list).contains(keyword)) {
        return;
    }
    const Statement s(line, number, column);
    if (list == "JOB") {
        readJob(job, keyword, s);
    } else if (list == "UPPERAIR") {
        readUpperAir(job, keyword, s);
    } else if (list == "SURFACE") {
        readSurface(job, keyword, s);
    } else if (list == "ONSITE") {
        readOnsite(job, state, keyword, s);
    } else if (list == "MERGE" && keyword == "OUTPUT") {
        job.merge.output = s.value(1);
    } else if (list == "METPREP") {
        readMetprep(job, keyword, s);
    }
}

void readStatements(AermetJob& job, const QStringList& lines)
{
    QString pathway;
    ReadState state;
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int number = i + 1;
        if (IsBlank(line) || line.startsWith("**")) {
            continue;
        }
        const QString word = MetPathwayOf(line);
        // The order is enforced only until the first pathway is found. After that an unknown word
        // at the start of a line is ignored and the pathway in force goes on.
        if (pathway.isEmpty()) {
            if (line.startsWith("  ")) {
                throw ReadStop{"Inverted statement order at line # " + QString::number(number)};
            }
            if (!kPathways.contains(word)) {
                throw ReadStop{"Error in Path Designator at line # " + QString::number(number)};
            }
        }
        if (kPathways.contains(word)) {
            pathway = word;
        } else if (line.startsWith("  ")) {
            readStatement(job, state, pathway, line, number);
        }
    }
}

} // namespace

QString MetPathwayOf(const QString& line)
{
    if (line.startsWith("  ")) {
        return {};
    }
    return line.left(8).trimmed().toUpper();
}

QString MetKeywordOf(const QString& line)
{
    if (!line.startsWith("  ")) {
        return {};
    }
    // Longer words are cut to ten letters, so keywordOf looks for THRESH_1MIN before it calls
    // this.
    return line.mid(2, 10).trimmed().toUpper();
}

bool isMetControlHeader(const QString& line)
{
    return line.contains(kHeaderStart.trimmed());
}

MetHeader metHeaderOf(const QString& line)
{
    const qsizetype start = line.indexOf(kHeaderStart);
    const qsizetype end = line.indexOf(kHeaderEnd);
    // Also covers a missing end text, whose position is -1, so the length taken below cannot be
    // negative.
    if (start < 0 || end < start + kHeaderStart.size()) {
        return {FieldAsText(line, 1, 4), FieldAsText(line, 1, 5)};
    }
    // Between the fixed texts: location, two blanks, model.
    const QString between = line.mid(start + kHeaderStart.size(), end - start - kHeaderStart.size());
    // The last pair of blanks is the divider, so a location may hold blanks itself: "ALBANY NY
    // AERMET" gives the location ALBANY NY and the model AERMET.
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
        return {false, "This file is not a valid input file!"};
    }
    // The header's model is upper-cased and the comparison is exact, so model must be passed in
    // upper case.
    if (metHeaderOf(lines[0]).model != model) {
        return {false, "This file is not a valid input file for " + model};
    }
    // The statements are stored straight into the caller's record. A caller that must keep its job
    // when the reading stops has to pass a copy.
    try {
        readStatements(job, lines);
    } catch (const ReadStop& stop) {
        return {false, stop.message};
    }
    return {true, {}};
}

#include "aermetjobfile.h"

#include "aermetjob.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "projectdb/textfields.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Section
{
    int line; // from 1
    const char* name;
};
constexpr Section kSections[] = {
    {1, "jobid"}, {5, "upperair"}, {16, "surface"}, {29, "onsite"}, {41, "metprep"}};
// The upper-air station elevation came after the 61 lines of the first files: it is their
// last line, read with the upper-air section, so files without it still read.
constexpr int kUpperAirElevationLine = kJobFileLines + 1;
const char* const kUpperAirElevationKey = "uaelevation";
// After it, the rest of the job: the audit, no-missing and range lists of the three data
// kinds and the onsite heights, levels, formats and read records, one key line a value that
// is not empty. Files without the section still read, with those lists empty.
const char* const kListsSection = "lists";

template <typename Text>
struct KeyLine
{
    int line;
    const char* key;
    Text* field;
};

// The text fields of the job file by line; lines 13 (upper-air modify) and 26 (surface
// modify) are handled on their own. Job is AermetJob or const AermetJob.
template <typename Job>
auto keyLines(Job& job)
{
    using Text = std::conditional_t<std::is_const_v<Job>, const QString, QString>;
    auto& u = job.upperair;
    auto& s = job.surface;
    auto& o = job.onsite;
    auto& m = job.metprep;
    return std::vector<KeyLine<Text>>{
        {2, "Frunfile", &job.jobid.Frunfile}, {3, "Frunmodel", &job.jobid.Frunmodel},
        {4, "Flocation", &job.jobid.Flocation},
        {6, "afile", &u.afile}, {7, "aformat", &u.aformat}, {8, "siteid", &u.siteid},
        {9, "latitude", &u.latitude}, {10, "longitude", &u.longitude},
        {11, "tadjust", &u.tadjust}, {12, "nomiss", &u.nomiss[0]}, {14, "start", &u.start},
        {15, "end", &u.end},
        {17, "asos1min", &s.asos1min}, {18, "afile", &s.afile}, {19, "aformat", &s.aformat},
        {20, "siteid", &s.siteid}, {21, "latitude", &s.latitude},
        {22, "longitude", &s.longitude}, {23, "tadjust", &s.tadjust},
        {24, "elevation", &s.elevation}, {25, "nomiss", &s.nomiss[0]}, {27, "start", &s.start},
        {28, "end", &s.end},
        {30, "afile", &o.afile}, {31, "siteid", &o.siteid}, {32, "latitude", &o.latitude},
        {33, "longitude", &o.longitude}, {34, "tadjust", &o.tadjust},
        {35, "elevation", &o.elevation}, {36, "nomiss", &o.nomiss[0]},
        {37, "nobsphr", &o.nobsphr}, {38, "thspd", &o.thspd}, {39, "start", &o.start},
        {40, "end", &o.end},
        {42, "freqsect", &m.freqsect}, {43, "numsect", &m.numsect},
        {44, "freqsect2", &m.freqsect2}, {45, "numsect2", &m.numsect2},
        {46, "method0", &m.method[0]}, {47, "method1", &m.method[1]},
        {48, "method2", &m.method[2]}, {49, "method3", &m.method[3]},
        {50, "method4", &m.method[4]}, {51, "method5", &m.method[5]},
        {52, "method6", &m.method[6]}, {53, "model", &m.model},
        {54, "nwswndht", &m.nwswndht}, {55, "thresh1min", &m.thresh1min},
        {56, "timeb", &m.timeb}, {57, "timea", &m.timea}, {58, "aersurf", &m.aersurf},
        {59, "aersurf2", &m.aersurf2}, {60, "start", &m.start}, {61, "end", &m.end}};
}

// The list entries of the job by key ("surface.audit3", "onsite.read2.5"); the range flags
// are handled on their own. Job is AermetJob or const AermetJob.
template <typename Job>
auto listEntries(Job& job)
{
    using Text = std::conditional_t<std::is_const_v<Job>, const QString, QString>;
    std::vector<std::pair<QString, Text*>> entries;
    const auto number = [](int n) { return QString::number(n + 1); };
    const auto addQa = [&](const QString& kind, auto& pathway) {
        for (int i = 0; i < kMetListSize; ++i) {
            entries.emplace_back(kind + ".audit" + number(i), &pathway.audit[i]);
            // The first no-missing name has its line among the 61.
            if (i > 0) {
                entries.emplace_back(kind + ".nomiss" + number(i), &pathway.nomiss[i]);
            }
            auto& range = pathway.range[i];
            const QString key = kind + ".range" + number(i) + ".";
            entries.emplace_back(key + "variable", &range.variable);
            entries.emplace_back(key + "lower", &range.lower);
            entries.emplace_back(key + "upper", &range.upper);
            entries.emplace_back(key + "missing", &range.missing);
        }
    };
    addQa("upperair", job.upperair);
    addQa("surface", job.surface);
    addQa("onsite", job.onsite);
    auto& o = job.onsite;
    for (int i = 0; i < kReadRecords; ++i) {
        entries.emplace_back("onsite.height" + number(i), &o.heights[i]);
        entries.emplace_back("onsite.format" + number(i), &o.formats[i]);
        for (int k = 0; k < kReadVariables; ++k) {
            entries.emplace_back("onsite.read" + number(i) + "." + number(k), &o.readVars[i][k]);
        }
    }
    for (int i = 0; i < kDeltaTempPairs; ++i) {
        entries.emplace_back("onsite.deltalower" + number(i), &o.deltaTempLower[i]);
        entries.emplace_back("onsite.deltaupper" + number(i), &o.deltaTempUpper[i]);
    }
    return entries;
}

// The strict flags of the range entries by key ("upperair.range1.strict").
template <typename Job>
auto strictFlags(Job& job)
{
    using Flag = std::conditional_t<std::is_const_v<Job>, const bool, bool>;
    std::vector<std::pair<QString, Flag*>> flags;
    const auto add = [&](const QString& kind, auto& ranges) {
        for (int i = 0; i < kMetListSize; ++i) {
            flags.emplace_back(kind + ".range" + QString::number(i + 1) + ".strict", &ranges[i].strict);
        }
    };
    add("upperair", job.upperair.range);
    add("surface", job.surface.range);
    add("onsite", job.onsite.range);
    return flags;
}

QStringList listLines(const AermetJob& job)
{
    QStringList lines{kListsSection};
    for (const auto& [key, text] : listEntries(job)) {
        if (!text->isEmpty()) {
            lines << keyLine(key, *text);
        }
    }
    for (const auto& [key, flag] : strictFlags(job)) {
        if (*flag) {
            lines << keyLine(key, "1");
        }
    }
    if (job.onsite.heightCount > 0) {
        lines << keyLine("onsite.heightcount", QString::number(job.onsite.heightCount));
    }
    return lines;
}

// The key lines after the section line: key, value.
QHash<QString, QString> keyValues(const QStringList& lines)
{
    QHash<QString, QString> values;
    for (const QString& line : lines) {
        const QString key = line.trimmed().section('=', 0, 0);
        if (const std::optional<QString> value = keyValue(line, key); !key.isEmpty() && value) {
            values.insert(key, *value);
        }
    }
    return values;
}

void readListLines(const QStringList& lines, AermetJob& job)
{
    const qsizetype section = lines.indexOf(kListsSection, kUpperAirElevationLine);
    const QHash<QString, QString> values = keyValues(section < 0 ? QStringList() : lines.mid(section + 1));
    for (const auto& [key, text] : listEntries(job)) {
        *text = values.value(key);
    }
    for (const auto& [key, flag] : strictFlags(job)) {
        *flag = values.value(key) == "1";
    }
    job.onsite.heightCount = std::clamp(values.value("onsite.heightcount").toInt(), 0, kReadRecords);
}

int sectionOfLine(int line)
{
    int section = -1;
    for (int i = 0; i < int(std::size(kSections)); ++i) {
        if (line > kSections[i].line) {
            section = i;
        }
    }
    return section;
}

QString notAnInteger(const QString& text)
{
    return "'" + text + "' is not a valid integer value";
}

// The sector count of a set as the files use it: 0 when the text is not above "0" in text
// order; at most the record's 12 sectors. Nothing for a text that is not a number.
std::optional<int> sectorCount(const QString& text)
{
    if (!(text > "0")) {
        return 0;
    }
    bool isNumber = false;
    const int count = text.trimmed().toInt(&isNumber);
    if (!isNumber) {
        return std::nullopt;
    }
    return std::clamp(count, 0, kSectors);
}

QString sectorFilePath(const AermetJob& job, const QString& projectDir, int set)
{
    return projectDir + "/mruns/" + jobStem(job.jobid.Frunfile) + "_sec" + QString::number(set)
        + ".sav";
}

} // namespace

QString keyLine(const QString& key, const QString& value)
{
    return " " + key + "= " + value;
}

std::optional<QString> keyValue(const QString& line, const QString& key)
{
    const QString trimmed = line.trimmed();
    const QString word = key + "=";
    if (!trimmed.startsWith(word)) {
        return std::nullopt;
    }
    const qsizetype at = line.indexOf(word) + word.size();
    if (at < line.size() && line[at] != ' ') {
        return std::nullopt;
    }
    return line.mid(at + 1);
}

std::optional<QString> chooseSavedJobFile(const QString& folder)
{
    Prompter::FileRequest request;
    request.caption = "Please select saved data file";
    request.filter = "Saved Data (*.sav)";
    request.defaultSuffix = "sav";
    request.directory = folder;
    const std::optional<QString> chosen = prompter().chooseFile(request);
    if (!chosen) {
        prompter().message("No file selected");
        return std::nullopt;
    }
    // The name must end in "sav" exactly, as the job files are written.
    if (!chosen->endsWith("sav") || !QFileInfo(*chosen).isFile()) {
        prompter().message("No saved data were found.");
        return std::nullopt;
    }
    return chosen;
}

QStringList jobFileLines(const AermetJob& job)
{
    QStringList lines;
    for (int line = 1; line <= kUpperAirElevationLine; ++line) {
        lines << QString();
    }
    for (const Section& section : kSections) {
        lines[section.line - 1] = section.name;
    }
    for (const auto& entry : keyLines(job)) {
        lines[entry.line - 1] = keyLine(entry.key, *entry.field);
    }
    lines[12] = keyLine("modify", job.upperair.modify ? "1" : "0");
    lines[25] = keyLine("modify", job.surface.modify);
    lines[kUpperAirElevationLine - 1] = keyLine(kUpperAirElevationKey, job.upperair.elevation);
    return lines + listLines(job);
}

QString readJobFileLines(const QStringList& lines, AermetJob& job)
{
    if (lines.size() < kJobFileLines) {
        return "the file holds " + QString::number(lines.size()) + " of its "
            + QString::number(kJobFileLines) + " lines";
    }
    bool sectionRead[std::size(kSections)];
    for (int i = 0; i < int(std::size(kSections)); ++i) {
        sectionRead[i] = lines[kSections[i].line - 1] == kSections[i].name;
    }
    for (const auto& entry : keyLines(job)) {
        if (!sectionRead[sectionOfLine(entry.line)]) {
            continue;
        }
        *entry.field = keyValue(lines[entry.line - 1], entry.key).value_or(QString());
        if (entry.line == 14 || entry.line == 15) {
            entry.field->replace('-', '/');
        }
        // Files written before a date never entered stayed empty hold the old "no date".
        if ((entry.key == QString("start") || entry.key == QString("end")) && *entry.field == kNoMetDate) {
            entry.field->clear();
        }
    }
    readListLines(lines, job);
    if (sectionRead[1]) {
        job.upperair.modify = keyValue(lines[12], "modify") == QString("1");
        job.upperair.elevation =
            keyValue(lines.value(kUpperAirElevationLine - 1), kUpperAirElevationKey).value_or(QString());
    }
    if (sectionRead[2]) {
        // Files have always carried "modify=" here; "asos=" is the key once looked for.
        job.surface.modify = keyValue(lines[25], "modify")
                                 .value_or(keyValue(lines[25], "asos").value_or(QString()));
    }
    return {};
}

QStringList sectorFileLines(AermetJob& job, int set, QString& error)
{
    const SectorSet sectors = sectorSet(job, set);
    const std::optional<int> count = sectorCount(*sectors.numsect);
    if (!count) {
        error = notAnInteger(*sectors.numsect);
        return {};
    }
    if (*count == 0) {
        return {};
    }
    const int periods = periodsOf(*sectors.freqsect) > 0 ? periodsOf(*sectors.freqsect) : 12;
    const QString number = QString::number(set);
    QStringList lines{"Sector" + number};
    for (int s = 0; s < *count; ++s) {
        const AermetSector& sector = (*sectors.sector)[s];
        lines << QString::number(s + 1) + " " + sector.start + " " + sector.end;
    }
    lines << "Char" + number;
    for (int p = 0; p < periods; ++p) {
        for (int s = 0; s < *count; ++s) {
            const AermetSiteCharacteristics& c = (*sectors.sitechar)[p][s];
            lines << QString::number(p + 1) + " " + QString::number(s + 1) + " " + c.albedo + " "
                    + c.bowen + " " + c.roughness;
        }
    }
    return lines;
}

QString saveJobFiles(AermetJob& job, const QString& projectDir)
{
    if (const QString problem = jobValueProblem(job); !problem.isEmpty()) {
        return problem;
    }
    const WriteResult saved = writeTextFile(jobFilePath(projectDir, job.jobid.Frunfile, ".sav"),
                                            jobFileLines(job), LineEnd::CrLf);
    if (!saved.ok) {
        return saved.error;
    }
    for (int set = 1; set <= 2; ++set) {
        QString error;
        const QStringList lines = sectorFileLines(job, set, error);
        if (!error.isEmpty()) {
            return error;
        }
        if (lines.isEmpty()) {
            continue;
        }
        const WriteResult written =
            writeTextFile(sectorFilePath(job, projectDir, set), lines, LineEnd::CrLf);
        if (!written.ok) {
            return written.error;
        }
    }
    return {};
}

bool isSavedJobFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return file.readLine(64).trimmed() == kSections[0].name;
}

QString retrieveJobFile(const QString& path, AermetJob& job)
{
    job.ClearJob();
    return readSavedJob(path, job);
}

QString readSavedJob(const QString& path, AermetJob& job)
{
    QStringList lines;
    if (!readTextLines(path, lines)) {
        return "the file cannot be read";
    }
    return readJobFileLines(lines, job);
}

namespace {

enum class SetRead { Complete, Ended, Failed };

// One numbered field of a sector file line, checked against the record's 12 entries.
std::optional<int> tableIndex(const QString& line, int field, QString& message)
{
    const QString text = FieldAsText(line, 1, field);
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (!isNumber) {
        message = "Error retrieving data " + notAnInteger(text);
        return std::nullopt;
    }
    if (number < 1 || number > kSectors) {
        message = "Incorrect Grid File.";
        return std::nullopt;
    }
    return number - 1;
}

SetRead readSectorSet(const QStringList& lines, AermetJob& job, int set, QString& message)
{
    const SectorSet sectors = sectorSet(job, set);
    const int periods = periodsOf(*sectors.freqsect);
    const std::optional<int> count = sectorCount(*sectors.numsect);
    if (!count) {
        message = "Error retrieving data " + notAnInteger(*sectors.numsect);
        return SetRead::Failed;
    }
    if (lines.isEmpty() || periods == 0 || *count == 0) {
        return SetRead::Complete;
    }
    const QString number = QString::number(set);
    const auto shortFile = [&] {
        message = "Error retrieving data the sector file holds fewer lines than its counts";
        return SetRead::Failed;
    };
    if (lines[0] != "Sector" + number) {
        message = "Incorrect Grid File.";
        return SetRead::Failed;
    }
    qsizetype at = 1;
    if (at == lines.size()) {
        return SetRead::Ended;
    }
    for (int i = 0; i < *count; ++i, ++at) {
        if (at >= lines.size()) {
            return shortFile();
        }
        const std::optional<int> s = tableIndex(lines[at], 1, message);
        if (!s) {
            return SetRead::Failed;
        }
        (*sectors.sector)[*s] = {FieldAsText(lines[at], 1, 2), FieldAsText(lines[at], 1, 3)};
    }
    if (at == lines.size()) {
        return SetRead::Ended;
    }
    if (lines[at] != "Char" + number) {
        message = "Incorrect Grid File.";
        return SetRead::Failed;
    }
    if (++at == lines.size()) {
        return SetRead::Ended;
    }
    for (int i = 0; i < periods * *count; ++i, ++at) {
        if (at >= lines.size()) {
            return shortFile();
        }
        const std::optional<int> p = tableIndex(lines[at], 1, message);
        const std::optional<int> s = p ? tableIndex(lines[at], 2, message) : std::nullopt;
        if (!s) {
            return SetRead::Failed;
        }
        (*sectors.sitechar)[*p][*s] = {FieldAsText(lines[at], 1, 3), FieldAsText(lines[at], 1, 4),
                                       FieldAsText(lines[at], 1, 5)};
    }
    return SetRead::Complete;
}

} // namespace

QString loadSectorFiles(AermetJob& job, const QString& projectDir)
{
    QString message;
    for (int set = 1; set <= 2; ++set) {
        const QString path = sectorFilePath(job, projectDir, set);
        if (!QFileInfo::exists(path)) {
            return {};
        }
        QStringList lines;
        // The sector files are read beside the job file the user chose: the message names them.
        if (!readTextLines(path, lines)) {
            return "Error retrieving data the sector file cannot be read\n" + path;
        }
        if (readSectorSet(lines, job, set, message) != SetRead::Complete) {
            return message.isEmpty() ? message : message + "\n" + path;
        }
    }
    return {};
}

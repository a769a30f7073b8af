/*
 * Writes an AERMAP job record as the 49 lines of its job file and reads it back. Both directions
 * walk one table, keyLines, which ties a field to its line and key, so a new field is entered
 * once. The table points into the record it was built from, and that record has to outlive it.
 * Reading stops at the first error, saving first asks mapValueProblem, and the empty test compares
 * written lines.
 */
#include "aermapjobfile.h"

#include "aermapjob.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "met/aermetjobfile.h"

#include <variant>
#include <vector>

namespace {

struct Section
{
    int line; // from 1
    const char* name;
};
constexpr Section kSections[] = {
    {1, "mjobid"}, {6, "mappc"}, {12, "domain"}, {29, "mfiles"}, {40, "ofiles"}};

using Field = std::variant<QString*, bool*, int*>;

struct KeyLine
{
    int line;
    const char* key;
    Field field;
};

// Every field of the record by its line; the file keeps nedfiles before nadconfl.
std::vector<KeyLine> keyLines(AermapJob& job)
{
    AermapJobIdentity& j = job.mjobid;
    AermapProcessingOptions& p = job.mappc;
    AermapDomain& d = job.domain;
    AermapDataFiles& m = job.mfiles;
    AermapOutputFiles& o = job.ofiles;
    // Keep this in rising line order: readMapJobFileLines walks it once without going back, so a
    // misplaced entry would be taken with the wrong section.
    return {{2, "runfile", &j.runfile}, {3, "SiteName", &j.SiteName}, {4, "Title1", &j.Title1},
            {5, "Title2", &j.Title2},
            {7, "terrhgts", &p.terrhgts}, {8, "flagpole", &p.flagpole}, {9, "fulldem", &p.fulldem},
            {10, "tiffdebug", &p.tiffdebug}, {11, "units", &p.units},
            {13, "lonmin", &d.lonmin}, {14, "latmin", &d.latmin}, {15, "lonmax", &d.lonmax},
            {16, "latmax", &d.latmax}, {17, "xmin", &d.xmin}, {18, "ymin", &d.ymin},
            {19, "minzone", &d.minzone}, {20, "xmax", &d.xmax}, {21, "ymax", &d.ymax},
            {22, "maxzone", &d.maxzone}, {23, "xuser", &d.xuser}, {24, "yuser", &d.yuser},
            {25, "xutm", &d.xutm}, {26, "yutm", &d.yutm}, {27, "azone", &d.azone},
            {28, "nada", &d.nada},
            {30, "datatp", &m.datatp}, {31, "datadir", &m.datadir}, {32, "demfiles", &m.demfiles},
            {33, "nedfiles", &m.nedfiles}, {34, "nadconfl", &m.nadconfl},
            {35, "boundary", &m.boundary}, {36, "buildings", &m.buildings},
            {37, "sources", &m.sources}, {38, "grids", &m.grids}, {39, "included", &m.included},
            {41, "receptor", &o.receptor}, {42, "sourcloc", &o.sourcloc},
            {43, "debughil", &o.debughil}, {44, "recdetail", &o.recdetail},
            {45, "recndem", &o.recndem}, {46, "recelv", &o.recelv},
            {47, "srcdetail", &o.srcdetail}, {48, "srcndem", &o.srcndem}, {49, "srcelv", &o.srcelv}};
}

QString valueText(const Field& field)
{
    if (const auto* text = std::get_if<QString*>(&field)) {
        return **text;
    }
    if (const auto* flag = std::get_if<bool*>(&field)) {
        return **flag ? "1" : "0";
    }
    return QString::number(*std::get<int*>(field));
}

// Stores a value read; the error text of a datum that is not a whole number.
QString store(const Field& field, const QString& value)
{
    // Texts are stored whole, blanks included. A flag is true for "1" alone, and other text makes
    // it false without an error. Only the datum can fail, on blank text too, and then keeps its
    // old number.
    if (auto* const* text = std::get_if<QString*>(&field)) {
        **text = value;
    } else if (auto* const* flag = std::get_if<bool*>(&field)) {
        **flag = value.trimmed() == "1";
    } else {
        bool isNumber = false;
        const int number = value.trimmed().toInt(&isNumber);
        if (!isNumber) {
            return "'" + value + "' is not a valid integer value";
        }
        *std::get<int*>(field) = number;
    }
    return {};
}

QString beyondEnd(int line)
{
    return "List index out of bounds (" + QString::number(line - 1) + ")";
}

} // namespace

QStringList mapJobFileLines(const AermapJob& job)
{
    QStringList lines;
    for (int line = 0; line < kMapJobFileLines; ++line) {
        lines << QString();
    }
    for (const Section& section : kSections) {
        lines[section.line - 1] = section.name;
    }
    AermapJob copy = job; // the field table points into a record it may write
    for (const KeyLine& entry : keyLines(copy)) {
        lines[entry.line - 1] = keyLine(entry.key, valueText(entry.field));
    }
    return lines;
}

QString readMapJobFileLines(const QStringList& lines, AermapJob& job)
{
    const std::vector<KeyLine> entries = keyLines(job);
    auto entry = entries.begin();
    for (int s = 0; s < int(std::size(kSections)); ++s) {
        const int sectionLine = kSections[s].line;
        // For the last section this is 50, so its entries at 41 to 49 all fall below it.
        const int nextSection = s + 1 < int(std::size(kSections)) ? kSections[s + 1].line : kMapJobFileLines + 1;
        if (sectionLine > lines.size()) {
            return beyondEnd(sectionLine);
        }
        // The heading must match exactly, trailing blanks included. The loop below still steps
        // over the entries of a section that is not read, so the next section begins at its own
        // first field.
        const bool isRead = lines[sectionLine - 1] == kSections[s].name;
        for (; entry != entries.end() && entry->line < nextSection; ++entry) {
            if (!isRead) {
                continue;
            }
            // A file cut short fills the fields before the cut: with 48 lines everything but
            // srcelv is read, then the error is returned.
            if (entry->line > lines.size()) {
                return beyondEnd(entry->line);
            }
            if (const std::optional<QString> value = keyValue(lines[entry->line - 1], entry->key)) {
                if (const QString error = store(entry->field, *value); !error.isEmpty()) {
                    return error;
                }
            }
        }
    }
    return {};
}

bool isEmptyMapJob(const AermapJob& job)
{
    AermapJob cleared;
    cleared.ClearJob();
    return mapJobFileLines(job) == mapJobFileLines(cleared);
}

QString saveMapJobFile(const AermapJob& job, const QString& projectDir)
{
    if (const QString problem = mapValueProblem(job); !problem.isEmpty()) {
        return problem;
    }
    const WriteResult saved =
        writeTextFile(mapFilePath(projectDir, job.mjobid.runfile, ".sav"), mapJobFileLines(job), LineEnd::CrLf);
    return saved.ok ? QString() : saved.error;
}

QString retrieveMapJobFile(const QString& path, AermapJob& job)
{
    // Clearing comes first, so fields the file does not give end up empty, and an unreadable file
    // leaves a cleared job rather than the previous one.
    job.ClearJob();
    QStringList lines;
    if (!readTextLines(path, lines)) {
        return "the file cannot be read";
    }
    return readMapJobFileLines(lines, job);
}

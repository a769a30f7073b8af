/*
 * Turns the audit choices of an AERMET job into a grid of texts and back. For display, auditGrid
 * takes the saved CSV file or the built-in tables and lays the job's audit, no-missing and range
 * lists over the rows. For saving, auditGridProblem checks the cells first and storeAuditChoices
 * then carries the rows into the lists, which have a limited number of slots and can be full. Both
 * directions find a row's defaults by its position in the grid, so rows must stay in table order,
 * with the header as row 0.
 */
#include "aermetauditdialog_core.h"

#include "aermetjob.h"
#include "keywordvalue.h"
#include "projectdb/fieldrules.h"

#include <algorithm>
#include <optional>

namespace {

// The order is shared by the built-in tables, auditHeaders, auditColumnKey and the saved CSV file;
// moving a column means changing all of them. differsFromDefault also relies on kType to kMess
// being adjacent.
enum Column { kVariable, kDescription, kUnits, kType, kMissval, kLbound, kUbound, kInc, kMess };

// In the last two columns "v" is a tick and two blanks are no tick. The blanks matter in Mess: an
// empty text there lists an audited variable as not missing, while blanks do not.
const QVector<QStringList> kSurfaceTable{
    {"SLVP", "Sea level pressure", "millibars*10", "<", "99999", "9000", "10999", "v", "v"},
    {"PRES", "Station pressure", "millibars*10", "<", "99999", "9000", "10999", "v", "v"},
    {"TSKC", "Total//opaque sky cover", "tenths//tenths", "<=", "9999", "0", "1010", "v", "v"},
    {"TMPD", "Dry bulb temperature", "degC*10", "<", "999", "-300", "350", "v", "v"},
    {"WDIR", "Wind direction", "tens of degrees", "<=", "999", "-300", "350", "v", "v"},
    {"WSPD", "Wind speed", "meters/second*10", "<=", "999", "-300", "350", "v", "v"},
    {"PRCP", "Precipitation amount", "millimeters*1000", "<=", "-9", "0", "24500", "  ", "  "},
    {"CLHT", "Ceiling height", "kilometers*10", "<=", "999", "0", "300", "  ", "  "},
    {"C2C3", "2//3 level cloud cover", "tenths//tenths", "<=", "9999", "0", "1010", "  ", "  "},
    {"CLC1", "Sky cond//cover,level 1", "------//tenths", "<=", "999", "0", "910", "  ", "  "},
    {"CLC2", "Sky cond//cover,level 2", "------//tenths", "<=", "999", "0", "910", "  ", "  "},
    {"CLC3", "Sky cond//cover,level 3", "------//tenths", "<=", "999", "0", "910", "  ", "  "},
    {"CLC4", "Sky cond//cover,level 4", "------//tenths", "<=", "999", "0", "910", "  ", "  "},
    {"CLT1", "Cloud type//height,level 1", "------//(km*10)", "<=", "99999", "0", "98300", "  ", "  "},
    {"CLT2", "Cloud type//height,level 2", "------//(km*10)", "<=", "99999", "0", "98300", "  ", "  "},
    {"CLT3", "Cloud type//height,level 3", "------//(km*10)", "<=", "99999", "0", "98300", "  ", "  "},
    {"CLT4", "Cloud type//height,level 4", "------//(km*10)", "<=", "99999", "0", "98300", "  ", "  "},
    {"PWTH", "Present weather (2 types)", "------//------", "<=", "0", "0", "9292", "  ", "  "},
    {"HZVS", "Horizontal visibility", "kilometers*10", "<=", "9999", "0", "1640", "  ", "  "},
    {"TMPW", "Wet bulb temperature", "degC*10", "<", "999", "-650", "350", "  ", "  "},
    {"DPTP", "Dew-point temperature", "degC*10", "<", "999", "-650", "350", "  ", "  "},
    {"RHUM", "Relative humidity", "whole percent", "<=", "999", "0", "100", "  ", "  "},
};

const QVector<QStringList> kUpperAirTable{
    {"UAPR", "Atmospheric pressure", "millibars*10", "<", "99999", "5000", "10999", "  ", "  "},
    {"UAHT", "Height above ground", "meters", "<=", "-99999", "0", "5000", "  ", "  "},
    {"UATT", "Dry bulb temperature", "degC*10", "<", "-9990", "-350", "350", "  ", "  "},
    {"UATD", "Dew-point temperature", "degC*10", "<", "-9990", "-350", "350", "  ", "  "},
    {"UAWD", "Wind direction", "degrees from north", "<=", "999", "0", "360", "  ", "  "},
    {"UAWS", "Wind speed", "meters/second*10", "<", "9990", "0", "500", "  ", "  "},
    {"UASS", "Wind speed shear", "(m/s)/(100 meters)", "<=", "-9999", "0", "5", "  ", "  "},
    {"UADS", "Wind direction shear", "dedgrees/(100 meters)", "<=", "-9999", "0", "90", "  ", "  "},
    {"UALR", "Temperature lapse rate", "degC/(100 meters)", "<=", "-9999", "-2", "5", "  ", "  "},
    {"UADD", "Dew-point deviation", "degC/(100 meters)", "<=", "-9999", "0", "2", "  ", "  "},
};

// The 24 entries fill grid rows 1 to 24 of an onsite grid. defaultRow counts the level rows from
// 25, so adding or removing an entry here means changing that number too.
const QVector<QStringList> kOnsiteTable{
    {"SLVP", "Sea level pressure", "millibars*10", "<", "99999", "9000", "10999", "v", "v"},
    {"PRES", "Station pressure", "millibars*10", "<", "99999", "9000", "10999", "v", "v"},
    {"TSKC", "Sky cover (total/opaque)", "tenths", "<=", "99", "0", "10", "v", "v"},
    {"CLHT", "Ceiling height", "kilometers*10", "<=", "-9999", "0", "300", "v", "v"},
    {"ALTP", "Altimeter pressure", "inches mercury *100", "<=", "-9999", "2700", "3200", "  ", "  "},
    {"HFLX", "Surface heat flux", "watts/square meter", "<", "999", "-100", "800", "  ", "  "},
    {"USTR", "Surface friction velocity", "meters/second", "<", "999", "0", "2", "  ", "  "},
    {"MHGT", "Mixing height", "meters", "<=", "9999", "0", "4000", "  ", "  "},
    {"ZOHT", "Surface roughness length", "meters", "<=", "999", "0", "2", "  ", "  "},
    {"SAMT", "Snow amount", "centimeters", "<=", "999", "0", "250", "  ", "  "},
    {"PAMT", "Preciptiation amount", "centimeters", "<=", "999", "0", "100", "  ", "  "},
    {"INSO", "Insolation", "watts/square meter", "<", "9999", "0", "1250", "  ", "  "},
    {"NRAD", "Net radiation", "watts/square meter", "<", "999", "-100", "800", "  ", "  "},
    {"DT01", "Temperature diff.(U-L)", "degC", "<", "9", "-2", "5", "  ", "  "},
    {"DT02", "Temperature diff.(U-L)", "degC", "<", "9", "-2", "5", "  ", "  "},
    {"DT03", "Temperature diff.(U-L)", "degC", "<", "9", "-2", "5", "  ", "  "},
    {"US01", "User's scalar #1", "user's units", "<", "999", "0", "100", "  ", "  "},
    {"US02", "User's scalar #1", "user's units", "<", "999", "0", "100", "  ", "  "},
    {"US03", "User's scalar #1", "user's units", "<", "999", "0", "100", "  ", "  "},
    {"OSDY", "Day", "", "<=", "-9", "1", "31", "  ", "  "},
    {"OSMO", "Month", "", "<=", "-9", "1", "12", "  ", "  "},
    {"OSYR", "Year", "", "<=", "-9", "0", "99", "  ", "  "},
    {"OSHR", "Hour", "", "<=", "-9", "0", "24", "  ", "  "},
    {"OSMN", "Minutes", "", "<=", "-9", "0", "60", "  ", "  "},
};

// These names lack the height digits that defaultAuditGrid appends, so one entry serves as the
// default for every height. A comparison with a grid row must therefore leave the variable column
// out.
const QVector<QStringList> kOnsiteLevelTable{
    {"TT", "Temperature", "degC", "<", "99", "-30", "35", "v", "v"},
    {"WD", "Wind direction", "degrees from north", "<=", "999", "0", "360", "v", "v"},
    {"WS", "Wind speed", "meters/second", "<", "999", "0", "50", "v", "v"},
    {"HT", "Height", "meters", "<", "9999", "0", "4000", "  ", "  "},
    {"SA", "Std. dev. horizontal wind", "degrees", "<", "99", "0", "35", "  ", "  "},
    {"SE", "Std. dev. vertical wind", "degrees", "<", "99", "0", "25", "  ", "  "},
    {"SV", "Std. dev. v-comp. of wind", "meters/second", "<", "99", "0", "3", "  ", "  "},
    {"SW", "Std. dev. w-comp. of wind", "meters/second", "<", "99", "0", "3", "  ", "  "},
    {"SU", "Std. dev. u-comp. of wind", "meters/second", "<", "99", "0", "3", "  ", "  "},
    {"VV", "Vertical wind component", "meters/second", "<", "999", "0", "5", "  ", "  "},
    {"DP", "Dew-point temperature", "degC", "<", "99", "-65", "35", "  ", "  "},
    {"RH", "Relative humidity", "whole percent", "<=", "999", "0", "100", "  ", "  "},
    {"V1", "User's vector #1", "user's units", "<", "999", "0", "100", "  ", "  "},
    {"V2", "User's vector #3", "user's units", "<", "999", "0", "100", "  ", "  "},
    {"V3", "User's vector #3", "user's units", "<", "999", "0", "100", "  ", "  "},
};
// Points into the job passed to listsOf, so it is valid only as long as that job lives, and
// writing through it changes the job.
struct KindLists
{
    MetList* audit;
    MetList* nomiss;
    RangeList* range;
    int firstAuditRow; // grid rows before it never join the audit list
};

// None falls into the onsite branch, so callers turn None away first. The last number is
// firstAuditRow: with 8, surface rows 1 to 7 stay out of the audit list, while 1 lets every upper
// air row in.
KindLists listsOf(AermetJob& job, AuditKind kind)
{
    switch (kind) {
    case AuditKind::Surface:
        return {&job.surface.audit, &job.surface.nomiss, &job.surface.range, 8};
    case AuditKind::UpperAir:
        return {&job.upperair.audit, &job.upperair.nomiss, &job.upperair.range, 1};
    default:
        return {&job.onsite.audit, &job.onsite.nomiss, &job.onsite.range, 5};
    }
}

const StringGrid& tableOf(AuditKind kind)
{
    static const StringGrid kNone;
    switch (kind) {
    case AuditKind::Surface:
        return kSurfaceTable;
    case AuditKind::UpperAir:
        return kUpperAirTable;
    case AuditKind::Onsite:
        return kOnsiteTable;
    default:
        return kNone;
    }
}

// The default row of grid row r (from 1); none beyond the kind's tables.
std::optional<QStringList> defaultRow(AuditKind kind, int r)
{
    // r must be at least 1: row 0 is the header and would index before the start of the table.
    const StringGrid& table = tableOf(kind);
    if (r <= table.size()) {
        return table[r - 1];
    }
    if (kind == AuditKind::Onsite) {
        // Level rows repeat every 15 entries from row 25: row 40 gives (40 - 25) % 15 = 0, the TT
        // entry of the second height, and row 41 gives 1, WD.
        return kOnsiteLevelTable[(r - 25) % kOnsiteLevelTable.size()];
    }
    return std::nullopt;
}

QString cell(const QStringList& row, int column)
{
    // A row read from a file can be shorter than the header; its absent cells count as empty.
    return column < row.size() ? row[column] : QString();
}

// Appends name unless the list holds it; false when the list is full.
bool addName(MetList& list, const QString& name)
{
    if (std::find(list.begin(), list.end(), name) != list.end()) {
        return true;
    }
    // Slots are counted from 1, with 0 for a full list, hence the subtraction below.
    const int slot = FirstFreeSlot(list);
    if (slot == 0) {
        return false;
    }
    list[slot - 1] = name;
    return true;
}

// The row's range entry: the variable's own entry, else the first free one; false when the
// list is full.
bool addRange(RangeList& ranges, const QStringList& row)
{
    const QString variable = cell(row, kVariable);
    auto entry = std::find_if(ranges.begin(), ranges.end(),
                              [&](const AermetRange& range) { return range.variable == variable; });
    // An entry with an empty variable is a free slot. Looking for the variable's own entry first
    // keeps one entry per variable and lets even a full list take changed bounds.
    if (entry == ranges.end()) {
        entry = std::find_if(ranges.begin(), ranges.end(),
                             [](const AermetRange& range) { return range.variable.isEmpty(); });
    }
    if (entry == ranges.end()) {
        return false;
    }
    *entry = {variable, cell(row, kLbound), cell(row, kUbound), cell(row, kType) == "<",
              cell(row, kMissval)};
    return true;
}

// Takes the name out of the list; the entries after it move up, as the writer stops at the
// first empty one.
void removeName(MetList& list, const QString& name)
{
    // Empty entries are dropped together with the name, which closes other gaps as well: A, B,
    // empty, C without A becomes B, C and two empty ones.
    const auto end = std::remove_if(list.begin(), list.end(),
                                    [&name](const QString& entry) { return entry == name || entry.isEmpty(); });
    // remove_if leaves leftover values behind the new end, so without this fill a moved name could
    // appear twice.
    std::fill(end, list.end(), QString());
}

void removeRange(RangeList& ranges, const QString& variable)
{
    const auto end = std::remove_if(ranges.begin(), ranges.end(), [&variable](const AermetRange& range) {
        return range.variable == variable || range.variable.isEmpty();
    });
    std::fill(end, ranges.end(), AermetRange{});
}

// The blanks of an unticked cell ("  " in the tables) are no choice.
bool differsFromDefault(const QStringList& row, const QStringList& fallback)
{
    // Inc and Mess take part too, so ticking a row that is unticked by default is a difference
    // even with unchanged bounds, and storeAuditChoices then keeps a range entry for it.
    for (int column = kType; column <= kMess; ++column) {
        if (cell(row, column).trimmed() != fallback[column].trimmed()) {
            return true;
        }
    }
    return false;
}

bool holds(const MetList& list, const QString& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Shows the job's lists in a grid row: ticked when audited, Mess empty when listed as not
// missing (blank cells are no empty ones), the bounds of its range entry. Where the lists
// decide absence too, a variable they leave out shows unticked, without an empty Mess, with
// the default range.
void showListsInRow(const KindLists& lists, AuditKind kind, int r, bool listsDecideAbsence, QStringList& row)
{
    // Padding the row makes the direct indexing below valid for rows a file cut short.
    row.resize(std::max<qsizetype>(row.size(), kMess + 1));
    const QString variable = row[kVariable];
    const std::optional<QStringList> fallback = defaultRow(kind, r);
    const bool isAudited = holds(*lists.audit, variable);
    // A Save does not put rows before firstAuditRow into the audit list, so their absence there
    // says nothing and the grid keeps its own tick.
    if (r >= lists.firstAuditRow && (isAudited || listsDecideAbsence)) {
        row[kInc] = isAudited ? "v" : "  ";
    }
    if (holds(*lists.nomiss, variable)) {
        row[kMess] = "";
    } else if (listsDecideAbsence && row[kMess].isEmpty()) {
        // Left empty, Mess on an audited variable would count as a no-missing choice at the next
        // Save although the list does not hold it, so it goes back to the default or to blanks.
        row[kMess] = fallback ? (*fallback)[kMess] : "  ";
    }
    const auto entry = std::find_if(lists.range->begin(), lists.range->end(),
                                    [&](const AermetRange& range) { return range.variable == variable; });
    if (entry != lists.range->end()) {
        row[kType] = entry->strict ? "<" : "<=";
        row[kMissval] = entry->missing;
        row[kLbound] = entry->lower;
        row[kUbound] = entry->upper;
    } else if (listsDecideAbsence && fallback) {
        for (const int column : {kType, kMissval, kLbound, kUbound}) {
            row[column] = (*fallback)[column];
        }
    }
}

QString fullListNotice(const QString& list, const QString& variable)
{
    return "The " + list + " list is full: " + variable + " was not added.";
}

} // namespace

// The comparison is exact and case-sensitive. Any other caption gives None, for which
// auditFilePath is empty and storeAuditChoices changes nothing.
AuditKind auditKindOf(const QString& caption)
{
    if (caption == "Surface audit") {
        return AuditKind::Surface;
    }
    if (caption == "Upperair audit") {
        return AuditKind::UpperAir;
    }
    return caption == "Onsite audit" ? AuditKind::Onsite : AuditKind::None;
}

const QStringList& auditHeaders()
{
    static const QStringList kHeaders{"Variable", "Description", "Units", "Type", "Missval",
                                      "Lbound",   "Ubound",      "Inc",   "Mess"};
    return kHeaders;
}

const StringGrid& surfaceTable()
{
    return kSurfaceTable;
}

const StringGrid& upperAirTable()
{
    return kUpperAirTable;
}

const StringGrid& onsiteTable()
{
    return kOnsiteTable;
}

const StringGrid& onsiteLevelTable()
{
    return kOnsiteLevelTable;
}

QString auditFilePath(const AermetJob& job, const QString& projectDir, AuditKind kind)
{
    // Indexed by the number of the AuditKind, so the order must follow the enum.
    static const char* const kSuffixes[] = {"", "_qasurf.csv", "_qaupper.csv", "_qaonsite.csv"};
    if (kind == AuditKind::None) {
        return {};
    }
    return projectDir + "/mruns/" + jobStem(job.jobid.Frunfile) + kSuffixes[int(kind)];
}

StringGrid defaultAuditGrid(AuditKind kind, int heightCount)
{
    if (kind == AuditKind::None) {
        return {};
    }
    StringGrid grid{auditHeaders()};
    grid += tableOf(kind);
    if (kind != AuditKind::Onsite) {
        return grid;
    }
    for (int height = 1; height <= heightCount; ++height) {
        for (QStringList row : kOnsiteLevelTable) {
            // Two digits with a leading zero: TT becomes TT01 at height 1 and TT12 at height 12.
            // With two heights the grid has 1 + 24 + 30 = 55 rows.
            row[kVariable] += QString("%1").arg(height, 2, 10, QChar('0'));
            grid << row;
        }
    }
    return grid;
}

StringGrid auditGrid(const AermetJob& job, const QString& projectDir, AuditKind kind)
{
    const std::optional<StringGrid> saved = loadGridCsv(auditFilePath(job, projectDir, kind));
    StringGrid grid = saved.value_or(defaultAuditGrid(kind, job.onsite.heightCount));
    // Under other headers the columns cannot be matched to the enum, so such a grid is returned as
    // loaded, without the lists laid over it.
    if (kind == AuditKind::None || grid.isEmpty() || grid[0] != auditHeaders()) {
        return grid;
    }
    // A saved grid was stored with the lists; the defaults only propose what a Save adds.
    AermetJob lists = job;
    // listsOf hands out writable pointers, which a const job cannot give; the copy has to live as
    // long as kindLists.
    const KindLists kindLists = listsOf(lists, kind);
    for (int r = 1; r < grid.size(); ++r) {
        showListsInRow(kindLists, kind, r, saved.has_value(), grid[r]);
    }
    return grid;
}

bool isAuditNumberColumn(int column)
{
    return column == kMissval || column == kLbound || column == kUbound;
}

QString auditColumnKey(int column)
{
    static const QStringList kKeys{"",
                                   "aermet.DESCRIPTION",
                                   "aermet.UNITS",
                                   "aermet.RANGE_INCLUSION",
                                   "aermet.RANGE",
                                   "aermet.RANGE",
                                   "aermet.RANGE",
                                   "aermet.AUDIT",
                                   "aermet.NO_MISSING"};
    return kKeys.value(column);
}

QString auditCellRefusal(int column, const QString& text)
{
    const QString key = auditColumnKey(column);
    // The rule's own refusal comes first, so the checks below only meet texts the keyword accepts.
    if (const QString refusal = keywordValueRefusal(key, text); !refusal.isEmpty()) {
        return refusal;
    }
    // Each row is written as a RANGE line, which reads its inclusion and its three numbers.
    if (column == kType && text.trimmed().isEmpty()) {
        return choiceRefusal(text, fieldRule(key).choices);
    }
    if (isAuditNumberColumn(column) && text.trimmed().isEmpty()) {
        return "no value; AERMET needs a whole number here";
    }
    return {};
}

QString auditCellName(AuditKind kind, const StringGrid& grid, int row, int column)
{
    // These texts repeat the captions auditKindOf compares and follow the enum's order; change
    // them together.
    static const char* const kCaptions[] = {"", "Surface audit", "Upperair audit", "Onsite audit"};
    return QString(kCaptions[int(kind)]) + ", " + cell(grid.value(row), kVariable) + ", " + auditHeaders().value(column);
}

QString auditGridProblem(const AermetJob& job, AuditKind kind, const StringGrid& grid)
{
    // Row 0 is the header. The scan goes row by row and stops at the first refusal, so one problem
    // is reported at a time. The variable column has no rule key and is left out.
    for (int r = 1; r < grid.size(); ++r) {
        for (int column = kDescription; column <= kMess; ++column) {
            if (const QString refusal = auditCellRefusal(column, cell(grid[r], column)); !refusal.isEmpty()) {
                return jobPlace(job) + ", " + auditCellName(kind, grid, r, column) + ": " + refusal;
            }
        }
    }
    return {};
}

QStringList storeAuditChoices(AermetJob& job, AuditKind kind, const StringGrid& grid)
{
    QStringList notices;
    if (kind == AuditKind::None) {
        return notices;
    }
    const KindLists lists = listsOf(job, kind);
    for (int r = 1; r < grid.size(); ++r) {
        const QStringList& row = grid[r];
        const QString variable = cell(row, kVariable);
        // An empty name marks a free slot in the lists, so a row without a variable cannot be
        // stored.
        if (variable.isEmpty()) {
            continue;
        }
        // The lists hold what the grid shows: an unticked variable leaves them.
        const bool isAudited = cell(row, kInc).toUpper() == "V";
        // For rows before firstAuditRow the audit list is neither extended nor cleared, whatever
        // the tick; their no-missing and range choices are still stored below.
        if (r >= lists.firstAuditRow && !isAudited) {
            removeName(*lists.audit, variable);
        } else if (isAudited && r >= lists.firstAuditRow && !addName(*lists.audit, variable)) {
            notices << fullListNotice("audit", variable);
        }
        // Only an exactly empty Mess on an audited row counts. Two blanks, as the tables have
        // them, or "v" keep the variable off the no-missing list.
        const bool isNoMissing = isAudited && cell(row, kMess).isEmpty();
        if (!isNoMissing) {
            removeName(*lists.nomiss, variable);
        } else if (!addName(*lists.nomiss, variable)) {
            notices << fullListNotice("no-missing", variable);
        }
        // The range follows the whole row, ticked or not. Take UATT, upper air row 3: lowering
        // Lbound from -350 to -400 differs from the default and stores -400, 350, strict, missing
        // -9990; putting -350 back, with the other columns at their defaults, removes the entry. A
        // row beyond the kind's tables has no fallback and leaves the range list alone.
        const std::optional<QStringList> fallback = defaultRow(kind, r);
        if (fallback && !differsFromDefault(row, *fallback)) {
            removeRange(*lists.range, variable);
        } else if (fallback && !addRange(*lists.range, row)) {
            notices << fullListNotice("range", variable);
        }
    }
    return notices;
}

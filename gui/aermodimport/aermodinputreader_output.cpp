// The meteorology (ME) and output (OU) pathways of the input import: met files, stations,
// period and wind settings; tables and result files of the three averaging periods.

#include "aermodimport/runinputreader.h"
#include "aermodinput/aermodinputwriter.h"
#include "common/projectpath.h"
#include "met/meteorologypage_core.h"
#include "projectdb/textfields.h"

#include <cmath>

namespace {

// A met file named without a folder lies in the project's met folder.
QString metFile(const QString& name)
{
    const bool hasFolder = name.contains('\\') || name.contains('/') || name.contains(':');
    return hasFolder ? name : "met\\" + name;
}

struct ColumnPair
{
    const char* keyword;
    const char* first;
    const char* second;
};

// A station's number, year and name as written; AERMOD prints the name.
struct StationColumns
{
    const char* keyword;
    const char* number;
    const char* year;
    const char* name;
};
const StationColumns kStationKeywords[] = {{"SURFDATA", "SSTAT", "SYEAR", "SSTATNAME"},
                                           {"UAIRDATA", "USTAT", "UYEAR", "USTATNAME"},
                                           {"SITEDATA", "PSTAT", "PYEAR", "PSTATNAME"}};

// Keywords whose first two fields go to two columns; file names keep their case.
const ColumnPair kGroupFileKeywords[] = {
    {"MAXDAILY", "MAXDGRP", "DMXFL1"}, {"MXDYBYYR", "MAXDHRGRP", "MSHRFL1"}, {"SEASONHR", "MAXDHRGRP", "MSHRFL1"}};

// Meteorology keywords the run has no column for, kept as written.
const QStringList kKeptMetKeywords = {"DAYRANGE", "NUMYEARS", "SCIMBYHR", "NOTURB", "NOTURBST", "NOTURBCO",
                                      "NOSA",     "NOSW",     "NOSAST",   "NOSWST", "NOSACO",   "NOSWCO"};

// Output keywords kept as written: their file is the run's own, named by the writer.
const QStringList kKeptFileKeywords = {"SEASONHR", "MAXDCONT", "EVALFILE"};

// The fields of a line that ends in a file name, without it: the writer names the run's own.
QString paramsBeforeFile(const StatementLine& line)
{
    const QStringList fields = line.fieldsAsWritten();
    return fields.mid(0, fields.size() - 1).join(' ');
}

} // namespace

bool RunInputReader::meteorologyLine(const StatementLine& line)
{
    const QString& keyword = line.keyword;
    for (const StationColumns& station : kStationKeywords) {
        if (keyword == station.keyword) {
            setColumn(station.number, line.field(1));
            setColumn(station.year, line.field(2));
            // AERMOD keeps 40 characters of a name.
            const QString name = line.fieldAsWritten(3).left(40);
            setColumn(station.name, name.isEmpty() ? QVariant() : QVariant(name));
            // AERMOD reads the coordinates after the name and uses them for nothing it writes.
            if (const QStringList place = line.fieldsAsWritten().mid(3); !place.isEmpty()) {
                notice(line, "the run keeps the station's name, not its coordinates " + place.join(' '));
            }
            return true;
        }
    }
    if (keyword == "SURFFILE" || keyword == "PROFFILE") {
        if (line.field(1).isEmpty()) {
            return incomplete(line);
        }
        // The run's met files lie in the met folder; one found elsewhere is copied there.
        const QString name = line.fieldAsWritten(1);
        const QString stored = inputFile(line, name, "met");
        if (!stored.isEmpty()) {
            const QString column = stored == name ? metFile(name) : stored;
            setColumn(keyword == "SURFFILE" ? "METFILE" : "WPROFILE", column);
            if (keyword == "SURFFILE") {
                // Read where it is: a file brought in is copied when the run is stored.
                const QString found = deckFile(name);
                surfaceDataYears(found.isEmpty() ? nativePath(projectDir, column) : found);
            }
        }
        return true;
    }
    if (keyword == "PROFBASE") {
        double height = 0;
        if (!readNumber(line, 1, height)) {
            return false;
        }
        setColumn("ANEMHGT", line.field(2) == "FEET" ? height * kMetresPerFoot : height);
        return true;
    }
    if (kKeptMetKeywords.contains(keyword)) {
        keepLine(line, line.fields().join(' '));
        if (keyword != "SCIMBYHR") {
            return true;
        }
    }
    if (keyword == "STARTEND") {
        return period(line);
    }
    if (keyword == "SCIMBYHR") {
        return wholeColumn("NREGST", line, 1) && wholeColumn("NREGFIN", line, 2);
    }
    if (keyword == "WDROTATE") {
        return setNumberColumn("ROTANG", line, 1); // a rotation of 2.5 degrees stays one
    }
    if (keyword == "WINDCATS") {
        const char* const columns[] = {"WINDCAT1", "WINDCAT2", "WINDCAT3", "WINDCAT4", "WINDCAT5"};
        for (int k = 1; k <= 5; ++k) {
            if (!setNumberColumn(columns[k - 1], line, k, k == 1)) {
                return false;
            }
        }
    }
    return true; // NUMYEARS, DAYRANGE and keywords the run has no place for
}

// The data's last year, as the meteorology page reads it from a chosen file: the run's
// period is checked against it.
void RunInputReader::surfaceDataYears(const QString& path)
{
    const std::optional<SurfaceFileHead> head = readSurfaceFileHead(path);
    if (!head) {
        return;
    }
    for (const auto& [column, value] : surfaceFileColumns(*head)) {
        if (column == "SEYEAR" || column == "UEYEAR") {
            setColumn(column, value);
        }
    }
}

bool RunInputReader::wholeColumn(const QString& name, const StatementLine& line, int field)
{
    double value = 0;
    if (!readNumber(line, field, value)) {
        return false;
    }
    setColumn(name, std::llround(value));
    return true;
}

// STARTEND year month day (hour) year month day (hour): without hours the period runs from
// hour 1 of its first day to hour 24 of its last, as AERMOD reads it.
bool RunInputReader::period(const StatementLine& line)
{
    QStringList values = line.fields().mid(0, 8);
    if (values.size() == 6) {
        values.insert(3, "1");
        values << "24";
    }
    if (values.size() < 8) {
        return incomplete(line);
    }
    for (int k = 0; k < 8; ++k) {
        bool isInteger = false;
        values[k].toInt(&isInteger);
        if (!isInteger) {
            return stopAt("'" + values[k] + "' is not a valid integer value at line # ", line);
        }
        setColumn(kPeriodColumns[k], values[k]);
    }
    return true;
}

bool RunInputReader::outputLine(const StatementLine& line)
{
    const QString& keyword = line.keyword;
    const QString pollutant = column("POLLUTID").toString();
    const bool isDailyPollutant = pollutant == "NO2" || pollutant == "SO2";
    if (kKeptFileKeywords.contains(keyword)
        || ((keyword == "MAXDAILY" || keyword == "MXDYBYYR") && !isDailyPollutant)) {
        keepOutputLine(line);
        return true;
    }
    for (const ColumnPair& pair : kGroupFileKeywords) {
        if (keyword == pair.keyword) {
            QString stored;
            if (!outputFile(line, line.fieldAsWritten(2), stored)) {
                return false;
            }
            setColumn(pair.first, line.field(1));
            setColumn(pair.second, stored);
            return true;
        }
    }
    if (keyword == "RECTABLE" || keyword == "MAXTABLE" || keyword == "DAYTABLE") {
        keepExtraPeriodLines(line);
    }
    if (keyword == "RECTABLE" || keyword == "MAXTABLE") {
        return periodTable(line);
    }
    if (keyword == "DAYTABLE") {
        dayTable(line);
        return true;
    }
    if (keyword == "SUMMFILE") {
        QString stored;
        if (!outputFile(line, line.fieldAsWritten(1), stored)) {
            return false;
        }
        setColumn("SUMMFIL", stored);
        return true;
    }
    if (keyword == "FILEFORM" || keyword == "EVENTOUT") {
        setColumn(keyword == "FILEFORM" ? "FILEFORM" : "EVENTOPT", line.field(1));
        return true;
    }
    if (keyword == "NOHEADER") {
        setColumn("NOHEADER", 1);
        return true;
    }
    return periodFile(line);
}

// A table line for the periods after the third: kept as written, one line a period.
void RunInputReader::keepExtraPeriodLines(const StatementLine& line)
{
    // The tables are of short-term periods: ALLAVE leaves out PERIOD and ANNUAL.
    QStringList extra = column("AVERTIMEX").toString().split(' ', Qt::SkipEmptyParts);
    extra.removeAll("PERIOD");
    extra.removeAll("ANNUAL");
    QStringList fields = line.fields();
    if (extra.isEmpty() || fields.isEmpty()) {
        return;
    }
    for (QString& field : fields) {
        field = wholeNumberText(field);
    }
    if (line.keyword == "DAYTABLE") {
        const bool isAll = fields.first().toUpper() == "ALLAVE";
        for (const QString& period : extra) {
            if (isAll || fields.contains(period, Qt::CaseInsensitive)) {
                keepLine(line, period);
            }
        }
        return;
    }
    const QString period = fields.takeFirst().toUpper();
    for (const QString& kept : extra) {
        if (period == "ALLAVE" || period == kept) {
            keepLine(line, (QStringList{kept} + fields).join(' '));
        }
    }
}

// The slots (1 to 3) of the run's averaging periods a period names; ALLAVE names all of them.
QList<int> RunInputReader::periodSlots(const QString& written) const
{
    const QString period = wholeNumberText(written);
    const char* const columns[] = {"AVERTIME1", "AVERTIME2", "AVERTIME3"};
    QList<int> named;
    for (int k = 1; k <= 3; ++k) {
        const QString averagingTime = column(columns[k - 1]).toString();
        if (!IsEmptyOrNull(averagingTime) && (period == "ALLAVE" || averagingTime == period)) {
            named << k;
        }
    }
    return named;
}

// RECTABLE period ranks, MAXTABLE period count.
bool RunInputReader::periodTable(const StatementLine& line)
{
    const bool isRanks = line.keyword == "RECTABLE";
    for (const int slot : periodSlots(line.field(1))) {
        const QString k = QString::number(slot);
        if (!isRanks) {
            if (!line.field(2).isEmpty() && !wholeColumn("MAXT" + k, line, 2)) {
                return false;
            }
            continue;
        }
        for (int j = 1; j <= 3; ++j) {
            if (!line.field(j + 1).isEmpty()) {
                cotabValues.insert("RECT" + k + QString::number(j), wholeNumberText(line.field(j + 1)));
            }
        }
    }
    return true;
}

// Every period the line lists sets the day table of its slot.
void RunInputReader::dayTable(const StatementLine& line)
{
    for (const QString& period : line.fields()) {
        for (const int slot : periodSlots(period.toUpper())) {
            cotabValues.insert("DAYT" + QString::number(slot), 1);
        }
    }
}

// MAXIFILE, POSTFILE, PLOTFILE, TOXXFILE and RANKFILE of a period: the option's values;
// the file is always the run's own name for it.
bool RunInputReader::periodFile(const StatementLine& line)
{
    struct FileForm
    {
        const char* keyword;
        const char* prefix; // column prefix, "MAXFL" gives MAXFL1NAM
        const char* name;   // the run's file name, "max" gives runs\<id>max1.mxf
        const char* extension;
    };
    static const FileForm kForms[] = {{"MAXIFILE", "MAXFL", "max", ".mxf"}, {"POSTFILE", "PSTFL", "pst", ".psf"},
                                      {"PLOTFILE", "PLTFL", "plt", ".plf"}, {"TOXXFILE", "TOXXFL", "tox", ".txf"},
                                      {"RANKFILE", "RANKFL", "rnk", ".rnf"}};
    const auto* form = std::find_if(std::begin(kForms), std::end(kForms),
                                    [&line](const FileForm& f) { return line.keyword == f.keyword; });
    if (form == std::end(kForms) || line.field(2).isEmpty()) {
        return true; // keywords the run has no place for
    }
    // A slot holds one file of the group ALL; any other file line is kept as written.
    const bool hasGroup = line.keyword == "PLOTFILE" || line.keyword == "MAXIFILE" || line.keyword == "POSTFILE";
    const QList<int> named = periodSlots(line.field(1));
    const QString slotPrefix = named.isEmpty() ? QString() : form->prefix + QString::number(named.first());
    const bool fitsSlot = named.size() == 1 && (!hasGroup || line.field(2) == "ALL")
        && !cotabValues.contains(slotPrefix + "NAM");
    if (!fitsSlot) {
        keepOutputLine(line);
        return true;
    }
    const QString k = QString::number(named.first());
    if (!periodFileValue(line, form->keyword, slotPrefix)) {
        return false;
    }
    const QString stored = "runs\\" + fileRunId + form->name + k + form->extension;
    noteRenamed(line, line.fieldsAsWritten().last(), stored);
    cotabValues.insert(slotPrefix + "NAM", stored);
    return true;
}

// An output line kept as written: the writer gives it the run's own result file.
void RunInputReader::keepOutputLine(const StatementLine& line)
{
    keepLine(line, paramsBeforeFile(line));
    const QString file = keptOutputFile(fileRunId, line.keyword, keptOutputCounts[line.keyword]++);
    const QStringList fields = line.fieldsAsWritten();
    if (!file.isEmpty() && !fields.isEmpty()) {
        noteRenamed(line, fields.last(), file);
    }
}

// Without STARTEND AERMOD reads the whole met file: the run remembers that, rather than a
// period of its own, which AERMOD would hold against the met files' end (E580).
void RunInputReader::wholeMetPeriod()
{
    const bool hasPeriod = std::any_of(std::begin(kPeriodColumns), std::end(kPeriodColumns),
                                       [this](const char* name) { return isColumnSet(name); });
    setColumn("WHOLEMET", hasPeriod ? QVariant() : QVariant(1));
}

bool RunInputReader::periodFileValue(const StatementLine& line, const QString& keyword, const QString& prefix)
{
    if (keyword == "POSTFILE") {
        cotabValues.insert(prefix + "FST", line.field(3));
        return true;
    }
    if (keyword == "PLOTFILE") {
        // The high value stands before the file only for a short-term period.
        cotabValues.insert(prefix + "HVL", line.field(4).isEmpty() ? QString() : wholeNumberText(line.field(3)));
        return true;
    }
    // TOXXFILE period cutoff file; MAXIFILE period group threshold file; RANKFILE period
    // (group) count file.
    const bool hasGroup = keyword == "MAXIFILE" || (keyword == "RANKFILE" && !numberOf(line.field(2)));
    const int field = hasGroup ? 3 : 2;
    double value = 0;
    if (!readNumber(line, field, value)) {
        return false;
    }
    const QString column = prefix + (keyword == "MAXIFILE" ? "THR" : "CUT");
    cotabValues.insert(column, value);
    return true;
}

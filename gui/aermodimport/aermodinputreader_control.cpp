// The control (CO) pathway of the input import: options, titles and run settings into the
// run's cotab row, the dry deposition land use and seasons into its depos row.

#include "aermodimport/runinputreader.h"
#include "aermodinput/aermodinputwriter.h"
#include "common/prompter.h"
#include "projectdb/textfields.h"
#include "projectdb/runbase.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

struct ColumnWord
{
    const char* word;
    const char* column;
};

const ColumnWord kModelOptions[] = {
    {"DFAULT", "MODELODFAULT"},       {"BETA", "MODELOBETA"},         {"CONC", "MODELOCONC"},
    {"DEPOS", "MODELODEPOS"},         {"DDEP", "MODELODDEP"},         {"WDEP", "MODELOWDEP"},
    {"AREADPLT", "MODELOAREADPLT"},   {"NOSTD", "MODELONOSTD"},       {"NOCHKD", "MODELONOCHKD"},
    {"WARNCHKD", "MODELOWARNCHKD"},   {"NOWARN", "MODELONOWARN"},     {"SCREEN", "MODELOSCREEN"},
    {"SCIM", "MODELOSCIM"},           {"PVMRM", "MODELOPVMRM"},       {"OLM", "MODELOOLM"},
    {"PSDCREDIT", "MODELOPSDCREDIT"}, {"FASTALL", "MODELOFASTALL"},   {"FASTAREA", "MODELOFASTAREA"},
    {"DRYDPLT", "MODELODRYDPLT"},     {"NODRYDPLT", "MODELONODRYDPLT"}, {"WETDPLT", "MODELOWETDPLT"},
    {"NOWETDPLT", "MODELONOWETDPLT"}, {"NOURBTRAN", "MODELONOURBTRAN"}, {"LOWWIND1", "MODELOLOWWIND1"},
    {"LOWWIND2", "MODELOLOWWIND2"},   {"VECTORWS", "MODELOVECTORWS"}, {"ARM", "MODELOARM"},
    {"ARM2", "MODELOARM2"},           {"LOWWIND3", "MODELOLOWWIND3"}, {"ALPHA", "MODELOALPHA"}};

// NO2 options of AERMOD's later versions.
const ColumnWord kMoreNo2Options[] = {{"GRSM", "MODELOGRSM"}, {"TTRM", "MODELOTTRM"}, {"TTRM2", "MODELOTTRM2"}};

// Options AERMOD knows that have no column: kept as words and written again.
const QStringList kWordOptions = {"ROMBERG", "AREAMNDR", "NOMINO3", "HBP", "RLINEFDH", "LOW_WIND"};

// Ozone lines: kept as written once sectors or value tables come in (decided at the end).
const QStringList kOzoneKeywords = {"OZONEVAL", "OZONEFIL", "OZONUNIT", "O3VALUES", "O3SECTOR"};

// Keywords of the NOx background of GRSM, kept as written.
const QStringList kNoxKeywords = {"NOXVALUE", "NOX_FILE", "NOX_VALS", "NOX_UNIT", "NOXSECTR"};

// Keywords whose one number goes to one column.
const ColumnWord kNumberKeywords[] = {{"GASDEPVD", "DEPV"}, {"NO2EQUIL", "NO2EQUIL"}, {"NO2STACK", "NO2RATIO"}};

// Keywords whose output file goes to the column of the same name.
const char* const kOutputKeywords[] = {"EVENTFIL", "ERRORFIL"};

// The options AERMOD's DEBUGOPT knows; a field after an option that is none of them is the
// option's debug file.
const QStringList kDebugOptions = {"MODEL", "METEOR", "PRIME", "PVMRM", "OLM",   "ARM2",   "GRSM", "TTRM",
                                   "DEPOS", "AREA",   "BLP",   "URBDB", "AWMADW", "RLINE", "SWPOINT"};

constexpr int kMaxDebugOptions = 3;

// The file a line names, or the one AERMOD takes when it names none (warning W207).
QString fileOrDefault(const StatementLine& line, int field)
{
    const QString name = line.fieldAsWritten(field);
    if (!name.isEmpty()) {
        return name;
    }
    if (line.keyword == "ERRORFIL") {
        return "ERRORS.LST";
    }
    return line.keyword == "EVENTFIL" ? "EVENTS.INP" : "SAVE.FIL"; // SAVEFILE, INITFILE
}

} // namespace

bool isSectorId(const QString& field)
{
    static const QRegularExpression kSector("^SECT[0-9]+$", QRegularExpression::CaseInsensitiveOption);
    return kSector.match(field).hasMatch();
}

// The event input AERMOD writes names the option (EVENTOUT): SOCONT or DETAIL, its default.
void RunInputReader::eventOption(const StatementLine& line)
{
    const QString option = line.field(2);
    if (option == "SOCONT" || option == "DETAIL") {
        setColumn("EVENTOPT", option);
    } else if (!option.isEmpty()) {
        notice(line, "the event option " + line.fieldAsWritten(2) + " is neither SOCONT nor DETAIL: the event input takes DETAIL");
    }
}

bool RunInputReader::controlLine(const StatementLine& line)
{
    const QString& keyword = line.keyword;
    // AERMOD takes the first of HALFLIFE and DCAYCOEF and sets the other aside (W155).
    if ((keyword == "HALFLIFE" && cotabValues.contains("DCAYCOEFF"))
        || (keyword == "DCAYCOEF" && cotabValues.contains("HALFLIFE"))) {
        return true;
    }
    if (keyword == "HALFLIFE" || keyword == "DCAYCOEF") {
        return decay(line);
    }
    for (const ColumnWord& number : kNumberKeywords) {
        if (keyword == number.word) {
            return setNumberColumn(number.column, line, 1);
        }
    }
    for (const char* file : kOutputKeywords) {
        if (keyword == file) {
            QString stored;
            if (!outputFile(line, fileOrDefault(line, 1), stored)) {
                return false;
            }
            setColumn(file, stored);
            if (keyword == "EVENTFIL") {
                eventOption(line);
            }
            return true;
        }
    }
    if (keyword == "INITFILE") {
        return initFile(line);
    }
    if (keyword == "MULTYEAR") {
        return multiYear(line);
    }
    if (keyword == "TITLEONE" || keyword == "TITLETWO") {
        setColumn(keyword == "TITLEONE" ? "TITLEONE" : "TITLETWO", line.text.mid(12, 68)); // AERMOD's columns 13-80
        return true;
    }
    if (keyword == "MODELOPT") {
        return modelOptions(line);
    }
    if (keyword == "AVERTIME") {
        return averagingTimes(line);
    }
    if (keyword == "URBANOPT") {
        return urbanOption(line);
    }
    if (keyword == "POLLUTID") {
        return pollutant(line);
    }
    if (keyword == "FLAGPOLE") {
        // Without a height the receptors' own heights count, and 0 where they give none.
        double height = 0;
        if (!line.field(1).isEmpty() && !readNumber(line, 1, height)) {
            return false;
        }
        setColumn("FLAGPOLE", height);
        setColumn("FLAGPOLEON", 1);
        return true;
    }
    if (keyword == "GASDEPDF") {
        return gasDepositionDefaults(line);
    }
    if (keyword == "GDLANUSE" || keyword == "GDSEASON") {
        return keyword == "GDLANUSE" ? landUseOrSeasons(line, "GDL", 36) : landUseOrSeasons(line, "GDS", 12);
    }
    return ozoneOrOtherLine(line);
}

bool RunInputReader::ozoneOrOtherLine(const StatementLine& line)
{
    const QString& keyword = line.keyword;
    if (kOzoneKeywords.contains(keyword)) {
        ozoneLines.push_back(line);
        return true;
    }
    if (kNoxKeywords.contains(keyword)) {
        return keptFileLine(line, keyword == "NOX_FILE" ? 0 : -1);
    }
    if (keyword == "RUNORNOT") {
        return true; // the run page decides whether AERMOD runs
    }
    if (keyword == "SAVEFILE") {
        return saveFile(line);
    }
    if (keyword == "DEBUGOPT") {
        return debugOptions(line);
    }
    if (keyword == "ARMRATIO") {
        return armRatio(line);
    }
    if (keyword.startsWith("LOW_WIND")) {
        return lowWind(line);
    }
    if (keyword == "ARCFTOPT") {
        notice(line, "the run has no aircraft sources (ARCFTOPT)");
        return true;
    }
    if (keyword == "AWMADWNW" || keyword == "ORD_DWNW") {
        const bool isAwma = keyword == "AWMADWNW";
        downwashOptions(line, isAwma ? "AWMADWNW" : "ORD_DWNW",
                        isAwma ? QStringList{"AWMAUEFF", "AWMAUTURB", "STREAMLINE"}
                               : QStringList{"ORDUEFF", "ORDTURB", "ORDCAV"});
        return true;
    }
    return stopAt("Incorrect key at line # ", line);
}

// The deck's options are the run's, whole: an option the line does not name is off, whatever
// a new run starts with.
bool RunInputReader::modelOptions(const StatementLine& line)
{
    for (const ColumnWord& option : kModelOptions) {
        setColumn(option.column, 0);
    }
    for (const ColumnWord& option : kMoreNo2Options) {
        setColumn(option.column, 0);
    }
    QStringList words;
    bool isFlat = false;
    bool isElevated = false;
    for (const QString& written : line.fields()) {
        const QString option = written.toUpper() == "DEFAULT" ? QString("DFAULT") : written.toUpper();
        isFlat = isFlat || option == "FLAT";
        isElevated = isElevated || option == "ELEV";
        if (option == "FLAT" || option == "ELEV") {
            continue;
        }
        if (kWordOptions.contains(option)) {
            words << option;
            continue;
        }
        const auto isNamed = [&option](const ColumnWord& word) { return option == word.word; };
        const auto* known = std::find_if(std::begin(kModelOptions), std::end(kModelOptions), isNamed);
        const auto* no2 = std::find_if(std::begin(kMoreNo2Options), std::end(kMoreNo2Options), isNamed);
        if (known == std::end(kModelOptions) && no2 == std::end(kMoreNo2Options)) {
            return stopAt("Incorrect model option at line # ", line);
        }
        setColumn(known != std::end(kModelOptions) ? known->column : no2->column, 1);
    }
    // AERMOD's regulatory default models terrain whatever else the line says.
    const bool isDefault = column("MODELODFAULT").toInt() != 0;
    setColumn("TERRHGTS", isFlat && !isDefault ? "FLAT" : "ELEV");
    hasFlatSources = isFlat && isElevated && !isDefault;
    if (hasFlatSources) {
        setColumn("TERRHGTS", "ELEV");
    }
    setColumn("MODELOMORE", words.isEmpty() ? QVariant() : QVariant(words.join(' ')));
    return true;
}

// The first three periods have their slots; the run keeps any more after them.
bool RunInputReader::averagingTimes(const StatementLine& line)
{
    const QStringList periods = line.fields();
    if (periods.isEmpty()) {
        return incomplete(line);
    }
    const char* const columns[] = {"AVERTIME1", "AVERTIME2", "AVERTIME3"};
    QStringList written;
    for (const QString& period : periods) {
        written << wholeNumberText(period).toUpper();
    }
    for (int k = 0; k < 3; ++k) {
        setColumn(columns[k], k < written.size() ? QVariant(written[k]) : QVariant());
    }
    setColumn("AVERTIMEX", written.size() > 3 ? QVariant(written.mid(3).join(' ')) : QVariant());
    return true;
}

// One urban area: its population, name and roughness. With several areas each line starts
// with the area's id; the run holds the first area.
bool RunInputReader::urbanOption(const StatementLine& line)
{
    const QStringList fields = line.fields();
    int first = 0;
    if (!fields.isEmpty() && !numberOf(fields.first())) {
        urbanAreas << fields.first().toUpper();
        if (urbanAreas.size() > 1) {
            notice(line, "the run holds one urban area; " + urbanAreas.last() + " and its sources' urban setting are left out");
            return true;
        }
        first = 1;
    }
    if (fields.size() <= first) {
        return incomplete(line);
    }
    if (!isNumberText(line, fields[first])) {
        return false;
    }
    setColumn("MODELOURBAN", 1);
    setColumn("POPULATION", qint64(std::llround(*numberOf(fields[first]))));
    if (fields.size() > first + 1) {
        setColumn("URBNAME", fields[first + 1]);
    }
    if (fields.size() > first + 2) {
        if (!isNumberText(line, fields[first + 2])) {
            return false;
        }
        setColumn("URBROUGHNESS", *numberOf(fields[first + 2]));
    }
    return true;
}

bool RunInputReader::pollutant(const StatementLine& line)
{
    QString id = line.field(1);
    if (id == "MULTIU") {
        id = "MULTI";
        prompter().message("You are importing a MULTIU run. Make sure it has all of the sources for teh run");
    }
    setColumn("POLLUTID", id);
    if (!line.field(2).isEmpty()) {
        setColumn("NAAQPROC", line.field(2));
    }
    return true;
}

// The decay is kept as the deck gives it. The run writes only a positive one (and a
// coefficient of 0, which turns off AERMOD's half-life of urban SO2), so any other is named:
// AERMOD divides by a half-life of 0 and takes a negative value as no decay.
bool RunInputReader::decay(const StatementLine& line)
{
    const QString column = line.keyword == "HALFLIFE" ? "HALFLIFE" : "DCAYCOEFF";
    if (!setNumberColumn(column, line, 1)) {
        return false;
    }
    const double value = cotabValues.value(column).toDouble();
    if (value < 0 || (value == 0 && line.keyword == "HALFLIFE")) {
        notice(line, line.keyword + " " + line.fieldAsWritten(1) + " is not written: the run writes only a positive decay");
    }
    return true;
}

bool RunInputReader::gasDepositionDefaults(const StatementLine& line)
{
    return setNumberColumn("REACT", line, 1) && setNumberColumn("FSEAS2", line, 2, false)
        && setNumberColumn("FSEAS5", line, 3, false);
}

// The run's depos row, inserted when the run has none yet.
bool RunInputReader::deposRow(QSqlRecord& row)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery query(runbase.database());
        query.prepare("SELECT * FROM depos WHERE RUNID = ? ORDER BY rowid LIMIT 1");
        query.addBindValue(runId);
        if (!query.exec()) {
            return stop(RunBase::driverText(query.lastError()));
        }
        if (query.next()) {
            row = query.record();
            return true;
        }
        QSqlQuery insert(runbase.database());
        insert.prepare("INSERT INTO depos (RUNID) VALUES (?)");
        insert.addBindValue(runId);
        if (!insert.exec()) {
            return stop(RunBase::driverText(insert.lastError()));
        }
    }
    return false;
}

bool RunInputReader::updateDepos(const QStringList& columns, const QVariantList& values)
{
    QSqlRecord row;
    if (!deposRow(row)) {
        return false;
    }
    QStringList assignments;
    for (const QString& name : columns) {
        assignments << "[" + name + "] = ?";
    }
    QSqlQuery query(runbase.database());
    query.prepare("UPDATE depos SET " + assignments.join(", ") + " WHERE RUNID = ?");
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    query.addBindValue(runId);
    return query.exec() || stop(RunBase::driverText(query.lastError()));
}

// GDLANUSE (36 sectors) and GDSEASON (12 months): whole numbers, all of them, in AERMOD's
// repeat form too ("36*4").
bool RunInputReader::landUseOrSeasons(const StatementLine& line, const char* prefix, int count)
{
    bool isRead = true;
    const QStringList fields = numberFields(line, 1, isRead);
    if (!isRead) {
        return false;
    }
    if (fields.size() < count) {
        return incomplete(line);
    }
    QStringList columns;
    QVariantList values;
    for (int k = 0; k < count; ++k) {
        const double value = fields[k].toDouble();
        if (value != std::round(value)) {
            return stopAt("'" + fields[k] + "' is not a valid integer value at line # ", line);
        }
        columns << QString::fromLatin1(prefix) + QString::number(k + 1);
        values << int(value);
    }
    return updateDepos(columns, values);
}

// Fields from `first` on as numbers, repeat forms spread out; isRead false after the message
// for a field that is not a number.
QStringList RunInputReader::numberFields(const StatementLine& line, int first, bool& isRead)
{
    QStringList values;
    for (const QString& field : line.fields(true).mid(first - 1)) {
        const std::optional<QVector<double>> numbers = repeatedNumbers(field);
        if (!numbers) {
            isRead = isNumberText(line, field);
            return {};
        }
        for (const double value : *numbers) {
            values << shortestText(value);
        }
    }
    return values;
}

// Plain OZONEVAL, OZONEFIL and OZONUNIT lines go to the run's ozone columns; with sectors or
// value tables every ozone line is kept as written.
bool RunInputReader::ozoneColumnsOrLines()
{
    const bool isKeptWhole = std::any_of(ozoneLines.begin(), ozoneLines.end(), [](const StatementLine& line) {
        return line.keyword == "O3SECTOR" || line.keyword == "O3VALUES" || isSectorId(line.field(1));
    });
    for (const StatementLine& line : ozoneLines) {
        if (isKeptWhole) {
            if (!keptFileLine(line, line.keyword == "OZONEFIL" ? 0 : -1)) {
                return false;
            }
        } else if (line.keyword == "OZONEVAL") {
            if (!setNumberColumn("O3VALUE", line, 1)) {
                return false;
            }
            if (!line.field(2).isEmpty()) {
                setColumn("O3UNITS", line.field(2));
            }
        } else if (line.keyword == "OZONEFIL") {
            const QString stored = inputFile(line, line.fieldAsWritten(1), "runs");
            if (stored.isEmpty()) {
                continue;
            }
            setColumn("O3FILNAME", stored);
            if (!line.field(2).isEmpty()) {
                setColumn("O3UNITS", line.field(2));
            }
            if (!line.field(3).isEmpty()) {
                setColumn("O3FORMAT", line.fieldAsWritten(3));
            }
        } else {
            setColumn("O3UNITS", line.field(1));
        }
    }
    return true;
}

// A line kept as written. One naming an input file (fileAt fields after a sector id, when
// there is one; -1: none) has the file brought into the project.
bool RunInputReader::keptFileLine(const StatementLine& line, int fileAt)
{
    const QStringList fields = line.fieldsAsWritten();
    const int at = fileAt + (!fields.isEmpty() && isSectorId(fields.first()) ? 1 : 0);
    if (fileAt < 0 || at >= fields.size()) {
        keepLine(line, fields.join(' '));
        return true;
    }
    const QString stored = inputFile(line, fields[at], "runs");
    if (!stored.isEmpty()) {
        keepLine(line, fields.mid(0, at).join(' '), stored, fields.mid(at + 1).join(' '));
    }
    return true;
}

// O3SECTOR and BGSECTOR: the boundaries as written and their number.
bool RunInputReader::sectors(const StatementLine& line, const char* valuesColumn, const char* countColumn)
{
    const QStringList bounds = line.fields();
    for (const QString& bound : bounds) {
        if (!isNumberText(line, bound)) {
            return false;
        }
    }
    setColumn(valuesColumn, bounds.join(' '));
    setColumn(countColumn, bounds.size());
    return true;
}

// SAVEFILE file (day increment) (second file).
bool RunInputReader::saveFile(const StatementLine& line)
{
    QString stored;
    if (!outputFile(line, fileOrDefault(line, 1), stored)) {
        return false;
    }
    setColumn("SAVEFILE", stored);
    if (!line.field(2).isEmpty()) {
        if (!isNumberText(line, line.field(2))) {
            return false;
        }
        setColumn("DAYINC", line.field(2));
    } else {
        setColumn("DAYINC", 1); // AERMOD saves every day when the line gives no increment
    }
    if (!line.field(3).isEmpty()) {
        if (!outputFile(line, line.fieldAsWritten(3), stored)) {
            return false;
        }
        setColumn("SAVEFILE2", stored);
    }
    return true;
}

// INITFILE file: the save file of an earlier run, brought into the runs folder; one that is
// not there yet is where the run's own save files go.
bool RunInputReader::initFile(const StatementLine& line)
{
    const QString name = fileOrDefault(line, 1);
    QString stored = projectFile(name, "runs");
    if (stored.isEmpty()) {
        stored = "runs\\" + fileNamePart(name);
    }
    noteRenamed(line, name, stored);
    setColumn("INITFILE", stored);
    return true;
}

// MULTYEAR (H6H) save file (initialisation file): the run keeps the save file.
bool RunInputReader::multiYear(const StatementLine& line)
{
    QStringList files = line.fieldsAsWritten();
    if (!files.isEmpty() && files.first().toUpper() == "H6H") {
        files.removeFirst();
    }
    QString stored;
    if (files.isEmpty() || !outputFile(line, files.first(), stored)) {
        return files.isEmpty() ? incomplete(line) : false;
    }
    setColumn("MULTYEAR", stored);
    if (files.size() > 1) {
        notice(line, "the run keeps the save file of MULTYEAR; its initialisation file " + files[1] + " is left out");
    }
    return true;
}

// Options, each with its own debug file or none, fill the three slots in file order.
bool RunInputReader::debugOptions(const StatementLine& line)
{
    bool hasFile = true;
    // Field by field rather than fields(): a debug file name may be quoted.
    for (int k = 1; !line.fieldAsWritten(k).isEmpty(); ++k) {
        const QString field = line.fieldAsWritten(k);
        const bool isOption = hasFile || kDebugOptions.contains(field.toUpper());
        if (isOption) {
            ++debugOptionCount;
            hasFile = false;
        }
        if (debugOptionCount > kMaxDebugOptions) {
            return true;
        }
        const QString slot = QString::number(debugOptionCount);
        if (isOption) {
            cotabValues.insert("DBGOPT" + slot, field.toUpper());
            continue;
        }
        QString stored;
        if (!outputFile(line, field, stored)) {
            return false;
        }
        cotabValues.insert("DBGFL" + slot, stored);
        hasFile = true;
    }
    return true;
}

bool RunInputReader::ratioPair(const StatementLine& line, const char* first, const char* second)
{
    return setNumberColumn(first, line, 1) && setNumberColumn(second, line, 2, false);
}

// The ratios belong to the ARM or the ARM2 option, whichever the run has.
bool RunInputReader::armRatio(const StatementLine& line)
{
    if (line.field(1).isEmpty()) {
        return true;
    }
    if (column("MODELOARM").toInt() != 0) {
        return ratioPair(line, "ARM_1hr", "ARM_ann");
    }
    if (column("MODELOARM2").toInt() != 0) {
        return ratioPair(line, "ARM2_min", "ARM2_max");
    }
    return true;
}

// LOW_WIND1 takes the minimum sigma-v and wind speed; LOW_WIND2, LOW_WIND3 and LOW_WIND the
// maximum meander fraction too. A LOW_WIND line puts the run's LOW_WIND option on.
bool RunInputReader::lowWind(const StatementLine& line)
{
    if (line.field(1).isEmpty()) {
        return true;
    }
    // The keyword names its option: LOW_WIND1 to LOW_WIND3 are written only with theirs.
    setColumn(line.keyword == "LOW_WIND" ? "LOW_WIND" : "MODELOLOWWIND" + line.keyword.right(1), 1);
    const int held = line.keyword == "LOW_WIND1" ? 2 : 3;
    if (line.fields().size() > held) {
        notice(line, "the run holds the first " + QString::number(held) + " values of " + line.keyword + "; "
                         + line.fields().mid(held).join(' ') + " are left to AERMOD's defaults");
    }
    return setNumberColumn("SVMIN", line, 1) && setNumberColumn("WSMIN", line, 2, false)
        && (held == 2 || setNumberColumn("FRANMAX", line, 3, false));
}

void RunInputReader::downwashOptions(const StatementLine& line, const char* option, const QStringList& words)
{
    setColumn(option, 1);
    for (const QString& field : line.fields()) {
        const QString word = field.toUpper();
        if (words.contains(word)) {
            cotabValues.insert(word, 1);
        }
    }
}

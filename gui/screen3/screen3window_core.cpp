/*
 * Turns the values of a SCREEN3 form into the lines that SCREEN3 reads as typed answers, and reads
 * its output back for a plot. AnswerBuilder checks the values first and then appends answers in
 * question order, since an answer counts by its position. The receptor lists are not part of
 * ScreenValues: they lie as CSV files in the run folder, so both the answers and the saved state
 * depend on that folder. readSavedState hands back list contents without writing them;
 * writeOpenedLists does that as a separate step. Problems travel as message texts.
 */
#include "screen3window_core.h"

#include "buildings/receptorfile.h"
#include "common/filechanges.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "projectdb/columnrule.h"
#include "projectdb/fieldrules.h"
#include "runs/modelprograms.h"
#include "runs/programrun.h"
#include "runs/programverdict.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

// A key's place here is the index of its value in ScreenValues::form and its line in screen.tmp.
// readSavedState goes by position, so inserting or moving a key would misread files saved before.
const std::array<QString, kFormValueCount> kFormKeys = {
    "edrunid",  "edruntit", "rburban",   "edflag",     "edanem",      "rbbrode",
    "rbfumigation", "rbsfumigation", "edshordist", "rbsimple", "edterht", "rbcmplx",
    "edsourceid", "csourcetype", "rbbuild", "rbschulman", "edbht", "edblen", "edbwid", "edstl",
    "edstw", "rbfull", "rbspecmet", "cbstab", "edwind", "rbautomated", "edstart", "edend",
    "rbdiscrete"};

// The same rule of position holds here, for ScreenValues::source and the lines below the "Source
// Data" heading.
const std::array<QString, kSourceValueCount> kSourceKeys = {
    "ht", "memiss", "aemiss", "stdia", "sttemp", "stvel", "syinit",
    "szinit", "xlen", "ylen", "rotation", "heat", "angle"};

// Must stay in ascending order: automatedDistanceLines searches it with std::upper_bound.
const std::array<double, 50> kAutomatedDistances = {
    100,   200,   300,   400,   500,   600,   700,   800,   900,   1000,  1100,  1200,  1300,
    1400,  1500,  1600,  1700,  1800,  1900,  2000,  2100,  2200,  2300,  2400,  2500,  2600,
    2700,  2800,  2900,  3000,  3500,  4000,  4500,  5000,  5500,  6000,  6500,  7000,  7500,
    8000,  8500,  9000,  9500,  10000, 15000, 20000, 25000, 30000, 40000, 50000};

namespace {

struct NamedKey
{
    const char* key;
    // Used in messages, so that a refusal names the field by its label and not by its key.
    const char* name;
};

const QString kStateFile = "screen.tmp";
const QString kSourceHeading = "Source Data";
const QString kDiscreteHeading = "Discrete Receptors";
const QString kTerrainHeading = "Discrete Terrain Receptors";
const QString kDiscreteFile = "discrec.csv";
const QString kTerrainFile = "complexrec.csv";
const QString kNoReceptors = "No Receptor Distances Defined!";
const QString kNoTerrain = "No Terrain Distances Defined!";
// The fixed part of screen.tmp: 29 form values, one heading and 13 source values make 43. It must
// grow with the key lists, because the receptor blocks are looked for from this index on.
constexpr int kStateLines = 43;

// The form's texts by the names the form shows them with (check boxes hold Y or N).
const NamedKey kTextFields[] = {
    {"edrunid", "Run ID"},           {"edruntit", "Title"},
    {"edflag", "Flagpole Ht (m)"},   {"edanem", "Anem Ht (m)"},
    {"edshordist", "Shoreline Dist(m)"}, {"edterht", "Terrain Height (m)"},
    {"edsourceid", "SourceID"},      {"csourcetype", "Source Type"},
    {"edbht", "Building Height (m)"}, {"edblen", "Building Length (m)"},
    {"edbwid", "Building Width (m)"}, {"edstl", "Loc/L"},
    {"edstw", "Loc/W"},              {"cbstab", "Stability"},
    {"edwind", "Wind Speed (m/s)"},  {"edstart", "Start (m)"},
    {"edend", "End (m)"}};

template <std::size_t N>
int indexOf(const std::array<QString, N>& keys, const QString& key)
{
    // A key that is not in the list gives N, one past the last index. The ScreenValues accessors
    // index with the result unchecked, so they must be given listed keys.
    return int(std::find(keys.begin(), keys.end(), key) - keys.begin());
}

// A number as SCREEN3 reads it (list-directed): the first field of the text, 'D' exponents
// allowed; nothing when that is no number.
std::optional<float> fortranNumber(const QString& text)
{
    // Blanks and commas both separate fields, and empty fields are skipped: " ,12 m" yields "12".
    const QStringList fields = text.split(QRegularExpression("[\\s,]+"), Qt::SkipEmptyParts);
    if (fields.isEmpty()) {
        return std::nullopt;
    }
    // Both spellings of the exponent become 'e', so "1.5D2" is read as "1.5e2".
    const std::optional<double> value =
        readNumber(QString(fields.first()).replace('d', 'e').replace('D', 'e'));
    // Narrowed to single precision, so comparisons see what SCREEN3 sees: 0.1 and 0.10000000001
    // become the same float.
    return value ? std::optional<float>(float(*value)) : std::nullopt;
}

// SCREEN3 places every digit of its source line by the line's last decimal point (or its
// end): an anemometer height without a point, followed by "SS", would read as 10000000.
QString anemometerText(const QString& text)
{
    // Matches unsigned digits with blanks around them. "10" becomes "10.0", while "10.", "1e1" and
    // an empty text pass unchanged.
    static const QRegularExpression wholeNumber(R"(^\s*\d+\s*$)");
    return wholeNumber.match(text).hasMatch() ? text.trimmed() + ".0" : text;
}

// A receptor of a list file: its first two fields as typed.
struct Receptor
{
    QString distance;
    QString height;
};

bool isSameHeight(const QString& first, const QString& second)
{
    const std::optional<float> a = fortranNumber(first);
    const std::optional<float> b = fortranNumber(second);
    // Compared as numbers when both can be read, so "10" and "10.0" share a block; otherwise the
    // trimmed texts decide.
    return a && b ? *a == *b : first.trimmed() == second.trimmed();
}

// The answer lines of one set of values, one for each of SCREEN3's questions in its order.
class AnswerBuilder
{
public:
    // Keeps a reference to the values, which must outlive the builder.
    AnswerBuilder(const ScreenValues& values, const QString& folder) : v(values), folder(folder) {}

    AnswerLines build();

private:
    bool pointOrFlare(bool isPoint);
    bool area();
    bool volume();
    QString sourceLine(const QString& letter) const;
    void meteorology();
    void automated();
    bool discrete();
    void cavity();
    void fumigation(std::optional<float> releaseHeight);
    void yesNo(bool isYes) { lines << (isYes ? "Y" : "N"); }
    // The source values, a fixed answer after them when given, the flagpole and urban lines.
    void addSource(std::initializer_list<const char*> keys, const QString& fixedAnswer = {});
    // The receptors of a list file; false (with the message) when it cannot be used.
    bool readReceptors(const QString& file, const QString& missing, QVector<Receptor>& receptors);
    bool complexTerrain();
    // Decides both the yes/no answer and whether the dimensions follow it, so the two cannot
    // disagree.
    bool hasBuilding() const;
    // SCREEN3 asks about terrain above the stack base of all sources but areas.
    bool isSimple() const { return v.isChecked("rbsimple") && v.formValue("csourcetype") != "AREA"; }

    const ScreenValues& v;
    QString folder;
    QStringList lines;
    // Set by readReceptors when it fails; build() returns it in place of the lines.
    QString message;
};

AnswerLines AnswerBuilder::build()
{
    // Checked before the first answer, so the methods below can pass texts on as typed.
    if (const QString problem = ScreenValuesProblem(v); !problem.isEmpty()) {
        return {{}, problem};
    }
    lines << v.formValue("edruntit");
    const QString type = v.formValue("csourcetype");
    bool isComplete = false;
    if (type == "POINT" || type == "FLARE") {
        isComplete = pointOrFlare(type == "POINT");
    } else if (type == "AREA") {
        isComplete = area();
    } else if (type == "VOLUME") {
        isComplete = volume();
    } else {
        // An empty type ends here too. The comparison is exact, so "Point" would not be taken for
        // "POINT".
        return {{}, "Source Type not defined!"};
    }
    if (!isComplete) {
        // The lines gathered so far are dropped: a partial list would leave SCREEN3 without
        // answers halfway through its questions.
        return {{}, message};
    }
    lines << "N"; // no printed copy
    return {lines, {}};
}

QString AnswerBuilder::sourceLine(const QString& letter) const
{
    // The options share one line with the letter. A point source with rbbrode, an anemometer
    // height of 10 and rbschulman gives "P   N    10.0    SS".
    QString line = letter + "   ";
    if (v.isChecked("rbbrode")) {
        line += "N";
    }
    if (!v.formValue("edanem").isEmpty()) {
        line += "    " + anemometerText(v.formValue("edanem"));
    }
    if (v.isChecked("rbschulman")) {
        line += "    SS";
    }
    return line;
}

void AnswerBuilder::addSource(std::initializer_list<const char*> keys, const QString& fixedAnswer)
{
    // The order of the keys is the order of SCREEN3's questions, not that of kSourceKeys or of the
    // grid rows.
    for (const char* key : keys) {
        lines << v.sourceValue(key);
    }
    if (!fixedAnswer.isEmpty()) {
        lines << fixedAnswer;
    }
    const QString flagpole = v.formValue("edflag");
    // An empty field needs a real number here: a list-directed read skips blank lines and would
    // take the next answer instead, shifting the ones after it.
    lines << (flagpole.isEmpty() ? "   0.0" : flagpole);
    lines << (v.isChecked("rburban") ? "U" : "R");
}

// SCREEN3 takes exactly one choice of meteorology: a stability given on the form, else all.
void AnswerBuilder::meteorology()
{
    // The first line is the choice itself; "3" is followed by stability and wind speed, "2" by the
    // stability.
    if (!v.isChecked("rbspecmet")) {
        lines << "1";
        return;
    }
    const QString stability = v.formValue("cbstab");
    const QString wind = v.formValue("edwind");
    if (!stability.isEmpty() && !wind.isEmpty()) {
        lines << "3" << stability << wind;
    } else {
        lines << "2" << stability;
    }
}

// Over simple terrain SCREEN3 asks for the terrain height first and, after the range,
// whether another height follows.
void AnswerBuilder::automated()
{
    // With terrain height 10 and a range from 100 to 5000, simple terrain gives "Y", "10", "100
    // 5000", "N". Without simple terrain the height and the last "N" are left out, as SCREEN3 does
    // not ask for them.
    yesNo(v.isChecked("rbautomated"));
    if (!v.isChecked("rbautomated")) {
        return;
    }
    if (isSimple()) {
        lines << v.formValue("edterht");
    }
    lines << v.formValue("edstart") + "   " + v.formValue("edend");
    if (isSimple()) {
        // The form holds one terrain height for the range, so no other height follows.
        lines << "N";
    }
}

bool AnswerBuilder::readReceptors(const QString& file, const QString& missing,
                                  QVector<Receptor>& receptors)
{
    QStringList fileLines;
    const QString path = QDir(folder).filePath(file);
    // A missing file and an unreadable one give the same message, the one passed in by the caller.
    if (!QFileInfo(path).isFile() || !readTextLines(path, fileLines)) {
        message = missing;
        return false;
    }
    // Starts at 1 because the first line holds the titles. Messages add 1 to the index, which
    // gives the line number as an editor shows it.
    for (qsizetype i = 1; i < fileLines.size(); ++i) {
        QStringList fields;
        // At most two fields are taken, so further columns of a row are ignored. SplitList adds at
        // least one field even for an empty line, which makes first() valid below.
        SplitList(fileLines[i], 1, fields, 2);
        if (fields.first().isEmpty()) {
            // The list ends at its first row without a distance; rows below it are not read.
            // receptorListProblem reports such rows.
            break;
        }
        if (hasControlCharacter(fileLines[i])) {
            message = controlCharacterMessage("Line " + QString::number(i + 1) + " of " + file);
            return false;
        }
        // Both tests are needed: "100," yields one field, because SplitList drops what is empty
        // after a last comma, while "100, " yields two with a blank second.
        if (fields.size() < 2 || fields[1].trimmed().isEmpty()) {
            message = "Receptor line without height in " + file + ": " + fileLines[i];
            return false;
        }
        receptors << Receptor{fields[0], fields[1]};
    }
    return true;
}

// Discrete distances end with 0. Over simple terrain they come in blocks of one terrain
// height each (receptors in a row with the same height share one), each followed by
// whether another block follows.
bool AnswerBuilder::discrete()
{
    // Receptors 100, 200 at height 10 and 300 at height 20 over simple terrain give "Y", "10",
    // "100", "200", "   0", "Y", "20", "300", "   0", "N".
    yesNo(v.isChecked("rbdiscrete"));
    if (!v.isChecked("rbdiscrete")) {
        return true;
    }
    QVector<Receptor> receptors;
    if (!readReceptors(kDiscreteFile, kNoReceptors, receptors)) {
        return false;
    }
    // Without simple terrain each receptor carries its own height on its line, so no blocks are
    // needed.
    if (!isSimple()) {
        for (const Receptor& receptor : receptors) {
            lines << receptor.distance + "  " + receptor.height;
        }
        lines << "   0";
        return true;
    }
    for (qsizetype i = 0; i < receptors.size(); ++i) {
        // Only neighbours are compared, so a height that comes back later in the list opens a new
        // block and the order of the file is kept.
        const bool startsBlock = i == 0 || !isSameHeight(receptors[i].height, receptors[i - 1].height);
        if (startsBlock) {
            lines << receptors[i].height;
        }
        lines << receptors[i].distance;
        const bool endsBlock = i + 1 == receptors.size()
                               || !isSameHeight(receptors[i].height, receptors[i + 1].height);
        if (endsBlock) {
            lines << "   0";
            // "Y" announces the next block, whose height the next pass writes; after the last
            // receptor it is "N".
            yesNo(i + 1 < receptors.size());
        }
    }
    if (receptors.isEmpty()) {
        lines << "0" << "   0" << "N"; // one terrain height without distances
    }
    return true;
}

// Complex terrain: terrain height, then distance, on one line; zeros end the list, and the
// simple terrain questions follow.
bool AnswerBuilder::complexTerrain()
{
    yesNo(v.isChecked("rbcmplx"));
    if (!v.isChecked("rbcmplx")) {
        return true;
    }
    QVector<Receptor> receptors;
    if (!readReceptors(kTerrainFile, kNoTerrain, receptors)) {
        return false;
    }
    for (const Receptor& receptor : receptors) {
        // The file holds distance before height, so the two fields change places here.
        lines << receptor.height + "  " + receptor.distance;
    }
    // The zeros must come even after an empty list, since the "Y" to the first question has opened
    // it.
    lines << "      0.0       0.0" << "Y";
    return true;
}

bool AnswerBuilder::hasBuilding() const
{
    // Tests for text, not for size: a building with a dimension of 0 is still answered "Y" with
    // its dimensions, while cavity() also requires them to be above 0.
    return (v.isChecked("rbbuild") || v.isChecked("rbschulman")) && !v.formValue("edbht").isEmpty()
           && !v.formValue("edbwid").isEmpty() && !v.formValue("edblen").isEmpty();
}

// The Schulman-Scire cavity of a building with all three dimensions asks whether to print
// every wind speed, then the stack's position along the longer and the shorter side.
void AnswerBuilder::cavity()
{
    const auto isPositive = [this](const char* key) {
        const std::optional<float> value = fortranNumber(v.formValue(key));
        return value && *value > 0;
    };
    if (v.isChecked("rbschulman") && hasBuilding() && isPositive("edbht") && isPositive("edbwid")
        && isPositive("edblen")) {
        // An answer written when the question is not asked would be taken for the next question,
        // so the condition has to match SCREEN3's own.
        lines << "N" << v.formValue("edstl") << v.formValue("edstw");
    }
}

// Asked of rural point and flare sources released at 10 m or higher.
void AnswerBuilder::fumigation(std::optional<float> releaseHeight)
{
    // A height that cannot be read counts as no question. At 9.9 m nothing is written; at exactly
    // 10 m an answer is.
    if (v.isChecked("rburban") || !releaseHeight || *releaseHeight < 10) {
        return;
    }
    if (!v.isChecked("rbfumigation")) {
        lines << "N";
        return;
    }
    lines << "Y";
    // The shoreline question comes only after a "Y" to fumigation, so rbsfumigation has no effect
    // on its own.
    if (v.isChecked("rbsfumigation")) {
        lines << "Y" << v.formValue("edshordist");
    } else {
        lines << "N";
    }
}

bool AnswerBuilder::pointOrFlare(bool isPoint)
{
    // The calls from here on follow SCREEN3's dialogue for stacks: source, building, complex
    // terrain, simple terrain, meteorology, distances, cavity, fumigation. Moving one would give
    // its lines to other questions.
    lines << sourceLine(isPoint ? "P" : "F");
    if (isPoint) {
        addSource({"memiss", "ht", "stdia", "stvel", "sttemp"}, "   293");
    } else {
        addSource({"memiss", "ht", "heat"});
    }
    yesNo(hasBuilding());
    if (hasBuilding()) {
        // Width goes before length here, although kFormKeys lists edblen first.
        lines << v.formValue("edbht") << v.formValue("edbwid") << v.formValue("edblen");
    }
    if (!complexTerrain()) {
        return false;
    }
    // Asked even when complex terrain was answered, and its answer decides the form of the lines
    // that automated() and discrete() write.
    yesNo(isSimple());
    meteorology();
    automated();
    if (!discrete()) {
        return false;
    }
    cavity();
    // A flare is released above its stack by its flame: SCREEN3's effective height, in
    // single precision as SCREEN3 works it out.
    std::optional<float> releaseHeight = fortranNumber(v.sourceValue("ht"));
    const std::optional<float> heat = fortranNumber(v.sourceValue("heat"));
    if (!isPoint && releaseHeight && heat) {
        // A 9 m stack with a heat release of 1000000 cal/s: 1000000 to the power 0.478 is about
        // 738, times 0.00456 about 3.4, so the flare counts as released at 12.4 m and passes the
        // 10 m limit.
        releaseHeight = *releaseHeight + 4.56e-3f * std::pow(*heat, 0.478f);
    } else if (!isPoint) {
        // A flare whose height or heat is no number has no release height, and fumigation() then
        // writes nothing.
        releaseHeight.reset();
    }
    fumigation(releaseHeight);
    return true;
}

bool AnswerBuilder::area()
{
    // Areas have no building, complex terrain or fumigation questions, and the simple terrain
    // question is missing too, in step with isSimple() being false for them.
    lines << sourceLine("A");
    addSource({"aemiss", "ht", "xlen", "ylen"});
    // No direction: SCREEN3 searches all of them.
    const QString angle = v.sourceValue("angle");
    // "Y" asks for the search over all directions and stands alone; "N" must be followed by the
    // angle.
    yesNo(angle.isEmpty());
    if (!angle.isEmpty()) {
        lines << angle;
    }
    meteorology();
    automated();
    return discrete();
}

bool AnswerBuilder::volume()
{
    lines << sourceLine("V");
    addSource({"memiss", "ht", "syinit", "szinit"});
    // Volume sources are asked about simple terrain but, unlike stacks, not about buildings,
    // complex terrain, cavity or fumigation.
    yesNo(isSimple());
    meteorology();
    automated();
    return discrete();
}

// The lines of a list file when it exists and holds more than its header.
QStringList receptorBlock(const QString& folder, const QString& file, const QString& heading)
{
    QStringList lines;
    const QString path = QDir(folder).filePath(file);
    // A list with nothing but its titles counts as absent, so the saved state gets no heading for
    // it either.
    if (!QFileInfo(path).isFile() || !readTextLines(path, lines) || lines.size() < 2) {
        return {};
    }
    return QStringList{heading} + lines;
}

QString valueAfterKey(const QString& line, const QString& key)
{
    // Skips the key and its "=": "edwind=2.5" gives "2.5". The key itself is not compared, and a
    // later "=" stays part of the value.
    return line.mid(key.size() + 1);
}

QString distanceLine(double distance)
{
    // Built distances get the height 0.
    return FormatFloat(distance, 'f', 6, 0) + ",0";
}

std::optional<double> distanceColumns(const QString& line)
{
    // SCREEN3's table is read by column, not by blanks: the distance fills the first 10 characters
    // and the concentration the 11 after them.
    return readNumber(line.left(10));
}

std::optional<double> concentrationColumns(const QString& line)
{
    return readNumber(line.mid(10, 11));
}

} // namespace

QString& ScreenValues::formValue(const QString& key)
{
    return form[std::size_t(indexOf(kFormKeys, key))];
}

const QString& ScreenValues::formValue(const QString& key) const
{
    return form[std::size_t(indexOf(kFormKeys, key))];
}

// Gives access to the stored text itself: storeSourceRows assigns through this reference.
QString& ScreenValues::sourceValue(const QString& key)
{
    return source[std::size_t(indexOf(kSourceKeys, key))];
}

const QString& ScreenValues::sourceValue(const QString& key) const
{
    return source[std::size_t(indexOf(kSourceKeys, key))];
}

QString screenValueKey(const QString& key)
{
    return "screen3." + key;
}

QString screenValueRefusal(const QString& key, const QString& text)
{
    // An empty result means that the text is accepted.
    return ruledInput(screenValueKey(key), text).error;
}

QString windSpeedRefusal(const QString& stability, const QString& wind)
{
    // Indexed by stability class less one. Class 2 allows up to 5 m/s, so a wind of 6 is refused;
    // class 4 allows 20, and the limit itself is accepted.
    static constexpr double kMostWind[] = {3, 5, 10, 20, 5, 4};
    bool isClass = false;
    bool isNumber = false;
    const int stabilityClass = stability.trimmed().toInt(&isClass);
    const double speed = wind.trimmed().toDouble(&isNumber);
    // A missing or unreadable value is no refusal here: this rule judges the pair, while
    // screenValueRefusal judges each text alone.
    if (!isClass || !isNumber || stabilityClass < 1 || stabilityClass > 6) {
        return {};
    }
    const double most = kMostWind[stabilityClass - 1];
    if (speed <= most) {
        return {};
    }
    return "'" + wind.trimmed() + "' is above " + QString::number(most) + ", the most SCREEN3 takes with stability "
        + QString::number(stabilityClass);
}

QString screenOwner(const QString& runId)
{
    const QString run = runId.trimmed();
    // Without a run ID the job is named after its answer file, so messages still have something to
    // point to.
    return run.isEmpty() ? QString("job screen.inp") : "run " + run;
}

QString screenPlace(const ScreenValues& values, const QString& name)
{
    return "Screen Model, " + name + " (" + screenOwner(values.formValue("edrunid")) + ")";
}

QString ScreenValuesProblem(const ScreenValues& values)
{
    // Stops at the first problem. Control characters are looked for before the field's rule, as a
    // line break in a value would split one answer into two.
    for (const NamedKey& field : kTextFields) {
        const QString& text = values.formValue(field.key);
        if (hasControlCharacter(text)) {
            return controlCharacterMessage(screenPlace(values, field.name));
        }
        if (const QString refusal = screenValueRefusal(field.key, text); !refusal.isEmpty()) {
            return screenPlace(values, field.name) + ": " + refusal;
        }
    }
    // The wind limit matters only when the form gives the meteorology; otherwise these two fields
    // are not sent.
    if (values.isChecked("rbspecmet")) {
        const QString refusal = windSpeedRefusal(values.formValue("cbstab"), values.formValue("edwind"));
        if (!refusal.isEmpty()) {
            return screenPlace(values, "Wind Speed (m/s)") + ": " + refusal;
        }
    }
    // Goes through the rows of all the source types, not just the chosen one, because values of
    // the others are kept and saved too. Shared keys such as "ht" are simply checked again.
    for (const QString& type : fieldRule(screenValueKey("csourcetype")).choices) {
        for (const SourceRow& row : sourceRowsOf(type)) {
            if (row.key.isEmpty()) {
                // The volume flow row has no key, so there is no stored value to look up.
                continue;
            }
            const QString& text = values.sourceValue(row.key);
            const QString name = "Source Detail, " + row.caption.trimmed();
            if (hasControlCharacter(text)) {
                return controlCharacterMessage(screenPlace(values, name));
            }
            if (const QString refusal = screenValueRefusal(row.key, text); !refusal.isEmpty()) {
                return screenPlace(values, name) + ": " + refusal;
            }
        }
    }
    return {};
}

QString receptorCellRefusal(int column, const QString& text)
{
    // Only the first two columns reach SCREEN3; further columns are free text apart from control
    // characters.
    if (column > 1) {
        return {};
    }
    return ruledInput(screenValueKey(column == 0 ? "distance" : "height"), text).error;
}

QString receptorListProblem(const QVector<QStringList>& rows, const std::function<QString(const QString&)>& place)
{
    // Without a place function the bare row name is used in the message.
    const auto at = [&place](const QString& what) { return place ? place(what) : what; };
    // Rows are counted from the first below the titles, as the grid numbers them.
    qsizetype emptyRow = -1;
    // The first row holds the titles: it is checked for control characters and then skipped.
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QString name = row == 0 ? QString("the title row") : "row " + QString::number(row);
        for (const QString& cell : rows[row]) {
            if (hasControlCharacter(cell)) {
                return controlCharacterMessage(at(name));
            }
        }
        if (row == 0) {
            continue;
        }
        for (int column = 0; column < 2; ++column) {
            // value() gives an empty text for a row shorter than two cells, so short rows need no
            // check of their own.
            const QString refusal = receptorCellRefusal(column, rows[row].value(column));
            if (!refusal.isEmpty()) {
                return at(rows[0].value(column).trimmed() + " of " + name) + ": " + refusal;
            }
        }
        const bool hasDistance = !rows[row].value(0).trimmed().isEmpty();
        const bool hasHeight = !rows[row].value(1).trimmed().isEmpty();
        if (hasDistance != hasHeight) {
            return at(name) + (hasDistance ? ": has a distance and no height" : ": has a height and no distance")
                + ": SCREEN3 would take the empty one as 0.";
        }
        if (!hasDistance) {
            // Keeps the first empty row. With rows 2 and 3 empty and row 4 filled, the message
            // says that row 4 follows the empty row 2; empty rows at the end are accepted.
            emptyRow = emptyRow < 0 ? row : emptyRow;
        } else if (emptyRow > 0) {
            return at(name) + ": follows the empty row " + QString::number(emptyRow)
                + ": the list is read up to its first empty row.";
        }
    }
    return {};
}

QString screenFolder(const QString& projectDir, const QString& settingsDir)
{
    // Without a project the runs go to a folder of their own below the settings.
    return projectDir.isEmpty() ? QDir(settingsDir).filePath("screen3")
                                : QDir(projectDir).filePath("runs");
}

void SplitList(const QString& text, int start, QStringList& list, int limit)
{
    // start counts from 1. Fields are added to what the list already holds, and text beyond the
    // limit is dropped: "100,5,x" with limit 2 adds "100" and "5".
    QString rest = text.mid(start - 1);
    for (int fields = 0; fields < limit; ++fields) {
        const qsizetype comma = rest.indexOf(',');
        if (comma < 0) {
            list << rest;
            return;
        }
        list << rest.left(comma);
        rest = rest.mid(comma + 1);
        // A last comma adds no empty field, but an empty field between two commas is kept: "a,,b"
        // gives three fields.
        if (rest.isEmpty()) {
            return;
        }
    }
}

AnswerLines ScreenInputLines(const ScreenValues& values, const QString& folder)
{
    return AnswerBuilder(values, folder).build();
}

QString WriteScreenInput(const ScreenValues& values, const QString& folder)
{
    const QString path = QDir(folder).filePath("screen.inp");
    // An answer file of answers refused must not stand for them.
    if (const WriteResult removed = removeFile(path); !removed.ok) {
        return removed.error;
    }
    const AnswerLines answers = ScreenInputLines(values, folder);
    if (!answers.message.isEmpty()) {
        return answers.message;
    }
    // One answer a line, LF line ends, as SCREEN3 on Linux reads its standard input.
    const WriteResult written = writeTextFile(path, answers.lines, LineEnd::Lf);
    return written.ok ? QString() : written.error;
}

DistanceLines automatedDistanceLines(const QString& startText, const QString& endText)
{
    const std::optional<double> start = readNumber(startText);
    const std::optional<double> end = readNumber(endText);
    if (!start || !end) {
        // When both texts are bad, the start is the one named.
        const QString bad = start ? endText : startText;
        return {{}, "'" + bad + "' is not a valid floating point value"};
    }
    // First entry above the start, last entry not above the end: a start on an entry is not
    // written twice, and ends below 100 or from 50000 on still find their place.
    const auto first = std::upper_bound(kAutomatedDistances.begin(), kAutomatedDistances.end(), *start);
    // From 250 to 1050: first is 300 and last is 1100, so the loop writes 300 to 1000, and 1050 is
    // added below because it lies above the entry 1000.
    const auto last = std::upper_bound(kAutomatedDistances.begin(), kAutomatedDistances.end(), *end);
    QStringList lines{kReceptorHeader, distanceLine(*start)};
    // Compared with "<", not "!=": a start above the end puts first behind last, and the loop must
    // then not run.
    for (auto entry = first; entry < last; ++entry) {
        lines << distanceLine(*entry);
    }
    // The first test also protects the second, since last - 1 does not exist when last is the
    // beginning. From 50 to 80 gives just these two distances.
    if (last == kAutomatedDistances.begin() || *end > *(last - 1)) {
        lines << distanceLine(*end);
    }
    return {lines, {}};
}

bool isBuiltDistanceList(const QStringList& lines)
{
    if (lines.size() < 2) {
        return false;
    }
    const auto distance = [](const QString& line) { return line.section(',', 0, 0); };
    // Builds the list again from its own first and last distance and compares the lines, so one
    // changed height or distance makes it a list of the user's. Distances that are no numbers give
    // no lines, which cannot equal the list.
    return automatedDistanceLines(distance(lines[1]), distance(lines.last())).lines == lines;
}

QString receptorListName(const QString& editText)
{
    const QString name = QFileInfo(editText).fileName();
    // Drops the folder and the last four characters, so "lists/site.txt" gives "site.csv". The
    // lower bound of 0 is needed because left() returns the whole text for a negative length.
    return name.left(std::max<qsizetype>(0, name.size() - 4)) + ".csv";
}

namespace {

QByteArray textBytes(const QStringList& lines, const QByteArray& lineEnd)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        // The last line gets its line end too, and the comparisons below work on bytes, where that
        // counts.
        bytes += line.toLatin1() + lineEnd;
    }
    return bytes;
}

} // namespace

QByteArray screenInputBytes(const QStringList& lines)
{
    // LF, the same line end with which WriteScreenInput writes screen.inp.
    return textBytes(lines, "\n");
}

QByteArray savedStateBytes(const ScreenValues& values, const QString& folder)
{
    return textBytes(SavedStateLines(values, folder), "\r\n");
}

QByteArray screenFileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file looks the same as an empty one; callers that need the
    // difference test isFile() first.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList otherJobsRunFiles(const QString& folder, const ScreenJobMarks& job, const QByteArray& answersNow)
{
    const QString answerFile = QDir(folder).filePath("screen.inp");
    if (QFileInfo(answerFile).isFile()) {
        const QByteArray answers = screenFileBytes(answerFile);
        // Answers that match the job's mark or the present form show that the run files are this
        // job's own. An empty mark must not count, or it would match an answer file that is empty
        // or cannot be read.
        if ((!job.answers.isEmpty() && answers == job.answers) || answers == answersNow) {
            return {};
        }
    }
    QStringList present;
    // Without a matching answer file, output files found alone are reported as well. They are
    // searched ignoring case, so the path returned is the one found on disk.
    for (const QString& name : {QString("screen.inp"), QString("SCREEN.OUT"), QString("SCREEN.DAT")}) {
        const QString path = findFileIgnoringCase(QDir(folder).filePath(name));
        if (QFileInfo(path).isFile()) {
            present << path;
        }
    }
    return present;
}

bool holdsOtherJobsSetUp(const QString& folder, const ScreenJobMarks& job)
{
    const QString path = QDir(folder).filePath(kStateFile);
    return QFileInfo(path).isFile() && screenFileBytes(path) != job.setUp;
}

bool isUnsavedJob(const QString& folder, const ScreenJobMarks& job, const QByteArray& setUpNow)
{
    // Unsaved means different from both the untouched form and the file on disk, so a form that
    // was never changed raises no question even when no state file exists.
    return setUpNow != job.untouched && setUpNow != screenFileBytes(QDir(folder).filePath(kStateFile));
}

QString savedSetUpRunId(const QString& folder)
{
    QStringList lines;
    if (!readForeignTextLines(QDir(folder).filePath(kStateFile), lines) || lines.isEmpty()
        || !lines.first().startsWith(kFormKeys[0] + "=")) {
        return {};
    }
    return valueAfterKey(lines.first(), kFormKeys[0]).trimmed();
}

QStringList SavedStateLines(const ScreenValues& values, const QString& folder)
{
    QStringList lines;
    for (int i = 0; i < kFormValueCount; ++i) {
        // readSavedState relies on this layout: form lines, heading and source lines come first,
        // without gaps, and the optional blocks after them. A line break inside a value would
        // shift all that follows.
        lines << kFormKeys[std::size_t(i)] + "=" + values.form[std::size_t(i)];
    }
    lines << kSourceHeading;
    for (int i = 0; i < kSourceValueCount; ++i) {
        lines << kSourceKeys[std::size_t(i)] + "=" + values.source[std::size_t(i)];
    }
    if (values.isChecked("rbdiscrete")) {
        lines << receptorBlock(folder, kDiscreteFile, kDiscreteHeading);
    }
    if (values.isChecked("rbsimple") || values.isChecked("rbcmplx")) {
        lines << receptorBlock(folder, kTerrainFile, kTerrainHeading);
    }
    return lines;
}

StateOpening readSavedState(const QString& folder, const ScreenValues& shown)
{
    QStringList lines;
    const QString path = QDir(folder).filePath(kStateFile);
    if (!QFileInfo(path).isFile()) {
        // With no file the form keeps what it shows.
        return {false, "Could not find saved file", shown, {}};
    }
    StateOpening opening{true, {}, shown, {}};
    ScreenValues& values = opening.values;
    // Only the form values are cleared. After an unreadable or incomplete file they come back
    // empty, while the source values stay as shown.
    values.form = {};
    if (!readForeignTextLines(path, lines)) {
        opening.message = path + " could not be read.";
        return opening;
    }
    if (lines.size() < kStateLines) {
        opening.message = "Incomplete File";
        return opening;
    }
    for (int i = 0; i < kFormValueCount; ++i) {
        values.form[std::size_t(i)] = valueAfterKey(lines[i], kFormKeys[std::size_t(i)]);
    }
    // Without the heading in its place the source values are left as they were shown, as the lines
    // after it could not be matched to keys.
    if (lines[kFormValueCount] == kSourceHeading) {
        for (int i = 0; i < kSourceValueCount; ++i) {
            values.source[std::size_t(i)] =
                valueAfterKey(lines[kFormValueCount + 1 + i], kSourceKeys[std::size_t(i)]);
        }
    }
    // The discrete block ends where the terrain block begins; an empty block leaves its file.
    qsizetype next = kStateLines;
    // value() gives an empty text past the end, so a file without blocks passes both tests below.
    if (lines.value(next) == kDiscreteHeading) {
        const qsizetype terrain = lines.indexOf(kTerrainHeading, next + 1);
        const qsizetype end = terrain < 0 ? lines.size() : terrain;
        if (values.isChecked("rbdiscrete") && end > next + 1) {
            opening.lists.append({kDiscreteFile, lines.mid(next + 1, end - next - 1)});
        }
        // Moves on even when the block is not used, so that the terrain heading is still found.
        next = end;
    }
    if (lines.value(next) == kTerrainHeading && lines.size() > next + 1
        && (values.isChecked("rbsimple") || values.isChecked("rbcmplx"))) {
        opening.lists.append({kTerrainFile, lines.mid(next + 1)});
    }
    return opening;
}

namespace {

// Whether the list's file holds its lines already, as the answers and Save read them.
bool holdsListLines(const QString& folder, const ReceptorListLines& list)
{
    QStringList lines;
    return readTextLines(QDir(folder).filePath(list.file), lines) && lines == list.lines;
}

} // namespace

QStringList listsOpenWritesOver(const QString& folder, const StateOpening& opening)
{
    QStringList paths;
    for (const ReceptorListLines& list : opening.lists) {
        const QString path = QDir(folder).filePath(list.file);
        // Lists already on disk with the same lines are left out, so the caller hears only of
        // files whose content would be lost. Nothing is written here.
        if (QFileInfo::exists(path) && !holdsListLines(folder, list)) {
            paths << path;
        }
    }
    return paths;
}

QString writeOpenedLists(const QString& folder, const StateOpening& opening)
{
    for (const ReceptorListLines& list : opening.lists) {
        if (holdsListLines(folder, list)) {
            continue;
        }
        const WriteResult written = writeTextFile(QDir(folder).filePath(list.file), list.lines, LineEnd::CrLf);
        if (!written.ok) {
            // Stops at the first failure; a list written before it stays written.
            return written.error;
        }
    }
    return {};
}

QVector<SourceRow> sourceRowsOf(const QString& sourceType)
{
    // The order of the rows is that of the cells given to storeSourceRows, and the captions also
    // appear in messages. An unknown type has no rows.
    const SourceRow emission{"Emission Rate (g/s)", "memiss"};
    const SourceRow height{"Height (m)", "ht"};
    if (sourceType == "POINT") {
        // The volume flow must stay sixth, since storeSourceRows reads it as cell 5. Its empty key
        // marks a row that is not stored.
        return {emission, height, {"Diameter (m)", "stdia"}, {"Temperature (K)", "sttemp"},
                {" Velocity(m/s)", "stvel"}, {"Volume Flow (m3/s)", ""}};
    }
    if (sourceType == "FLARE") {
        return {emission, height, {"Heat Release (cal/s)", "heat"}};
    }
    if (sourceType == "AREA") {
        return {{"Emission Rate (g/s)", "aemiss"}, height, {"Length (m)", "xlen"},
                {"Width (m)", "ylen"}, {"Direction (rel to length)", "angle"}};
    }
    if (sourceType == "VOLUME") {
        return {emission, height, {"Initial Width (m)", "syinit"}, {"Initial Depth (m)", "szinit"}};
    }
    return {};
}

QString storeSourceRows(const QString& sourceType, const QStringList& cells, ScreenValues& values)
{
    const QVector<SourceRow> rows = sourceRowsOf(sourceType);
    const auto place = [&values](const QString& caption) {
        return screenPlace(values, "Source Detail, " + caption.trimmed());
    };
    // All rows are checked in a pass of their own before the first is stored, so a refused cell
    // leaves the values as they were.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (hasControlCharacter(cells.value(i))) {
            return controlCharacterMessage(place(rows[i].caption));
        }
        // The volume flow is a number too, though no value keeps it.
        const QString key = rows[i].key.isEmpty() ? QString("flow") : rows[i].key;
        if (const QString refusal = screenValueRefusal(key, cells.value(i)); !refusal.isEmpty()) {
            return place(rows[i].caption) + ": " + refusal;
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].key.isEmpty()) {
            values.sourceValue(rows[i].key) = cells.value(i);
        }
    }
    const QString flow = cells.value(5);
    // A typed velocity takes precedence. Since the velocity cell was stored just above, an empty
    // cell clears an earlier result and the velocity is worked out anew.
    if (sourceType != "POINT" || !values.sourceValue("stvel").isEmpty() || flow.isEmpty()) {
        return {};
    }
    const std::optional<double> volumeFlow = readNumber(flow);
    const std::optional<double> diameter = readNumber(values.sourceValue("stdia"));
    if (!volumeFlow || !diameter) {
        return place(volumeFlow ? "Diameter (m)" : "Volume Flow (m3/s)") + ": '"
            + (volumeFlow ? values.sourceValue("stdia") : flow) + "' is not a number";
    }
    // Flow divided by the stack's cross-section: 10 m3/s through a diameter of 2 m is 10 /
    // 3.141592 / 4 * 4, about 3.18 m/s.
    const double velocity = (*volumeFlow / 3.141592) / (*diameter * *diameter) * 4;
    // A diameter of 0 gives infinity or no number at all, and a tiny one can overflow; both are
    // caught after the division.
    if (*diameter == 0 || !std::isfinite(velocity)) {
        return place("Diameter (m)") + ": must be greater than 0 to work out the velocity from the volume flow";
    }
    values.sourceValue("stvel") = FormatFloat(velocity, 'f', 12, 1);
    return {};
}

QString screenProgramPath(const QString& programDir)
{
    const QFileInfo own(QDir(programDir).filePath("screen3"));
    // A copy in the program's own folder comes before one on the search path. It must be
    // executable, or the search goes on; the result is empty when none is found.
    if (own.isFile() && own.isExecutable()) {
        return own.absoluteFilePath();
    }
    return QStandardPaths::findExecutable("screen3");
}

QString screenOutputPath(const QString& folder)
{
    // The case of the file's name can differ between builds of SCREEN3, so it is not relied on.
    return findFileIgnoringCase(QDir(folder).filePath("SCREEN.OUT"));
}

QString ScreenRunReport(const ProgramResult& result, const ProgramVerdict& verdict)
{
    QStringList report;
    switch (result.end) {
    // The two launch failures return at once, as a program that did not start has no fatal lines
    // to add.
    case ProgramEnd::Missing:
        return programNotFoundMessage("SCREEN3", QFileInfo(result.programPath).path(), {"screen3"})
            + " Error launching Screen3!";
    case ProgramEnd::LaunchFailed:
        return result.errorText + " Error launching Screen3!";
    case ProgramEnd::Terminated:
        report << "Screen3 returned error code: 259 (run stopped after 10 seconds)";
        break;
    case ProgramEnd::Exited:
    case ProgramEnd::Crashed:
        // The verdict decides before the exit code is looked at, since code 0 alone does not prove
        // success.
        if (verdict.isSuccess) {
            return "Screen3 completed execution";
        }
        if (result.code != 0) {
            // Shown as an unsigned number: a code of -1 reads 4294967295.
            report << "Screen3 returned error code: " + QString::number(quint32(result.code));
        } else {
            // SCREEN3 ends with code 0 after it stopped on a set-up it cannot work with.
            report << "Screen3 did not complete successfully." << verdict.reason;
        }
        break;
    }
    return (report + verdict.fatalLines).join('\n');
}

PlotReading readScreenPlot(const QStringList& lines, const QString& startDistanceText)
{
    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i) {
        const qsizetype dist = lines[i].indexOf("DIST");
        // "DIST" must begin within the first seven characters and "CONC" be on the same line,
        // which tells the table's header from other lines with these words.
        if (dist >= 0 && dist < 7 && lines[i].contains("CONC")) {
            header = i;
        }
    }
    if (header < 0) {
        // No table is not an error here: the reading comes back with neither plot nor message.
        return {};
    }
    ScreenPlot plot;
    // Both parts may be missing: value() and mid() give empty text for a short file or line. A
    // header was found, so first() exists.
    plot.title = lines.value(5) + QString(8, ' ') + lines.first().mid(67);
    qsizetype maximumLine = 0;
    while (maximumLine < lines.size() && !lines[maximumLine].contains("MAXIMUM")) {
        ++maximumLine;
    }
    // The values stand on the line below the first one with "MAXIMUM". Without such a line, or
    // with nothing after it, the plot has no maximum.
    if (maximumLine >= 1 && maximumLine + 1 < lines.size()) {
        const QString& row = lines[maximumLine + 1];
        const std::optional<double> distance = distanceColumns(row);
        const std::optional<double> concentration = concentrationColumns(row);
        if (!distance || !concentration) {
            return {{}, "Cannot read screen.out: " + row};
        }
        plot.maximum = QPointF(*distance, *concentration);
    }
    const double maximumDistance = plot.maximum ? plot.maximum->x() : 0;
    const std::optional<double> start = readNumber(startDistanceText);
    double lastDrawn = 0;
    // The values begin three lines below the header.
    for (qsizetype i = header + 3; i < lines.size(); ++i) {
        // The table ends at its first empty line; SCREEN3 may write it as a lone blank.
        if (lines[i].left(10).trimmed().isEmpty()) {
            break;
        }
        const std::optional<double> distance = distanceColumns(lines[i]);
        const std::optional<double> concentration = concentrationColumns(lines[i]);
        if (!distance || !concentration) {
            // One unreadable row refuses the whole plot, so that a curve with gaps is not drawn.
            return {{}, "Cannot read screen.out: " + lines[i]};
        }
        // Zero concentrations nearer than the start distance are not drawn; if the start is no
        // number, they all are.
        if (*concentration == 0 && start && *start > *distance) {
            continue;
        }
        // Puts the maximum into the curve between its neighbours: with rows at 100 and 200 and the
        // maximum at 150, it comes before 200. A maximum on a table distance is not drawn twice,
        // as both comparisons are strict. With no maximum the distance is 0, which lastDrawn is
        // not below, so the empty value is not read.
        if (lastDrawn < maximumDistance && maximumDistance < *distance) {
            plot.points << *plot.maximum;
        }
        lastDrawn = *distance;
        plot.points << QPointF(*distance, *concentration);
    }
    return {plot, {}};
}

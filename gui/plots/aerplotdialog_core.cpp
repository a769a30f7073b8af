/*
 * Holds the AERPLOT job apart from its window: the control file's keys, the conversion between
 * settings and form values, the plot file's header and value range, and the start of the program.
 * One table, keys(), drives both reading and writing, so a key added there is handled in both
 * directions. ControlsToSpec and SpecToControls link the settings to the form; texts are checked
 * only on the way into the settings, and the first one refused ends the transfer. For a run,
 * PrepareRun has to come before RunAerplot, because it puts the control file and its copy into the
 * folder the program starts in.
 */
#include "aerplotdialog_core.h"

#include "buildings/receptorfile.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "projectdb/fieldrules.h"
#include "projectdb/textfields.h"
#include "runs/modelprograms.h"
#include "runs/programrun.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

// The two lines repairHeader puts above the data. Both begin with an asterisk, which its search
// for the first data line skips, and the underline holds the run of underscores by which a
// repaired file is found again. The third column, AVERAGE CONC, is the one rowValue reads.
const QString kPlotHeader = "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE     GRP      NUM HRS   NET ID";
const QString kPlotUnderline = "* ____________  ____________  ____________   ______   ______   ______  ______  ________  ________  ________";

namespace {

// One key of the control file and the field that carries it.
struct Key
{
    const char* name;
    // One of the three member pointers is set and the others stay null; valueText and readValue
    // find the type of the key by testing them in this order.
    QString AerplotSettings::*text = nullptr;
    int AerplotSettings::*integer = nullptr;
    float AerplotSettings::*real = nullptr;
    int width = 0; // float format "%<width>.<precision>f"
    int precision = 0;
};

Key textKey(const char* name, QString AerplotSettings::*field)
{
    return {name, field};
}

Key intKey(const char* name, int AerplotSettings::*field)
{
    return {name, nullptr, field};
}

// Width and precision shape the written text and play no part in reading: easting, with 10 and 2,
// is written as %10.2f.
Key floatKey(const char* name, float AerplotSettings::*field, int width, int precision)
{
    return {name, nullptr, nullptr, field, width, precision};
}

// Lines 2 to 36 of the file, in the order written.
const std::vector<Key>& keys()
{
    // Built on the first call and shared afterwards. A new key whose name begins with that of
    // another key, as originLatitude does with origin, also needs an exception in lineHasKey.
    static const std::vector<Key> kKeys = {
        textKey("PlotFileName", &AerplotSettings::PlotFileName),
        textKey("SourceDisplayInputFileName", &AerplotSettings::SourceDisplayInputFileName),
        textKey("OutputFileNameBase", &AerplotSettings::OutputFileNameBase),
        textKey("NameDisplayedInGoogleEarth", &AerplotSettings::NameDisplayedInGoogleEarth),
        textKey("origin", &AerplotSettings::origin),
        intKey("utmZone", &AerplotSettings::utmZone),
        textKey("inNorthernHemisphere", &AerplotSettings::inNorthernHemisphere),
        floatKey("easting", &AerplotSettings::easting, 10, 2),
        floatKey("northing", &AerplotSettings::northing, 10, 2),
        floatKey("originLatitude", &AerplotSettings::originLatitude, 6, 2),
        floatKey("originLongitude", &AerplotSettings::originLongitude, 6, 2),
        textKey("altitudeChoice", &AerplotSettings::altitudeChoice),
        floatKey("altitude", &AerplotSettings::altitude, 6, 2),
        textKey("sDisableProgressMeter", &AerplotSettings::sDisableProgressMeter),
        textKey("sDisableEarthBrowser", &AerplotSettings::sDisableEarthBrowser),
        floatKey("IconScale", &AerplotSettings::IconScale, 5, 2),
        textKey("sIconSetChoice", &AerplotSettings::sIconSetChoice),
        textKey("binningChoice", &AerplotSettings::binningChoice),
        floatKey("minbin", &AerplotSettings::minbin, 10, 5),
        floatKey("maxbin", &AerplotSettings::maxbin, 10, 5),
        textKey("customBinningElevenLevels", &AerplotSettings::customBinningElevenLevels),
        textKey("contourLegendTitleHTML", &AerplotSettings::contourLegendTitleHTML),
        intKey("numberOfGridCols", &AerplotSettings::numberOfGridCols),
        intKey("numberOfGridRows", &AerplotSettings::numberOfGridRows),
        intKey("numberOfTimesToSmoothContourSurface", &AerplotSettings::numberOfTimesToSmoothContourSurface),
        textKey("makeContours", &AerplotSettings::makeContours),
        intKey("contourExtension", &AerplotSettings::contourExtension),
        textKey("makeGradients", &AerplotSettings::makeGradients),
        intKey("gradientExtension", &AerplotSettings::gradientExtension),
        textKey("gradientBinningChoice", &AerplotSettings::gradientBinningChoice),
        floatKey("gradientMinBin", &AerplotSettings::gradientMinBin, 10, 5),
        floatKey("gradientMaxBin", &AerplotSettings::gradientMaxBin, 10, 5),
        textKey("customGradBinElevenLevels", &AerplotSettings::customGradBinElevenLevels),
        textKey("gradientLegendTitleHTML", &AerplotSettings::gradientLegendTitleHTML),
        textKey("provideEvenlySpacedInterpolatedGrid", &AerplotSettings::provideEvenlySpacedInterpolatedGrid),
    };
    return kKeys;
}

QString valueText(const Key& key, const AerplotSettings& spec)
{
    if (key.text != nullptr) {
        return spec.*key.text;
    }
    if (key.integer != nullptr) {
        return QString::number(spec.*key.integer);
    }
    // No test is needed here: a key that is neither text nor integer comes from floatKey and has
    // real set.
    return FormatFloat(spec.*key.real, 'f', key.width, key.precision);
}

// Whether a line carries the key: an exact-case prefix, except that "originL..." lines are
// not the origin and "altitudeChoice" lines not the altitude.
bool lineHasKey(const QString& line, const QString& key)
{
    // The prefix alone settles the other keys, since none of them begins another. Without the
    // exceptions the line "originLatitude = 40.00" would also count as origin, and readValue would
    // store "titude = 40.00" there.
    if (!line.startsWith(key)) {
        return false;
    }
    if (key == "origin") {
        // The one prefix originL covers both originLatitude and originLongitude.
        return !line.startsWith("originL");
    }
    if (key == "altitude") {
        return !line.startsWith("altitudeChoice");
    }
    return true;
}

// A number that does not read is stored as 0 by ValueAsInt or ValueAsFloat, so one bad line does
// not stop the rest of the file from loading.
void readValue(const Key& key, const QString& value, AerplotSettings& spec)
{
    if (key.text != nullptr) {
        spec.*key.text = TrimControls(value);
    } else if (key.integer != nullptr) {
        spec.*key.integer = ValueAsInt(value);
    } else {
        spec.*key.real = ValueAsFloat(value);
    }
}

// The text is read as a double and then narrowed, so a setting keeps the precision of a float,
// about seven digits.
std::optional<float> floatOf(const QString& text)
{
    const std::optional<double> value = readNumber(text);
    return value ? std::optional<float>(float(*value)) : std::nullopt;
}

// Takes whole numbers only: spaces around them are allowed, but "17.0" gives nothing, and neither
// does a number beyond the range of int.
std::optional<int> intOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Converts an edit's text: empty gives the fallback when there is one; a text that does not
// convert stops the transfer with the edit and its refusal.
class Conversion
{
public:
    // Keeps references to both arguments, so they have to outlive it. The failure is written only
    // when a text is refused.
    Conversion(const AerplotControls& controls, AerplotFailure& failure) : controls(controls), failure(failure) {}

    bool real(AerplotEdit edit, float& field, std::optional<float> whenEmpty = {})
    {
        return take(edit, field, whenEmpty, floatOf(controls.*edit));
    }

    bool integer(AerplotEdit edit, int& field, std::optional<int> whenEmpty = {})
    {
        return take(edit, field, whenEmpty, intOf(controls.*edit));
    }

private:
    template <typename T>
    bool take(AerplotEdit edit, T& field, std::optional<T> whenEmpty, std::optional<T> value)
    {
        const QString& text = controls.*edit;
        // The text is not trimmed for this test, so one made of spaces gets no fallback. An empty
        // utmZone becomes 17 this way, while an empty minbin has no fallback and is refused.
        if (text.isEmpty() && whenEmpty) {
            value = whenEmpty;
        }
        if (!value) {
            failure = {edit, aerplotNumberRefusal(edit, text)};
            return false;
        }
        // The field is touched only on success; a refused text leaves the earlier setting in
        // place.
        field = *value;
        return true;
    }

    const AerplotControls& controls;
    AerplotFailure& failure;
};

} // namespace

const std::vector<AerplotField>& aerplotFields()
{
    using C = AerplotControls;
    // Ties an edit to the key of its field rule. The dialog attaches the rules from this table and
    // aerplotKeyOf looks up the same entry when a text is refused, so both work with one rule.
    static const std::vector<AerplotField> kFields = {
        {&C::edplotfile, "aerplot.PlotFileName"},
        {&C::edsourceinputfile, "aerplot.SourceDisplayInputFileName"},
        {&C::edoutputfilename, "aerplot.OutputFileNameBase"},
        {&C::edgedisplay, "aerplot.NameDisplayedInGoogleEarth"},
        {&C::edutmzone, "aerplot.utmZone"},
        {&C::edeasting, "aerplot.easting"},
        {&C::ednorthing, "aerplot.northing"},
        {&C::edoriginlat, "aerplot.originLatitude"},
        {&C::edoriginlong, "aerplot.originLongitude"},
        {&C::edaltitude, "aerplot.altitude"},
        {&C::ediconscale, "aerplot.IconScale"},
        {&C::edminbin, "aerplot.minbin"},
        {&C::edmaxbin, "aerplot.maxbin"},
        {&C::edcustomlevels, "aerplot.customBinningElevenLevels"},
        {&C::edlegend, "aerplot.contourLegendTitleHTML"},
        {&C::edcols, "aerplot.numberOfGridCols"},
        {&C::edrows, "aerplot.numberOfGridRows"},
        {&C::edsmoothing, "aerplot.numberOfTimesToSmoothContourSurface"},
        {&C::edcontourextension, "aerplot.contourExtension"},
        {&C::edgradientextension, "aerplot.gradientExtension"},
        {&C::edgradientminbin, "aerplot.gradientMinBin"},
        {&C::edgradientmaxbin, "aerplot.gradientMaxBin"},
        {&C::edgradientcustomlevels, "aerplot.customGradBinElevenLevels"},
        {&C::edgradientlegend, "aerplot.gradientLegendTitleHTML"}};
    return kFields;
}

// Identifies the edit by its member pointer, so no widget is needed; an edit missing from the
// table gives an empty key.
QString aerplotKeyOf(AerplotEdit edit)
{
    for (const AerplotField& field : aerplotFields()) {
        if (field.edit == edit) {
            return field.key;
        }
    }
    return {};
}

// The message for a text that take could not use. An edit with a text rule has no number to refuse
// and gives an empty string.
QString aerplotNumberRefusal(AerplotEdit edit, const QString& text)
{
    const ColumnRule rule = fieldRule(aerplotKeyOf(edit));
    if (rule.kind == ColumnKind::Text) {
        return {};
    }
    // An emptied field is no value to the rule, and no number to AERPLOT either.
    if (text.trimmed().isEmpty()) {
        // With a floating point rule an empty text gives: '' is not a valid floating point value.
        return "'" + text + "' is not a valid " + (rule.kind == ColumnKind::Integer ? "integer" : "floating point")
            + " value";
    }
    return fieldInput(rule, text).error;
}

namespace {

// These spellings are also what SpecToControls compares with: only the exact word "True" ticks a
// box.
QString trueFalse(bool isOn)
{
    return isOn ? "True" : "False";
}

QString fixed(float value, int width, int precision)
{
    return FormatFloat(value, 'f', width, precision);
}

// UTM is looked at first and wins if both boxes are ticked; with neither, the origin in spec
// stays. The && chains stop at the first refused text, so failure names that one.
bool originToSpec(const AerplotControls& c, AerplotSettings& spec, Conversion& convert)
{
    if (c.cbUTM) {
        spec.origin = "UTM";
        if (!convert.integer(&AerplotControls::edutmzone, spec.utmZone, 17)) {
            return false;
        }
        spec.inNorthernHemisphere = trueFalse(c.cbNorthernHemisphere);
        // Latitude and longitude are converted for a UTM origin too, so a bad text there stops the
        // transfer. Empty ones become 0 and -84.
        return convert.real(&AerplotControls::edeasting, spec.easting, 0.0F)
            && convert.real(&AerplotControls::ednorthing, spec.northing, 0.0F)
            && convert.real(&AerplotControls::edoriginlat, spec.originLatitude, 0.0F)
            && convert.real(&AerplotControls::edoriginlong, spec.originLongitude, -84.0F);
    }
    if (c.cbLatLong) {
        spec.origin = "LL";
        // The UTM coordinates are zeroed without looking at their edits, so a bad easting text
        // cannot refuse a Lat/Long job. The zone is left as it was.
        spec.easting = 0;
        spec.northing = 0;
        return convert.real(&AerplotControls::edoriginlat, spec.originLatitude, 0.0F)
            && convert.real(&AerplotControls::edoriginlong, spec.originLongitude, -84.0F);
    }
    return true;
}

// Keeps one of the two ways filled: Linear clears the custom levels, and custom sets both bins to
// 0. With neither box ticked the earlier binning stays.
bool binningToSpec(const AerplotControls& c, AerplotSettings& spec, Conversion& convert)
{
    if (c.cblinearbinning) {
        spec.binningChoice = "Linear";
        // The range has no fallback, so an emptied minbin or maxbin is refused.
        if (!convert.real(&AerplotControls::edminbin, spec.minbin)
            || !convert.real(&AerplotControls::edmaxbin, spec.maxbin)) {
            return false;
        }
        spec.customBinningElevenLevels.clear();
    } else if (c.cbcustombinning) {
        spec.binningChoice = "custom";
        spec.customBinningElevenLevels = c.edcustomlevels;
        spec.minbin = 0;
        spec.maxbin = 0;
    }
    return true;
}

bool gradientToSpec(const AerplotControls& c, AerplotSettings& spec, Conversion& convert)
{
    if (c.cblineargradientbinning || c.cbloggradientbinning) {
        spec.gradientBinningChoice = c.cblineargradientbinning ? "Linear" : "Log";
        if (!convert.real(&AerplotControls::edgradientminbin, spec.gradientMinBin)
            || !convert.real(&AerplotControls::edgradientmaxbin, spec.gradientMaxBin)) {
            return false;
        }
        spec.customGradBinElevenLevels.clear();
    } else {
        // Unlike binningToSpec, this always sets a choice: whatever is neither Linear nor Log
        // becomes custom.
        spec.gradientBinningChoice = "custom";
        spec.customGradBinElevenLevels = c.edgradientcustomlevels;
    }
    return true;
}

// Fills the coordinate edits of the origin in use and leaves those of the other system as the
// caller passed them. Any other origin word changes nothing.
void originToControls(const AerplotSettings& spec, AerplotControls& c)
{
    if (spec.origin == "UTM") {
        c.cbUTM = true;
        c.cbLatLong = false;
        c.cbNorthernHemisphere = spec.inNorthernHemisphere == "True";
        c.edutmzone = QString::number(spec.utmZone);
        c.edeasting = fixed(spec.easting, 10, 2);
        c.ednorthing = fixed(spec.northing, 10, 2);
    } else if (spec.origin == "LL") {
        c.cbLatLong = true;
        c.cbUTM = false;
        c.cbNorthernHemisphere = false;
        c.edoriginlat = fixed(spec.originLatitude, 6, 2);
        c.edoriginlong = fixed(spec.originLongitude, 6, 2);
    }
}

void binningToControls(const AerplotSettings& spec, AerplotControls& c)
{
    // The words are matched in the exact spelling ControlsToSpec writes, "Linear" with a capital
    // and "custom" without. An unknown word leaves the group's boxes and edits as they were.
    if (spec.binningChoice == "Linear") {
        c.cblinearbinning = true;
        c.cbcustombinning = false;
        c.edminbin = fixed(spec.minbin, 10, 5);
        c.edmaxbin = fixed(spec.maxbin, 10, 5);
        c.edcustomlevels.clear();
    } else if (spec.binningChoice == "custom") {
        c.cblinearbinning = false;
        c.cbcustombinning = true;
        c.edcustomlevels = spec.customBinningElevenLevels;
    }
    if (spec.gradientBinningChoice == "Linear" || spec.gradientBinningChoice == "Log") {
        c.cblineargradientbinning = spec.gradientBinningChoice == "Linear";
        c.cbloggradientbinning = spec.gradientBinningChoice == "Log";
        c.cbgradientcustom = false;
        c.edgradientminbin = fixed(spec.gradientMinBin, 10, 5);
        c.edgradientmaxbin = fixed(spec.gradientMaxBin, 10, 5);
        c.edgradientcustomlevels.clear();
    } else if (spec.gradientBinningChoice == "custom") {
        c.cblineargradientbinning = false;
        c.cbgradientcustom = true;
        c.edgradientcustomlevels = spec.customGradBinElevenLevels;
    }
}

// Index of the first line holding the text; -1 when none.
qsizetype firstLineWith(const QStringList& lines, const QString& text)
{
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&text](const QString& line) { return line.contains(text); });
    // A match in the first line gives index 0, so callers have to test for >= 0 and not for
    // non-zero.
    return found == lines.end() ? -1 : found - lines.begin();
}

// Gives the file the header AERPLOT reads; the index of its first data line, or -1 when
// the user declined or there is no place for a header.
qsizetype repairHeader(const QString& path, QStringList& lines)
{
    // A file with both an underline and a FORMAT: line is left unwritten, and its data start right
    // below the underline. Otherwise the header is changed in lines and the file itself is
    // rewritten from them, so the indexes returned hold for both.
    const qsizetype underline = firstLineWith(lines, "______");
    if (underline >= 0 && firstLineWith(lines, "FORMAT:") >= 0) {
        return underline + 1;
    }
    qsizetype dataStart = 0;
    if (underline >= 0) {
        lines[underline] = kPlotUnderline;
        if (underline == 0) {
            lines.insert(0, kPlotHeader);
            dataStart = 2;
        } else {
            lines[underline - 1] = kPlotHeader;
            dataStart = underline + 1;
        }
    } else {
        prompter().message("This file is not recognized as an AERMOD Plot File.");
        if (!prompter().confirm("If the first 2 columns in the file represent UTM or Lat/Long coordinates, "
                                "aerplot will attempt to plot the third column. Do you want to proceed?")) {
            return -1;
        }
        // A line holding an asterisk anywhere is passed over; the first line without one counts as
        // data, even if it is blank.
        const qsizetype firstData = std::find_if(lines.begin(), lines.end(),
                                                 [](const QString& line) { return !line.contains('*'); })
            - lines.begin();
        if (firstData == lines.size()) {
            prompter().message("No data in the file!");
            return -1;
        }
        // Both lines go in at the same index, the underline first, so that the header ends up
        // above it. For data at index 1 the header lands on 1, the underline on 2 and the data on
        // 3. When the repaired file is picked again its underline is found, and no further lines
        // are inserted.
        lines.insert(firstData, kPlotUnderline);
        lines.insert(firstData, kPlotHeader);
        dataStart = firstData + 2;
    }
    const WriteResult written = writeTextFile(path, lines, LineEnd::CrLf);
    // A failed write gives -1 as well, so the caller takes no range from a file whose header is
    // not in place.
    if (!written.ok) {
        prompter().message(written.error, Prompter::Icon::Error);
        return -1;
    }
    return dataStart;
}

// The third field of a data row as a number; none for a blank, short or unreadable row.
std::optional<double> rowValue(const QString& line)
{
    const QVector<double> fields = ParseNumbers(line, 1, 3);
    // The size is tested first because a short row has no element 2 to look at.
    if (fields.size() < 3 || fields[2] == kMissingNumber) {
        return std::nullopt;
    }
    return fields[2];
}

} // namespace

// Assigning a fresh object returns every member to its default, so a member added to
// AerplotSettings needs no change here.
void ResetSpec(AerplotSettings& spec)
{
    spec = AerplotSettings{};
}

// Takes spec by non-const reference because it settles two choices that may still be empty, and it
// does so before the loop writes them. A Lat/Long origin, for one, does not set
// inNorthernHemisphere.
QStringList AerplotLines(AerplotSettings& spec)
{
    if (spec.inNorthernHemisphere.isEmpty()) {
        spec.inNorthernHemisphere = "True";
    }
    if (spec.altitudeChoice.isEmpty()) {
        spec.altitudeChoice = "relativeToGround";
    }
    // The version line is a constant and has no entry in keys(), so ReadControlLines passes over
    // it.
    QStringList lines{"version = 2"};
    for (const Key& key : keys()) {
        lines << QString::fromLatin1(key.name) + " = " + valueText(key, spec);
    }
    return lines;
}

// On false, spec is untouched. On true, a key absent from the file has its default, because the
// reset comes before the first line is read.
bool ReadControlLines(const QStringList& lines, AerplotSettings& spec)
{
    if (lines.size() < 5) {
        prompter().message("This is not a valid aerplot control file");
        return false;
    }
    ResetSpec(spec);
    // The lines may come in any order; one without a known key has no effect, and a key given
    // twice keeps its last value.
    for (const QString& line : lines) {
        if (line.startsWith(';')) {
            continue;
        }
        for (const Key& key : keys()) {
            const QString name = QString::fromLatin1(key.name);
            if (lineHasKey(line, name)) {
                // Skips the name, a space and the equals sign. In "utmZone = 17" the value starts
                // at position 9 and is " 17", whose leading space intOf trims.
                readValue(key, line.mid(name.size() + 2), spec);
            }
        }
    }
    return true;
}

// Meant for file values, where a bad number becomes 0. Form texts go through Conversion instead,
// which refuses them.
int ValueAsInt(const QString& text)
{
    return intOf(text).value_or(0);
}

float ValueAsFloat(const QString& text)
{
    return floatOf(text).value_or(0);
}

// Works on the caller's controls instead of building new ones: where a choice word is not
// recognized, its boxes keep the state they came in with.
void SpecToControls(const AerplotSettings& spec, AerplotControls& c)
{
    c.edplotfile = spec.PlotFileName;
    c.edsourceinputfile = spec.SourceDisplayInputFileName;
    c.edoutputfilename = spec.OutputFileNameBase;
    c.edgedisplay = spec.NameDisplayedInGoogleEarth;
    originToControls(spec, c);
    for (const auto& [word, box] : {std::pair{"relativeToGround", &AerplotControls::cbrelativeToGround},
                                    std::pair{"absolute", &AerplotControls::cbabsolute},
                                    std::pair{"flagpole", &AerplotControls::cbflagpole}}) {
        // The three boxes are cleared only once a word matches, so a known choice leaves one box
        // ticked and an unknown one changes none.
        if (spec.altitudeChoice == word) {
            c.cbrelativeToGround = c.cbabsolute = c.cbflagpole = false;
            c.*box = true;
        }
    }
    c.edaltitude = fixed(spec.altitude, 6, 2);
    c.cbprogressmeter = spec.sDisableProgressMeter == "True";
    c.cbdisableearthbrowser = spec.sDisableEarthBrowser == "True";
    c.ediconscale = fixed(spec.IconScale, 6, 2);
    if (spec.sIconSetChoice == "redBlue" || spec.sIconSetChoice == "redGreen") {
        c.cbredblue = spec.sIconSetChoice == "redBlue";
        c.cbredgreen = !c.cbredblue;
    }
    binningToControls(spec, c);
    c.edlegend = spec.contourLegendTitleHTML;
    c.edcols = QString::number(spec.numberOfGridCols);
    c.edrows = QString::number(spec.numberOfGridRows);
    c.edsmoothing = QString::number(spec.numberOfTimesToSmoothContourSurface);
    c.cbmakecontours = spec.makeContours == "True";
    // The extension shows only while its box is ticked. ControlsToSpec skips the edit in the same
    // case, so the blank text is not refused, and the number in spec survives and is still written
    // to the file.
    c.edcontourextension = c.cbmakecontours ? QString::number(spec.contourExtension) : QString();
    c.cbmakegradients = spec.makeGradients == "True";
    c.edgradientextension = c.cbmakegradients ? QString::number(spec.gradientExtension) : QString();
    c.edgradientlegend = spec.gradientLegendTitleHTML;
    c.cboutputtogrid = spec.provideEvenlySpacedInterpolatedGrid == "True";
}

// Fills spec step by step and returns at the first refusal. The settings before that point are
// then new and those after it still old, so spec must not be written to a file after a false.
bool ControlsToSpec(const AerplotControls& c, AerplotSettings& spec, AerplotFailure& failure)
{
    Conversion convert(c, failure);
    spec.version = "2";
    spec.PlotFileName = c.edplotfile;
    spec.SourceDisplayInputFileName = c.edsourceinputfile;
    spec.OutputFileNameBase = c.edoutputfilename;
    spec.NameDisplayedInGoogleEarth = c.edgedisplay;
    if (!originToSpec(c, spec, convert)) {
        return false;
    }
    // Several ticks are settled by order: relativeToGround before absolute before flagpole. With
    // none, the earlier choice stays.
    if (c.cbrelativeToGround || c.cbabsolute || c.cbflagpole) {
        spec.altitudeChoice = c.cbrelativeToGround ? "relativeToGround" : c.cbabsolute ? "absolute" : "flagpole";
    }
    if (!convert.real(&AerplotControls::edaltitude, spec.altitude, 0.0F)) {
        return false;
    }
    spec.sDisableProgressMeter = trueFalse(c.cbprogressmeter);
    spec.sDisableEarthBrowser = trueFalse(c.cbdisableearthbrowser);
    if (!convert.real(&AerplotControls::ediconscale, spec.IconScale, 0.5F)) {
        return false;
    }
    // With neither icon box ticked the choice becomes redGreen.
    spec.sIconSetChoice = c.cbredblue ? "redBlue" : "redGreen";
    if (!binningToSpec(c, spec, convert)) {
        return false;
    }
    spec.contourLegendTitleHTML = c.edlegend;
    // These three counts have no fallback, so an emptied edit is refused.
    if (!convert.integer(&AerplotControls::edcols, spec.numberOfGridCols)
        || !convert.integer(&AerplotControls::edrows, spec.numberOfGridRows)
        || !convert.integer(&AerplotControls::edsmoothing, spec.numberOfTimesToSmoothContourSurface)) {
        return false;
    }
    spec.makeContours = trueFalse(c.cbmakecontours);
    // The extension is converted only when contours are wanted; an empty one then becomes 999999.
    // The gradient extension below follows the same rule.
    if (c.cbmakecontours
        && !convert.integer(&AerplotControls::edcontourextension, spec.contourExtension, 999999)) {
        return false;
    }
    spec.makeGradients = trueFalse(c.cbmakegradients);
    if (c.cbmakegradients
        && !convert.integer(&AerplotControls::edgradientextension, spec.gradientExtension, 999999)) {
        return false;
    }
    if (!gradientToSpec(c, spec, convert)) {
        return false;
    }
    spec.gradientLegendTitleHTML = c.edgradientlegend;
    spec.provideEvenlySpacedInterpolatedGrid = trueFalse(c.cboutputtogrid);
    return true;
}

bool TakePlotFile(const QString& path, AerplotSettings& spec)
{
    // Stored before the file is examined, so the path stays in the settings when the file cannot
    // be read or the user declines the repair, in step with the edit the dialog has already
    // filled.
    spec.PlotFileName = path;
    QStringList lines;
    if (!readTextLines(path, lines)) {
        prompter().message("Cannot read " + path, Prompter::Icon::Error);
        return false;
    }
    if (lines.size() < 3) {
        prompter().message("No data in the file!");
        return false;
    }
    const qsizetype dataStart = repairHeader(path, lines);
    // The reason has already been shown or was the user's own refusal, so nothing more is said
    // here, and the bins keep their values.
    if (dataStart < 0) {
        return false;
    }
    double minimum = 1000000;
    double maximum = 0;
    for (qsizetype i = dataStart; i < lines.size(); ++i) {
        // Blank and short rows carry no value; reading them as -999999 would wreck the range.
        if (const std::optional<double> value = rowValue(lines[i])) {
            minimum = std::min(minimum, *value);
            maximum = std::max(maximum, *value);
        }
    }
    // The range is widened by 5 percent at each end: values from 2 to 10 give a minbin of 1.9 and
    // a maxbin of 10.5.
    spec.minbin = float(minimum * 0.95);
    spec.maxbin = float(maximum * 1.05);
    return true;
}

// Gives an empty string on success and otherwise the message to show. The check runs before the
// write, so a refused value leaves the existing aerplot.dat alone.
QString SaveControlFile(const QString& projectDir, AerplotSettings& spec)
{
    // AERPLOT reads one key a line: a line end in a value would add lines.
    for (const Key& key : keys()) {
        // Numbers need no such check, since their text is formatted here.
        if (key.text != nullptr && hasControlCharacter(spec.*key.text)) {
            return controlCharacterMessage(QString::fromLatin1(key.name));
        }
    }
    const WriteResult written =
        writeTextFile(QDir(projectDir).filePath("aerplot.dat"), AerplotLines(spec), LineEnd::CrLf);
    return written.ok ? QString() : written.error;
}

// Shares its signature with SaveControlFile so that the dialog's save can take either. The copy is
// made only after the write has succeeded; otherwise aerplot.inp would be replaced with the
// settings of an earlier save.
QString PrepareRun(const QString& projectDir, AerplotSettings& spec)
{
    if (const QString error = SaveControlFile(projectDir, spec); !error.isEmpty()) {
        return error;
    }
    const WriteResult copied =
        copyReplacing(QDir(projectDir).filePath("aerplot.dat"), QDir(projectDir).filePath("aerplot.inp"));
    return copied.ok ? QString() : copied.error;
}

// The names are tried in order, so aerplot_16216 wins where both exist, and isFile keeps a folder
// called aerplot from being taken for the program. Empty when neither is found.
QString aerplotProgramName(const QString& programDir)
{
    for (const char* name : {"aerplot_16216", "aerplot"}) {
        if (QFileInfo(QDir(programDir).filePath(name)).isFile()) {
            return name;
        }
    }
    return {};
}

// Returns only after the program has ended or could not be started. Failures are reported here, so
// a caller may ignore the result, as the dialog's Run1Click does.
bool RunAerplot(const QString& programDir, const QString& projectDir)
{
    const QString name = aerplotProgramName(programDir);
    if (name.isEmpty()) {
        // The list repeats the names tried in aerplotProgramName and has to change along with
        // them.
        prompter().message(programNotFoundMessage("AERPLOT", programDir, {"aerplot_16216", "aerplot"}));
        return false;
    }
    ProgramStart start;
    start.programDir = programDir;
    start.programName = name;
    start.workingFolder = projectDir;
    ProgramRun run(start);
    const ProgramResult result = run.startAndWait();
    // Tested before the general failure because a program that did not start has no exit code of
    // its own to report; the reason is in errorText.
    if (result.end == ProgramEnd::LaunchFailed || result.end == ProgramEnd::Missing) {
        prompter().message(result.errorText + " Error launching aerplot!", Prompter::Icon::Error);
    } else if (!result.isSuccess()) {
        prompter().message("Aerplot Returned error code: " + QString::number(result.code), Prompter::Icon::Error);
    }
    return result.isSuccess();
}

// The control (CO) pathway of the run's input file.

#include "aermodinput/inputrefusals.h"
#include "aermodinput/runinputwriter.h"
#include "aermodinput/setuprules.h"
#include "appstate/modelversion.h"
#include "projectdb/textfields.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "projectdb/columnrule.h"
#include "projectdb/fieldrules.h"
#include "projectdb/runbase.h"

#include <QFileInfo>

#include <cmath>

namespace {

struct OptionWord
{
    const char* column;
    const char* word;
};

const OptionWord kOutputWords[] = {
    {"MODELOCONC", "CONC "}, {"MODELODEPOS", "DEPOS "}, {"MODELODDEP", "DDEP "}, {"MODELOWDEP", "WDEP "},
    {"MODELODRYDPLT", "DRYDPLT "}, {"MODELOWETDPLT", "WETDPLT "}, {"MODELONODRYDPLT", "NODRYDPLT "},
    {"MODELONOWETDPLT", "NOWETDPLT "}, {"MODELONOWARN", "NOWARN "}};
const OptionWord kMiddleWords[] = {{"MODELOVECTORWS", "VECTORWS "}, {"MODELOARM", "ARM "}, {"MODELOALPHA", "ALPHA "}};
const OptionWord kCheckWords[] = {
    {"MODELONOSTD", "NOSTD "}, {"MODELONOCHKD", "NOCHKD "}, {"MODELOWARNCHKD", "WARNCHKD "}, {"MODELOSCREEN", "SCREEN "}};
const OptionWord kLastWords[] = {
    {"MODELOBETA", "BETA "}, {"MODELOPVMRM", "PVMRM "}, {"MODELOOLM", "OLM "}, {"MODELOARM2", "ARM2 "},
    {"MODELOGRSM", "GRSM "}, {"MODELOTTRM", "TTRM "}, {"MODELOTTRM2", "TTRM2 "},
    {"MODELOPSDCREDIT", "PSDCREDIT "}, {"MODELOFASTALL", "FASTALL "}, {"MODELOFASTAREA", "FASTAREA "},
    {"MODELOAREADPLT", "AREADPLT "}, {"MODELONOURBTRAN", "NOURBTRAN "}, {"MODELOSCIM", "SCIM "},
    {"MODELOLOWWIND1", "LOWWIND1 "}, {"MODELOLOWWIND2", "LOWWIND2 "}, {"MODELOLOWWIND3", "LOWWIND3 "}};

// Where the run keeps what AERMOD's setup names: the box of an option, the field of a keyword.
const std::pair<const char*, const char*> kSetupSubjectFields[] = {
    {"DFAULT", "Control Specs, Run Options, Default"},
    {"BETA", "Control Specs, Advanced Options, BETA"},
    {"ALPHA", "Control Specs, Advanced Options, ALPHA"},
    {"PSDCREDIT", "Control Specs, Advanced Options, PSDCREDIT"},
    {"LOW_WIND", "Control Specs, Advanced Options, LOW_WIND"},
    {"AWMADWNW", "Control Specs, Advanced Options, AWMADWNW"},
    {"ORD_DWNW", "Control Specs, Advanced Options, ORD_DWNW"},
    {"STREAMLINE", "Control Specs, Advanced Options, STREAMLINE"},
    {"ORDUEFF", "Control Specs, Advanced Options, ORDUEFF"},
    {"GASDEPVD", "Control Specs, Advanced Options, Specified Velocity (m/s)"},
    {"GASDEPDF", "Control Specs, Advanced Options, React"},
    {"SCIM", "Control Specs, Run Options, SCIM"},
    {"AREADPLT", "Control Specs, Run Options, Area Dplt"},
    {"FASTAREA", "Control Specs, Run Options, Fastarea"},
    {"FASTALL", "Control Specs, Run Options, Fastall"},
    {"NOSTD", "Control Specs, Run Options, No STD"},
    {"NOCHKD", "Control Specs, Run Options, No Check Dates"},
    {"WARNCHKD", "Control Specs, Run Options, Warn Check Dates"},
    {"SCREEN", "Control Specs, Run Options, Screen"},
    {"DRYDPLT", "Control Specs, Run Options, Dry Dplt"},
    {"NODRYDPLT", "Control Specs, Run Options, No Dry Dplt"},
    {"WETDPLT", "Control Specs, Run Options, Wet Dplt"},
    {"NOWETDPLT", "Control Specs, Run Options, No Wet Dplt"},
    {"FLAT", "Control Specs, Receptor Treatment, Terrain Treatment"},
    {"AVERTIME", "Control Specs, Run Control Settings, Output Averaging Periods"},
    {"HALFLIFE", "Control Specs, Chemistry Options, SO2 Decay, Half Life (s)"},
    {"DCAYCOEF", "Control Specs, Chemistry Options, SO2 Decay, Decay Coefficient (1/s)"},
    {"NO2EQUIL", "Control Specs, Chemistry Options, OLM/PVMRM, NO2 EQUIL"},
    {"NO2STACK", "Control Specs, Chemistry Options, OLM/PVMRM, NO2 STACK"},
    {"ARMRATIO", "Control Specs, Chemistry Options, ARM2"},
    {"BGSECTOR", "Control Specs, Chemistry Options, Bkg Sectors"},
    {"O3SECTOR", "Control Specs, Chemistry Options, O3 Sectors"},
    {"BACKUNIT", "Control Specs, Chemistry Options, Units"},
    {"URBANSRC", "Control Specs, Run Options, URBAN"},
    {"NO2RATIO", "Sources, NO2 Ratio"},
    {"OLMGROUP", "Sources, Groups for Output Generation, OLM"},
    {"PSDGROUP", "Sources, Groups for Output Generation, PSD"},
    {"PLOTFILE", "Output Specs, Plot File"},
    {"POSTFILE", "Output Specs, Postprocessor File"},
    {"MAXIFILE", "Output Specs, Maximum File"},
    {"MAXDCONT", "Output Specs, MAXDCONT"},
    {"EVALFILE", "Output Specs, EVALFILE"},
    {"SEASONHR", "Output Specs, SEASONHR"},
    {"MAXDAILY", "Output Specs, Averaging Period 1, Maximum Daily"},
    {"MXDYBYYR", "Output Specs, Averaging Period 1, Max by Season/HR"},
    {"DEBUGOPT", "Output Specs, Auxiliary Files, Debug Option"},
    {"INITFILE", "Output Specs, Auxiliary Files, Innitialization File"},
    {"SAVEFILE", "Output Specs, Auxiliary Files, Save File"},
    {"MULTYEAR", "Output Specs, Auxiliary Files, Multi Year File"}};

const QStringList kOzoneSubjects = {"OZONEVAL", "O3VALUES", "OZONEFIL", "OZONUNIT", "O3SECTOR"};

QString setupSubjectField(const QString& subject)
{
    for (const auto& [name, field] : kSetupSubjectFields) {
        if (subject == QLatin1String(name)) {
            return field;
        }
    }
    if (kOzoneSubjects.contains(subject)) {
        return "Control Specs, Chemistry Options, Ozone";
    }
    // The other options are boxes of the Run Options sheet, or (GRSM, TTRM) no box at all.
    return "Control Specs, Run Options, " + subject;
}

// Ozone lines an imported input file kept as written go with the run's own ozone lines.
const QStringList kOzoneKeywords = {"O3SECTOR", "OZONEVAL", "OZONEFIL", "O3VALUES", "OZONUNIT"};

template <std::size_t N>
QString wordsOf(const RowValues& cotab, const OptionWord (&words)[N])
{
    QString text;
    for (const OptionWord& option : words) {
        if (cotab.bit(option.column)) {
            text += QString::fromLatin1(option.word);
        }
    }
    return text;
}

// A stored file name as a field of a CO line: '/' separators, between quotes when it holds
// a blank (a stored name's trailing pad is no part of it).
QString pathField(const QString& stored)
{
    return keywordPath(fileText(TrimBlanks(stored)));
}

} // namespace

bool RunInputWriter::controlPathway()
{
    lines << "CO STARTING";
    lines << "   TITLEONE " + (cotab.isSet("TITLEONE") ? TrimBlanks(cotab.text("TITLEONE")) : QString("UNTITLED"));
    if (cotab.isSet("TITLETWO")) {
        lines << "   TITLETWO " + TrimBlanks(cotab.text("TITLETWO"));
    }
    lines << "   MODELOPT " + modelOptionWords();
    if (cotab.bit("MODELODFAULT") && cotab.bit("MODELOALPHA")) {
        leaveOut("Control Specs, Run Options, Default",
                 "left out of the input: ALPHA (Advanced Options) is ticked, and AERMOD's regulatory default "
                 "takes no ALPHA option");
    }
    if (!goesOn(gasDepositionLines()) || !goesOn(urbanOptionLine())) {
        return false;
    }
    lines << "   AVERTIME " + TrimBlanks(cotab.text("AVERTIME1")) + ' ' + TrimBlanks(cotab.text("AVERTIME2")) + ' '
            + TrimBlanks(cotab.text("AVERTIME3")) + ' '
            + (cotab.isSet("AVERTIMEX") ? TrimBlanks(cotab.text("AVERTIMEX")) + ' ' : QString());
    if (scenario) {
        scenarioPollutantLines();
    } else if (!goesOn(pollutantLines())) {
        return false;
    }
    if (hasFlagpoles()) {
        if (!goesOn(readsStored("FLAGPOLE", "Control Specs, Receptor Treatment, Flagpole Receptor Height (m)"))) {
            return false;
        }
        lines << "   FLAGPOLE " + FixedNumber("%6.0f", cotab.number("FLAGPOLE"));
    }
    if (!goesOn(no2OptionLines()) || !goesOn(lowWindLines())) {
        return false;
    }
    downwashLines();
    if (!goesOn(fileLines())) {
        return false;
    }
    keptLineTexts("CO", kOzoneKeywords, true);
    lines << "   RUNORNOT NOT" << "CO FINISHED" << " ";
    return true;
}

bool RunInputWriter::setupLines()
{
    // Create Input File writes what the check passed, so writing needs them no more; a
    // scenario's input is run by the maker's build, which reads options of its own.
    if (scenario || !isChecking) {
        return true;
    }
    bool isTaken = true;
    for (const SetupFinding& finding : setupFindings(lines + includedLines, ModelVersionOf(cotab.text("MODEL")))) {
        const QString field = setupSubjectField(finding.subject);
        if (!finding.isFatal) {
            leaveOut(field, finding.text);
        } else if (!goesOn(stop(finding.text, field))) {
            return false;
        } else {
            isTaken = false;
        }
    }
    return isTaken;
}

// Flagpole receptors may also be asked for with a default height of 0; each receptor then
// gives its own height.
bool RunInputWriter::hasFlagpoles() const
{
    return cotab.number("FLAGPOLE") > 0 || cotab.bit("FLAGPOLEON");
}

QString RunInputWriter::modelOptionWords() const
{
    QString words = wordsOf(cotab, kOutputWords);
    const bool isElevated = cotab.text("TERRHGTS") == "ELEV";
    if (isElevated) {
        words += "ELEV ";
    }
    words += wordsOf(cotab, kMiddleWords);
    if (isAlphaAdded && !cotab.bit("MODELOALPHA")) {
        words += "ALPHA ";
    }
    // The run's options are written whole: AERMOD itself sets aside what DFAULT does not allow.
    if (cotab.bit("MODELODFAULT") && !cotab.bit("MODELOALPHA")) {
        words += "DFAULT ";
    }
    words += wordsOf(cotab, kCheckWords);
    // FLAT beside ELEV lets sources that give FLAT for their elevation ignore terrain.
    if (!isElevated || hasFlatSources) {
        words += "FLAT ";
    }
    words += wordsOf(cotab, kLastWords);
    if (cotab.isSet("MODELOMORE")) {
        words += TrimBlanks(cotab.text("MODELOMORE")) + ' ';
    }
    // A scenario's input names the second PVMRM option, which it counts among the NO2 options.
    if (scenario && cotab.bit("MODELOPVMRM2")) {
        words += "PVMRM2 ";
    }
    return words;
}

bool RunInputWriter::gasDepositionLines()
{
    const bool isGasDeposition = cotab.bit("MODELODEPOS") || cotab.bit("MODELODDEP")
        || (cotab.bit("MODELOWDEP") && !context.treatAsParticulate);
    if (!isGasDeposition) {
        return true;
    }
    if (cotab.number("REACT") > 0) {
        // AERMOD's GASDEPDF reads all three.
        for (const auto& [column, field] : {std::pair{"FSEAS2", "F_Season2"}, std::pair{"FSEAS5", "F_Season5"}}) {
            if (const QString refusal = numberRefusal(cotab.value(column)); !refusal.isEmpty()) {
                return failValue(QString("Control Specs, Advanced Options, ") + field, refusal);
            }
        }
        lines << "   GASDEPDF " + SeparatedField(FixedNumber("%12.3f", cotab.number("REACT")))
                + SeparatedField(FixedNumber("%12.3f", cotab.number("FSEAS2"))) + SeparatedField(FixedNumber("%12.3f", cotab.number("FSEAS5")));
    }
    if (cotab.number("DEPV") > 0) {
        lines << "   GASDEPVD " + FixedNumber("%12.3f", cotab.number("DEPV"));
        return true;
    }
    std::optional<RowValues> depos;
    if (!tables.deposRow(context.currentRunId, depos)) {
        return fail(tables.lastError());
    }
    // Particles deposit by their own size data, also where the pollutant is a gas to the
    // program: only a gas needs these parameters (a source without either is named later).
    bool hasSourceParticles = false;
    if (!depos && !isParticulate && !tables.hasSourceParticles(context.currentRunId, hasSourceParticles)) {
        return fail(tables.lastError());
    }
    if (!depos) {
        return isParticulate || hasSourceParticles
            || stop("Deposition Parameters have not been defined!", "Control Specs, Deposition Parameters");
    }
    const QString pollutant = scenario ? scenario->pollutantId : TrimBlanks(cotab.text("POLLUTID"));
    if (const UnreadValue refused = gasDepositionRefusal(*depos, pollutant); refused.isFound()) {
        return failValue(refused.field, refused.refusal);
    }
    QStringList parameters;
    for (const char* column : {"DA", "DW", "RCL", "HENRY"}) {
        parameters << FixedNumber("%18.8f", depos->number(column));
    }
    gasDepositionText = parameters.join(' ');
    // Categories as AERMOD reads them, the nearest whole number.
    const auto category = [&depos](const std::string& column) {
        return QString::number(std::lround(depos->number(column.c_str()))) + ' ';
    };
    QString season = "   GDSEASON ";
    for (int month = 1; month <= 12; ++month) {
        season += category("GDS" + std::to_string(month));
    }
    QString landUse = "   GDLANUSE ";
    for (int sector = 1; sector <= 36; ++sector) {
        landUse += category("GDL" + std::to_string(sector));
    }
    lines << season << landUse;
    return true;
}

bool RunInputWriter::urbanOptionLine()
{
    if (!cotab.bit("MODELOURBAN")) {
        return true;
    }
    // AERMOD's URBANOPT reads the population; the roughness may be left to AERMOD.
    if (const QString refusal = numberRefusal(cotab.value("POPULATION")); !refusal.isEmpty()) {
        return failValue("Control Specs, Run Options, Population",
                         refusal == kNoValueStored ? QString("no value is stored, and AERMOD's URBANOPT needs it") : refusal);
    }
    const bool hasRoughness = !cotab.isEmpty("URBROUGHNESS");
    if (const QString refusal = numberRefusal(cotab.value("URBROUGHNESS")); hasRoughness && !refusal.isEmpty()) {
        return failValue("Control Specs, Run Options, Roughness", refusal);
    }
    // AERMOD reads the name as one field: a second word would be read as the roughness.
    if (TrimBlanks(cotab.text("URBNAME")).contains(' ')) {
        return failValue("Control Specs, Run Options, Urban Name",
                         "'" + TrimBlanks(cotab.text("URBNAME")) + "' is more than one word, and AERMOD's URBANOPT "
                         "reads the word after the first as the roughness: join the words (NEW_YORK)");
    }
    QString line = "   URBANOPT  " + ExponentWithPoint(cotab.text("POPULATION"));
    if (!cotab.text("URBNAME").isEmpty()) {
        line += ' ' + cotab.text("URBNAME");
    }
    if (hasRoughness) {
        line += ' ' + ExponentWithPoint(cotab.text("URBROUGHNESS"));
    }
    lines << line;
    return true;
}

bool RunInputWriter::pollutantLines()
{
    QString pollutant = TrimBlanks(cotab.text("POLLUTID"));
    if (pollutant.isEmpty()) {
        return stop("Pollutant is not specified!", "Control Specs, Run Control Settings, Pollutant");
    }
    if (pollutant.left(5) == "MULTI" && cotab.text("BASEFILE").isEmpty()) {
        return stop("Basefile name is missing!", "Control Specs, Run Control Settings, Base Run Path");
    }
    const QString lastRun = cotab.text("LastSuccessfulRun");
    context.lastSuccessfulRun =
        lastRun.isEmpty() ? QDateTime(QDate(2010, 1, 1), QTime(0, 0)) : cotab.dateTime("LastSuccessfulRun");
    isUpdateMode = RunBase::IsBaseRunUpdate(cotab.sqlRecord());
    if (isUpdateMode) {
        pollutant = "MULTIU";
    }
    pollutant = pollutant.left(8);
    QString pollutantId = pollutant;
    if ((pollutant == "NO2" || pollutant == "SO2" || pollutant == "PM25") && !cotab.text("NAAQPROC").isEmpty()
        && modelVersionText() >= "14134") {
        pollutantId += ' ' + cotab.text("NAAQPROC");
    }
    lines << "   POLLUTID " + pollutantId;
    decayLines(pollutant);
    return true;
}

// A decay the run gives applies to any pollutant, and only a positive one is written: AERMOD
// divides by the half-life (0 leaves nothing) and reports a negative value as a negative
// decay coefficient. The one exception is a coefficient of 0 in an urban SO2 run, where
// AERMOD gives every urban source its four-hour half-life unless a decay is written. AERMOD
// takes the first of the two keywords.
void RunInputWriter::decayLines(const QString& pollutant)
{
    const bool isUrbanSulphurDioxide = cotab.bit("MODELOURBAN") && pollutant.toUpper() == "SO2";
    if (cotab.number("HALFLIFE") > 0) {
        lines << "   HALFLIFE " + FixedNumber("%8.2f", cotab.number("HALFLIFE"));
    } else if (cotab.number("DCAYCOEFF") > 0
               || (isUrbanSulphurDioxide && cotab.isSet("DCAYCOEFF") && cotab.number("DCAYCOEFF") == 0)) {
        lines << "   DCAYCOEF " + FixedNumber("%8.6f", cotab.number("DCAYCOEFF"));
    }
}

// A scenario's pollutant is its chemical's; its decay terms apply whatever the chemical.
void RunInputWriter::scenarioPollutantLines()
{
    lines << "   POLLUTID " + scenario->pollutantId.left(8);
    decayLines(scenario->pollutantId);
}

// The NO2 methods that convert by ozone, as the input names them; a scenario counts the
// second PVMRM option among them.
QStringList RunInputWriter::ozoneMethods() const
{
    QStringList methods;
    for (const auto& [column, name] : {std::pair{"MODELOOLM", "OLM"}, std::pair{"MODELOPVMRM", "PVMRM"},
                                       std::pair{"MODELOPVMRM2", "PVMRM2"}, std::pair{"MODELOGRSM", "GRSM"},
                                       std::pair{"MODELOTTRM", "TTRM"}}) {
        if (cotab.bit(column) && (scenario || QLatin1String(column) != "MODELOPVMRM2")) {
            methods << name;
        }
    }
    return methods;
}

QString RunInputWriter::olmTypeMethod() const
{
    return ozoneMethods().value(0);
}

// Without NO2STACK, AERMOD's ozone methods take each source's own ratio and stop at a source
// without one (E336): AERMOD has no ratio of its own for them.
bool RunInputWriter::needsSourceNo2Ratios() const
{
    return ozoneMethods().size() == 1 && !cotab.isSet("NO2RATIO");
}

bool RunInputWriter::no2OptionLines()
{
    const int olmCount = int(ozoneMethods().size());
    const int armCount = int(cotab.bit("MODELOARM")) + int(cotab.bit("MODELOARM2"));
    // AERMOD's TTRM2 converts by ozone and the sources' NO2 ratios, which the input gives
    // beside OLM or PVMRM alone: without them AERMOD stops (E283, E336).
    const bool hasTtrm2Partner = cotab.bit("MODELOOLM") || cotab.bit("MODELOPVMRM");
    if (cotab.bit("MODELOTTRM2") && !hasTtrm2Partner
        && !goesOn(failValue("Control Specs, Run Options, TTRM2",
                             "TTRM2 goes with OLM or PVMRM, whose ozone and NO2 ratios it reads, and AERMOD stops "
                             "without them: tick OLM or PVMRM with it"))) {
        return false;
    }
    if (olmCount + armCount >= 2) {
        return stop("Only one NO2 option is allowed for the run",
                    "Control Specs, Run Options, PVMRM, OLM, ARM, ARM2");
    }
    leaveOutUnusedChemistry(olmCount, armCount);
    if (olmCount + armCount == 0) {
        return true;
    }
    // AERMOD takes ozone lines only with a method that converts by ozone (E600).
    if (olmCount == 1 && !ozoneLines()) {
        return false;
    }
    // AERMOD's ozone methods stop without an ozone value, file or values (E283).
    const auto isOzoneLine = [](const QString& line) {
        return line.startsWith("   OZONEVAL ") || line.startsWith("   O3VALUES ") || line.startsWith("   OZONEFIL ");
    };
    if (olmCount == 1 && std::none_of(lines.begin(), lines.end(), isOzoneLine)
        && !goesOn(failValue("Control Specs, Chemistry Options, Ozone, O3 Value",
                             olmTypeMethod() + " needs the ozone concentration, and AERMOD stops without it: give "
                             "an O3 Value, an O3 File Name, or O3 Values Vary by with the plant's ozone values"))) {
        return false;
    }
    if (olmCount == 1) {
        // An in-stack ratio of 0 is a value; without a line AERMOD takes its own.
        if (!readsStored("NO2EQUIL", "Control Specs, Chemistry Options, OLM/PVMRM, NO2 EQUIL")
            || !readsStored("NO2RATIO", "Control Specs, Chemistry Options, OLM/PVMRM, NO2 STACK")) {
            return false;
        }
        // GRSM has no equilibrium ratio (E142).
        if (cotab.isSet("NO2EQUIL") && olmTypeMethod() != "GRSM") {
            lines << "   NO2EQUIL " + FixedNumber("%8.6f", cotab.number("NO2EQUIL"));
        }
        if (cotab.isSet("NO2RATIO")) {
            lines << "   NO2STACK " + FixedNumber("%8.6f", cotab.number("NO2RATIO"));
        }
    } else if (modelVersionText() >= "13350") {
        return armRatioLine();
    }
    return true;
}

// The chemistry values an NO2 run stores for methods it does not use: AERMOD stops at their
// lines without the method (E600, E142, E145), so they are left out, and named.
void RunInputWriter::leaveOutUnusedChemistry(int ozoneMethodCount, int armCount)
{
    // Another pollutant's page greys the NO2 chemistry: nothing there is read.
    if (TrimBlanks(cotab.text("POLLUTID")) != "NO2") {
        return;
    }
    const QString method = olmTypeMethod();
    const bool hasOzone = cotab.isSet("O3VALUE") || cotab.isSet("O3FILNAME") || cotab.isSet("O3FLAG")
        || std::any_of(keptLines.begin(), keptLines.end(),
                       [](const KeptLine& kept) { return kept.pathway == "CO" && kOzoneKeywords.contains(kept.keyword); });
    if (hasOzone && ozoneMethodCount != 1) {
        leaveOut("Control Specs, Chemistry Options, Ozone",
                 "the ozone stored is left out of the input: AERMOD reads it only with OLM, PVMRM, GRSM or TTRM");
    }
    const struct
    {
        const char* column;
        bool isUsed;
        const char* field;
        const char* readers;
    } kValues[] = {
        {"NO2RATIO", ozoneMethodCount == 1, "OLM/PVMRM, NO2 STACK", "OLM, PVMRM, GRSM or TTRM"},
        {"NO2EQUIL", ozoneMethodCount == 1 && method != "GRSM", "OLM/PVMRM, NO2 EQUIL", "OLM, PVMRM or TTRM"},
        {"ARM2_min", armCount == 1, "ARM2, Min", "ARM or ARM2"},
        {"ARM2_max", armCount == 1, "ARM2, Max", "ARM or ARM2"},
        {"ARM_1hr", armCount == 1, "ARM, 1 hr", "ARM or ARM2"},
        {"ARM_ann", armCount == 1, "ARM, Ann", "ARM or ARM2"}};
    for (const auto& value : kValues) {
        if (cotab.isSet(value.column) && !value.isUsed) {
            leaveOut(QString("Control Specs, Chemistry Options, ") + value.field,
                     QString("the value stored is left out of the input: AERMOD reads it only with ") + value.readers);
        }
    }
}

// The ratios the run gives, both of them; without them AERMOD takes its own (0.5 and 0.9 for
// ARM2), where a line of zeros is refused (E380).
bool RunInputWriter::armRatioLine()
{
    const bool isArm = cotab.bit("MODELOARM") && cotab.isSet("ARM_1hr");
    const char* first = isArm ? "ARM_1hr" : "ARM2_min";
    const char* second = isArm ? "ARM_ann" : "ARM2_max";
    if (!cotab.isSet(first) || !cotab.isSet(second)) {
        return true;
    }
    const QString group = isArm ? "Control Specs, Chemistry Options, ARM, " : "Control Specs, Chemistry Options, ARM2, ";
    if (!readsStored(first, group + (isArm ? "1 hr" : "Min")) || !readsStored(second, group + (isArm ? "Ann" : "Max"))) {
        return false;
    }
    lines << "   ARMRATIO " + FixedNumber("%8.6f", cotab.number(first)) + ' ' + FixedNumber("%8.6f", cotab.number(second));
    return true;
}

// AERMOD stops at a seventh sector and at a sector starting outside 0 to 360 degrees.
bool RunInputWriter::readsSectors(const QString& kind)
{
    const bool isOzone = kind == "O3";
    const QString field = QString("Control Specs, Chemistry Options, ") + (isOzone ? "O3 Sectors" : "Bkg Sectors");
    if (!readsStored(isOzone ? "O3SECTORS" : "BGSECTORS", field)) {
        return false;
    }
    const QString refusal = numberListRefusal(cotab.text(isOzone ? "O3SECTVALS" : "BGSECTVALS"), fieldRule("cotab.SECTOR"));
    return refusal.isEmpty() || failValue(field, refusal);
}

bool RunInputWriter::hasOzoneSectors() const
{
    return cotab.number("O3SECTORS") > 0 && modelVersionText() >= "13350";
}

// With an O3SECTOR line every ozone line names its sector. AERMOD refuses a sector that has
// both an OZONEVAL line and O3VALUES lines, so OZONEVAL stands only where the plant's
// values give no lines.
bool RunInputWriter::ozoneLines()
{
    if (!goesOn(readsOzoneFile())) {
        return false;
    }
    // The run holds one ozone file for every direction, and AERMOD refuses the same file for
    // two sectors (E501): with a file, the ozone is not split by sector, and the values
    // stored by sector, which cannot stand without sectors, are left out.
    if (cotab.isSet("O3FILNAME") && backgroundSectorCount("O3") > 1) {
        if (cotab.isSet("O3VALUE")) {
            lines << "   OZONEVAL " + FixedNumber("%8.6f", cotab.number("O3VALUE")) + "  " + cotab.text("O3UNITS");
        }
        lines << ozoneFileLine(QString());
        return true;
    }
    const bool hasSectors = hasOzoneSectors();
    if (hasSectors) {
        if (!readsSectors("O3")) {
            return false;
        }
        lines << "   O3SECTOR " + cotab.text("O3SECTVALS");
    }
    const int sectorCount = backgroundSectorCount("O3");
    std::vector<QStringList> values;
    if (cotab.isSet("O3FLAG") && !backgroundSectorLines(cotab.text("O3FLAG"), "O3", values)) {
        return false;
    }
    values.resize(std::size_t(sectorCount));
    const auto sectorId = [hasSectors](int sector) {
        return hasSectors ? "SECT" + QString::number(sector) + ' ' : QString();
    };
    for (int sector = 1; sector <= sectorCount; ++sector) {
        if (cotab.isSet("O3VALUE") && values[std::size_t(sector - 1)].isEmpty()) {
            lines << "   OZONEVAL " + sectorId(sector) + FixedNumber("%8.6f", cotab.number("O3VALUE")) + "  "
                    + cotab.text("O3UNITS");
        }
    }
    for (int sector = 1; cotab.isSet("O3FILNAME") && sector <= sectorCount; ++sector) {
        lines << ozoneFileLine(sectorId(sector));
    }
    for (const QStringList& sector : values) {
        lines << sector;
    }
    keptLineTexts("CO", kOzoneKeywords);
    return true;
}

// AERMOD opens the ozone file at setup and stops when it cannot (E500): the check says so
// when the input is created; writing takes the name.
bool RunInputWriter::readsOzoneFile()
{
    return !isChecking || !cotab.isSet("O3FILNAME") || QFileInfo(projectPath(cotab.text("O3FILNAME"))).isFile()
        || failValue("Control Specs, Chemistry Options, Ozone, O3 File Name",
                     "the file " + shownPath(cotab.text("O3FILNAME")) + " is not there, and AERMOD stops at an "
                     "ozone file it cannot open");
}

QString RunInputWriter::ozoneFileLine(const QString& sectorId) const
{
    return "   OZONEFIL " + sectorId + pathField(cotab.text("O3FILNAME")) + ' ' + TrimBlanks(cotab.text("O3UNITS"))
        + ' ' + TrimBlanks(cotab.text("O3FORMAT"));
}

// AERMOD knows one CO keyword for the low-wind parameters, whichever low-wind option is on.
// The values the run gives are written in their order, up to the first it leaves out: AERMOD
// takes its own defaults for the rest, and refuses a value of 0 in their place.
bool RunInputWriter::lowWindLines()
{
    const bool fullValues = cotab.bit("MODELOLOWWIND2") || cotab.bit("MODELOLOWWIND3") || cotab.bit("LOW_WIND");
    if (!fullValues && !cotab.bit("MODELOLOWWIND1")) {
        return true;
    }
    QStringList values;
    for (const auto& [column, name] : {std::pair{"SVMIN", "Min SV"}, std::pair{"WSMIN", "Min WS"},
                                       std::pair{"FRANMAX", "Max Meand"}}) {
        if (!cotab.isSet(column) || (!fullValues && values.size() == 2)) {
            break;
        }
        if (!readsStored(column, QString("Control Specs, Advanced Options, ") + name)) {
            return false;
        }
        values << FixedNumber("%8.3f", cotab.number(column));
    }
    if (!values.isEmpty()) {
        lines << "   LOW_WIND " + values.join(' ');
    }
    return true;
}

void RunInputWriter::downwashLines()
{
    if (cotab.bit("AWMADWNW")) {
        lines << "   AWMADWNW " + QString(cotab.bit("AWMAUEFF") ? "AWMAUEFF" : "")
                + (cotab.bit("AWMAUTURB") ? " AWMAUTURB" : "") + (cotab.bit("STREAMLINE") ? " STREAMLINE" : "");
    }
    if (cotab.bit("ORD_DWNW")) {
        lines << "   ORD_DWNW " + QString(cotab.bit("ORDUEFF") ? "ORDUEFF" : "")
                + (cotab.bit("ORDTURB") ? " ORDTURB" : "") + (cotab.bit("ORDCAV") ? " ORDCAV" : "");
    }
}

bool RunInputWriter::fileLines()
{
    if (cotab.isSet("EVENTFIL")) {
        // The option goes on into the event input AERMOD writes (EVENTOUT); DETAIL is its own.
        const QString option = TrimBlanks(cotab.text("EVENTOPT")).toUpper();
        const bool isOption = option == "SOCONT" || option == "DETAIL";
        lines << "   EVENTFIL " + pathField(cotab.text("EVENTFIL")) + (isOption ? ' ' + option : QString());
    }
    if (cotab.isSet("INITFILE")) {
        // AERMOD opens it at setup and stops when it cannot (E500). Whether it is there is the
        // check's to say, when the input is created; writing takes the name.
        if (isChecking && !QFileInfo(projectPath(cotab.text("INITFILE"))).isFile()
            && !goesOn(failValue("Output Specs, Auxiliary Files, Innitialization File",
                                 "the file " + shownPath(cotab.text("INITFILE")) + " is not there, and AERMOD stops "
                                 "at an initialization file it cannot open"))) {
            return false;
        }
        lines << "   INITFILE " + pathField(cotab.text("INITFILE"));
    }
    if (cotab.isSet("MULTYEAR")) {
        lines << "   MULTYEAR " + keywordPath("runs/" + fileNamePart(TrimBlanks(cotab.text("MULTYEAR"))));
    }
    if (cotab.isSet("SAVEFILE")) {
        bool isNumber = false;
        const double dayIncrement = cotab.text("DAYINC").toDouble(&isNumber);
        if (!isNumber) {
            return failValue("Output Specs, Auxiliary Files, Day Increment",
                             "'" + cotab.text("DAYINC") + "' is not a valid floating point value");
        }
        lines << "   SAVEFILE " + pathField(cotab.text("SAVEFILE")) + FixedNumber("%5.0f", dayIncrement) + ' '
                + pathField(cotab.text("SAVEFILE2"));
    }
    debugOptionLine();
    if (cotab.isSet("ERRORFIL")) {
        lines << "   ERRORFIL " + pathField(cotab.text("ERRORFIL"));
    }
    return true;
}

void RunInputWriter::debugOptionLine()
{
    QString options;
    for (int k = 1; k <= 3; ++k) {
        const std::string option = "DBGOPT" + std::to_string(k);
        const std::string file = "DBGFL" + std::to_string(k);
        if (!cotab.isSet(option.c_str())) {
            continue;
        }
        options += cotab.text(option.c_str()) + "  ";
        if (cotab.isSet(file.c_str())) {
            options += pathField(cotab.text(file.c_str())) + "   ";
        }
    }
    // The keyword starts the line whichever option is set: without it AERMOD reads the
    // option as a pathway.
    if (!options.isEmpty()) {
        lines << "   DEBUGOPT " + options;
    }
}

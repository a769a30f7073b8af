// The control (CO) pathway of the run's input file.

#include "aermodinput/runinputwriter.h"
#include "projectdb/Stringman.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "projectdb/cobase.h"

#include <cmath>

namespace {

// Ties a yes/no column of the run's cotab row to the MODELOPT word it switches on. The words end
// in a blank, so they can be strung together without a separator; a new entry without one would
// run into the word after it.
struct OptionWord
{
    const char* column;
    const char* word;
};

// The words are split over four tables because modelOptionWords puts ELEV, ALPHA, DFAULT and FLAT
// between them. Within a table the order of the entries is the order in the line.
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

// Ozone lines an imported input file kept as written go with the run's own ozone lines.
const QStringList kOzoneKeywords = {"O3SECTOR", "OZONEVAL", "OZONEFIL", "O3VALUES", "OZONUNIT"};

// N is deduced from the table, so an entry can be added without changing a count. With MODELOCONC
// and MODELODDEP set, kOutputWords gives "CONC DDEP "; with no bit set the text is empty.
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
    return keywordPath(fileText(TrimControls(stored)));
}

} // namespace

// Appends the pathway to the shared lines in the order AERMOD's input is laid out. The first
// refusal ends it with false and leaves the lines added so far; when checking, the caller goes on
// to the sources all the same, so one CO refusal hides later ones of this pathway but not those of
// the others.
bool RunInputWriter::controlPathway()
{
    lines << "CO STARTING";
    lines << "   TITLEONE " + (cotab.isSet("TITLEONE") ? TrimControls(cotab.text("TITLEONE")) : QString("UNTITLED"));
    if (cotab.isSet("TITLETWO")) {
        lines << "   TITLETWO " + TrimControls(cotab.text("TITLETWO"));
    }
    // Written before the sources are known. addAlphaOptionWhereNeeded finds this line again by its
    // "   MODELOPT " start and may replace it, so the start must stay as it is.
    lines << "   MODELOPT " + modelOptionWords();
    if (!gasDepositionLines()) {
        return false;
    }
    urbanOptionLine();
    // The first three averaging times are joined unconditionally, so an empty one leaves just
    // extra blanks between the fields.
    lines << "   AVERTIME " + TrimControls(cotab.text("AVERTIME1")) + ' ' + TrimControls(cotab.text("AVERTIME2")) + ' '
            + TrimControls(cotab.text("AVERTIME3")) + ' '
            + (cotab.isSet("AVERTIMEX") ? TrimControls(cotab.text("AVERTIMEX")) + ' ' : QString());
    // A scenario takes its pollutant from the chemical and skips pollutantLines, and with it the
    // checks of POLLUTID and BASEFILE and the setting of lastSuccessfulRun and isUpdateMode.
    if (scenario) {
        scenarioPollutantLines();
    } else if (!pollutantLines()) {
        return false;
    }
    // Flagpole receptors may also be asked for with a default height of 0.
    const double flagpole = cotab.number("FLAGPOLE");
    if (flagpole > 0 || cotab.bit("FLAGPOLEON")) {
        lines << "   FLAGPOLE " + FixedNumber("%6.0f", flagpole);
    }
    if (!no2OptionLines()) {
        return false;
    }
    lowWindLines();
    downwashLines();
    if (!fileLines()) {
        return false;
    }
    // Writes the kept CO lines other than the ozone ones. Those are left to ozoneLines, which runs
    // just when an NO2 option is on; without one, kept ozone lines do not reach the file.
    keptLineTexts("CO", kOzoneKeywords, true);
    lines << "   RUNORNOT NOT" << "CO FINISHED" << " ";
    return true;
}

// Builds the words from the run's row and the flags hasFlatSources and isAlphaAdded alone, because
// it is called twice for some runs: once for the first MODELOPT line and again when ALPHA turns
// out to be needed.
QString RunInputWriter::modelOptionWords() const
{
    QString words = wordsOf(cotab, kOutputWords);
    const bool isElevated = cotab.text("TERRHGTS") == "ELEV";
    if (isElevated) {
        words += "ELEV ";
    }
    words += wordsOf(cotab, kMiddleWords);
    // The test of MODELOALPHA keeps the word from standing twice, since kMiddleWords has already
    // written it for a run that sets the option itself.
    if (isAlphaAdded && !cotab.bit("MODELOALPHA")) {
        words += "ALPHA ";
    }
    // The run's options are written whole: AERMOD itself sets aside what DFAULT does not allow.
    if (cotab.bit("MODELODFAULT") && !cotab.bit("MODELOALPHA")) {
        // The run's own ALPHA option wins over DFAULT. The added ALPHA cannot meet DFAULT here,
        // because addAlphaOptionWhereNeeded leaves a line with DFAULT alone.
        words += "DFAULT ";
    }
    words += wordsOf(cotab, kCheckWords);
    // FLAT beside ELEV lets sources that give FLAT for their elevation ignore terrain.
    if (!isElevated || hasFlatSources) {
        words += "FLAT ";
    }
    words += wordsOf(cotab, kLastWords);
    if (cotab.isSet("MODELOMORE")) {
        words += TrimControls(cotab.text("MODELOMORE")) + ' ';
    }
    // A scenario's input names the second PVMRM option, which it counts among the NO2 options.
    if (scenario && cotab.bit("MODELOPVMRM2")) {
        words += "PVMRM2 ";
    }
    return words;
}

// Settles how a gas deposits, from the simplest data to the fullest: nothing when it is not asked
// for, a given velocity (DEPV) when there is one, else the run's deposition row with its seasons
// and land use. False means a failed read or a gas without that row.
bool RunInputWriter::gasDepositionLines()
{
    // DEPOS and DDEP lead on whatever the pollutant is, while WDEP by itself does so just for a
    // substance not treated as particulate. A particulate run can therefore get past this test and
    // must be let through below without a deposition row.
    const bool isGasDeposition = cotab.bit("MODELODEPOS") || cotab.bit("MODELODDEP")
        || (cotab.bit("MODELOWDEP") && !context.treatAsParticulate);
    if (!isGasDeposition) {
        return true;
    }
    if (cotab.number("REACT") > 0) {
        lines << "   GASDEPDF " + SeparatedField(FixedNumber("%12.3f", cotab.number("REACT")))
                + SeparatedField(FixedNumber("%12.3f", cotab.number("FSEAS2"))) + SeparatedField(FixedNumber("%12.3f", cotab.number("FSEAS5")));
    }
    // A given velocity replaces the computed one, so the deposition row is not read and
    // gasDepositionText is not set here.
    if (cotab.number("DEPV") > 0) {
        lines << "   GASDEPVD " + FixedNumber("%12.3f", cotab.number("DEPV"));
        return true;
    }
    // Two outcomes must be told apart: a false return is a database error, while true with an
    // empty depos means the run has no such row.
    std::optional<RowValues> depos;
    if (!tables.deposRow(context.currentRunId, depos)) {
        return fail(tables.lastError());
    }
    // Particles deposit by their own size data: only a gas needs these parameters.
    if (!depos) {
        return isParticulate || stop("Deposition Parameters have not been defined!");
    }
    QStringList parameters;
    for (const char* column : {"DA", "DW", "RCL", "HENRY"}) {
        // The cast drops digits the column cannot hold: 1234.56789 becomes the nearest float and
        // prints as 1234.56787109.
        parameters << Format("%18.8f", {double(float(depos->number(column)))}); // stored in single precision
    }
    // No CO line carries the four parameters; they are kept in the member for use outside this
    // method.
    gasDepositionText = parameters.join(' ');
    QString season = "   GDSEASON ";
    // The columns are GDS1 to GDS12, one season code per month. The temporary name built here
    // lives until the end of the statement, long enough for the call that reads it.
    for (int month = 1; month <= 12; ++month) {
        season += depos->text(("GDS" + std::to_string(month)).c_str()) + ' ';
    }
    QString landUse = "   GDLANUSE ";
    // GDL1 to GDL36 hold one land use code for each 10-degree wind sector, 36 x 10 = 360.
    for (int sector = 1; sector <= 36; ++sector) {
        landUse += depos->text(("GDL" + std::to_string(sector)).c_str()) + ' ';
    }
    lines << season << landUse;
    return true;
}

void RunInputWriter::urbanOptionLine()
{
    if (!cotab.bit("MODELOURBAN")) {
        return;
    }
    // isUrbanWithoutUrbanSource looks for lines that start with "   URBANOPT ", so a change to
    // this start would switch that check off.
    QString line = "   URBANOPT  " + ExponentWithPoint(cotab.text("POPULATION"));
    if (!cotab.text("URBNAME").isEmpty()) {
        line += ' ' + cotab.text("URBNAME");
    }
    if (!cotab.text("URBROUGHNESS").isEmpty()) {
        line += ' ' + ExponentWithPoint(cotab.text("URBROUGHNESS"));
    }
    lines << line;
}

// Besides writing POLLUTID this sets two things for later: context.lastSuccessfulRun for the
// caller and isUpdateMode for the writer. Both stay unset here when the pollutant or the base file
// is refused first.
bool RunInputWriter::pollutantLines()
{
    QString pollutant = TrimControls(cotab.text("POLLUTID"));
    if (pollutant.isEmpty()) {
        return stop("Pollutant is not specified!");
    }
    // The test of five characters takes in each name that begins with MULTI, such as MULTIU.
    if (pollutant.left(5) == "MULTI" && cotab.text("BASEFILE").isEmpty()) {
        return stop("Basefile name is missing!");
    }
    const QString lastRun = cotab.text("LastSuccessfulRun");
    context.lastSuccessfulRun =
        lastRun.isEmpty() ? QDateTime(QDate(2010, 1, 1), QTime(0, 0)) : cotab.dateTime("LastSuccessfulRun");
    isUpdateMode = TRunbase::IsBaseRunUpdate(cotab.sqlRecord());
    if (isUpdateMode) {
        // An update run is written as MULTIU whatever its row holds. The checks above have already
        // judged the stored name, and the row itself is not changed.
        pollutant = "MULTIU";
    }
    pollutant = pollutant.left(8);
    QString pollutantId = pollutant;
    // The extra word is added for these three pollutants alone. The version numbers have five
    // digits each, so comparing them as text orders them as numbers: "13350" is below "14134", and
    // an empty version counts as older than either.
    if ((pollutant == "NO2" || pollutant == "SO2" || pollutant == "PM25") && !cotab.text("NAAQPROC").isEmpty()
        && modelVersionText() >= "14134") {
        pollutantId += ' ' + cotab.text("NAAQPROC");
    }
    lines << "   POLLUTID " + pollutantId;
    if (pollutant == "SO2") {
        decayLines();
    }
    return true;
}

void RunInputWriter::decayLines()
{
    // Zero stands for a term not given. The six decimals of DCAYCOEF matter for its small values:
    // 0.0000481 is written as 0.000048.
    if (cotab.number("HALFLIFE") > 0) {
        lines << "   HALFLIFE " + FixedNumber("%8.2f", cotab.number("HALFLIFE"));
    }
    if (cotab.number("DCAYCOEFF") > 0) {
        lines << "   DCAYCOEF " + FixedNumber("%8.6f", cotab.number("DCAYCOEFF"));
    }
}

// A scenario's pollutant is its chemical's; its decay terms apply whatever the chemical.
void RunInputWriter::scenarioPollutantLines()
{
    lines << "   POLLUTID " + scenario->pollutantId.left(8);
    decayLines();
}

// Counts the NO2 options in two groups, since each group takes its own parameters. OLM with ARM2
// gives 1 + 1 = 2 and is refused. MODELOTTRM2 is in neither count, so it may stand beside another
// option and asks for no ozone lines by itself.
bool RunInputWriter::no2OptionLines()
{
    const int olmCount = int(cotab.bit("MODELOOLM")) + int(cotab.bit("MODELOPVMRM"))
        + int(scenario && cotab.bit("MODELOPVMRM2")) + int(cotab.bit("MODELOGRSM")) + int(cotab.bit("MODELOTTRM"));
    const int armCount = int(cotab.bit("MODELOARM")) + int(cotab.bit("MODELOARM2"));
    if (olmCount + armCount >= 2) {
        return stop("Only one NO2 option is allowed for the run");
    }
    if (olmCount + armCount == 0) {
        return true;
    }
    ozoneLines();
    // The sum is exactly 1 here, so an olmCount other than 1 means that one of the ARM options is
    // on.
    if (olmCount == 1) {
        if (cotab.number("NO2EQUIL") > 0) {
            lines << "   NO2EQUIL " + FixedNumber("%8.6f", cotab.number("NO2EQUIL"));
        }
        if (cotab.number("NO2RATIO") > 0) {
            lines << "   NO2STACK " + FixedNumber("%8.6f", cotab.number("NO2RATIO"));
        }
    } else if (modelVersionText() >= "13350") {
        // The ARM ratios are used when ARM is on and its 1-hour ratio is above 0; otherwise the
        // pair comes from the ARM2 minimum and maximum. Both columns switch together, so the two
        // pairs do not mix.
        const bool isArm = cotab.bit("MODELOARM") && cotab.number("ARM_1hr") > 0;
        const double first = cotab.number(isArm ? "ARM_1hr" : "ARM2_min");
        const double second = cotab.number(isArm ? "ARM_ann" : "ARM2_max");
        lines << "   ARMRATIO " + FixedNumber("%8.6f", first) + ' ' + FixedNumber("%8.6f", second);
    }
    return true;
}

bool RunInputWriter::hasOzoneSectors() const
{
    return cotab.number("O3SECTORS") > 0 && modelVersionText() >= "13350";
}

// With an O3SECTOR line every ozone line names its sector. AERMOD refuses a sector that has
// both an OZONEVAL line and O3VALUES lines, so OZONEVAL stands only where the plant's
// values give no lines.
void RunInputWriter::ozoneLines()
{
    // The run holds one ozone file for every direction, and AERMOD refuses the same file for
    // two sectors (E501): with a file, the ozone is not split by sector, and the values
    // stored by sector, which cannot stand without sectors, are left out.
    if (cotab.isSet("O3FILNAME") && backgroundSectorCount("O3") > 1) {
        if (cotab.number("O3VALUE") > 0) {
            lines << "   OZONEVAL " + FixedNumber("%8.6f", cotab.number("O3VALUE")) + "  " + cotab.text("O3UNITS");
        }
        lines << ozoneFileLine(QString());
        // This way out also passes over the O3VALUES lines and the ozone lines kept from an
        // imported file, which may name sectors.
        return;
    }
    const bool hasSectors = hasOzoneSectors();
    if (hasSectors) {
        lines << "   O3SECTOR " + cotab.text("O3SECTVALS");
    }
    const int sectorCount = backgroundSectorCount("O3");
    std::vector<QStringList> values;
    if (cotab.isSet("O3FLAG")) {
        values = backgroundSectorLines(cotab.text("O3FLAG"), "O3");
    }
    // Gives each sector its own list, empty where there are no hourly or seasonal values, so that
    // the index sector - 1 below stays in range even when O3FLAG is not set.
    values.resize(std::size_t(sectorCount));
    // The blank is part of the id: "SECT2 " with sectors and nothing without, so the same line
    // pattern serves both cases.
    const auto sectorId = [hasSectors](int sector) {
        return hasSectors ? "SECT" + QString::number(sector) + ' ' : QString();
    };
    // With three sectors of which the second has O3VALUES lines, OZONEVAL is written for SECT1 and
    // SECT3.
    for (int sector = 1; sector <= sectorCount; ++sector) {
        if (cotab.number("O3VALUE") > 0 && values[std::size_t(sector - 1)].isEmpty()) {
            lines << "   OZONEVAL " + sectorId(sector) + FixedNumber("%8.6f", cotab.number("O3VALUE")) + "  "
                    + cotab.text("O3UNITS");
        }
    }
    // A file with more than one sector has left the method above, so this writes one OZONEFIL line
    // at most.
    for (int sector = 1; cotab.isSet("O3FILNAME") && sector <= sectorCount; ++sector) {
        lines << ozoneFileLine(sectorId(sector));
    }
    for (const QStringList& sector : values) {
        lines << sector;
    }
    keptLineTexts("CO", kOzoneKeywords);
}

QString RunInputWriter::ozoneFileLine(const QString& sectorId) const
{
    return "   OZONEFIL " + sectorId + pathField(cotab.text("O3FILNAME")) + ' ' + TrimControls(cotab.text("O3UNITS"))
        + ' ' + TrimControls(cotab.text("O3FORMAT"));
}

// AERMOD knows one CO keyword for the low-wind parameters, whichever low-wind option is on.
void RunInputWriter::lowWindLines()
{
    // These options take three values; LOWWIND1 by itself takes the first two.
    const bool fullValues = cotab.bit("MODELOLOWWIND2") || cotab.bit("MODELOLOWWIND3") || cotab.bit("LOW_WIND");
    if (!fullValues && !cotab.bit("MODELOLOWWIND1")) {
        return;
    }
    const double minimumSigmaV = cotab.number("SVMIN");
    QString values = FixedNumber("%8.3f", minimumSigmaV);
    // AERMOD reads the values by position, so WSMIN and FRANMAX follow only a minimum sigma-v
    // above 0. With 0.3, 0.5 and 0.95 under LOWWIND3 all three are written; with SVMIN 0 the line
    // holds that one value.
    if (minimumSigmaV > 0) {
        values += ' ' + FixedNumber("%8.3f", cotab.number("WSMIN"));
        if (fullValues && cotab.number("FRANMAX") > 0) {
            values += ' ' + FixedNumber("%8.3f", cotab.number("FRANMAX"));
        }
    }
    lines << "   LOW_WIND " + values;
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
    // The column and the AERMOD keyword have the same name, so one text serves both.
    for (const char* keyword : {"EVENTFIL", "INITFILE"}) {
        if (cotab.isSet(keyword)) {
            lines << "   " + QString::fromLatin1(keyword) + ' ' + pathField(cotab.text(keyword));
        }
    }
    if (cotab.isSet("MULTYEAR")) {
        // The stored folder is dropped and the file is placed under runs: "D:\old\a.sav" becomes
        // runs/a.sav.
        lines << "   MULTYEAR " + keywordPath("runs/" + fileNamePart(TrimControls(cotab.text("MULTYEAR"))));
    }
    if (cotab.isSet("SAVEFILE")) {
        bool isNumber = false;
        // A SAVEFILE needs a day increment: an empty DAYINC does not convert either, and the run
        // fails with this text.
        const double dayIncrement = cotab.text("DAYINC").toDouble(&isNumber);
        if (!isNumber) {
            return fail("'" + cotab.text("DAYINC") + "' is not a valid floating point value");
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
    // Option and file go in pairs, DBGOPT1 with DBGFL1 and so on. A file whose option is not set
    // is ignored, as it would have nothing to belong to.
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

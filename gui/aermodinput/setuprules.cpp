/*
 * Checks a built AERMOD input against the rules AERMOD's setup would stop at or set aside, without
 * running AERMOD. setupFindings parses the lines once into a WrittenInput, then passes that to one
 * function per subject (options, NO2, keywords, PSD groups, deposition, averages, debug, restart,
 * decay, sectors), and these append to one shared Findings list. The checks read the parsed input
 * and not each other's results, so their call order decides only the order of the findings. Where
 * two checks touch the same conflict, one of them holds back so that it is told once.
 * takesModelOption answers separately which MODELOPT words a model version reads.
 */
#include "setuprules.h"

#include "appstate/modelversion.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

// The MODELOPT options every AERMOD of the version table reads.
const QStringList kCommonOptions = {
    "DFAULT", "DEFAULT", "CONC",     "DEPOS",   "DDEP",  "WDEP",  "FLAT",     "ELEV",     "DRYDPLT",
    "NODRYDPLT", "ROMBERG", "AREADPLT", "WETDPLT", "NOWETDPLT", "NOSTD", "NOWARN", "NOCHKD", "WARNCHKD",
    "SCREEN",    "SCIM",    "TOXICS",   "PVMRM",   "OLM",   "ARM2",  "PSDCREDIT", "FASTAREA", "FASTALL",
    "NOURBTRAN", "VECTORWS", "LOW_WIND"};

// The options the version table rules on, in its order.
const std::pair<const char*, VersionControl> kTableOptions[] = {
    {"PVMRM2", VersionControl::PVMRM2},     {"ARM", VersionControl::ARM},
    {"LOWWIND1", VersionControl::LOWWIND1}, {"LOWWIND2", VersionControl::LOWWIND2},
    {"LOWWIND3", VersionControl::LOWWIND3}, {"BETA", VersionControl::BETA},
    {"ALPHA", VersionControl::ALPHA}};

// Options that came with a version: read from it on.
const std::pair<const char*, int> kLaterOptions[] = {
    {"GRSM", 21112}, {"TTRM", 21112}, {"TTRM2", 22112}, {"NOMINO3", 22112}, {"RLINEFDH", 22112},
    {"AREAMNDR", 22112}, {"HBP", 23132}};

// The first version whose MODELOPT list is known: it refuses any word it does not know.
constexpr int kFirstKnownList = 19191;
// AERMOD 22112 made GRSM a BETA option; 23132 made it a regulatory one.
constexpr int kGrsmBetaVersion = 22112;
constexpr int kGrsmRegulatoryVersion = 23132;
// From 18081 PSDCREDIT is an ALPHA option.
constexpr int kPsdCreditAlphaVersion = 18081;

// Result files of a source group: after the averaging period, or first.
const QStringList kPeriodGroupFiles = {"PLOTFILE", "POSTFILE", "MAXIFILE"};
const QStringList kGroupFiles = {"MAXDAILY", "MXDYBYYR", "MAXDCONT", "SEASONHR"};

// Whatever is not PERIOD or ANNUAL counts as short-term, so MONTH does as well as an hour count
// such as 24.
bool isShortTermAverage(const QString& period)
{
    return period != "PERIOD" && period != "ANNUAL";
}

// The hours of a short-term average as AERMOD counts them (MONTH is 720).
int averageHours(const QString& period)
{
    // toInt gives 0 for a text that is no number, so such a period equals neither the 1 nor the 24
    // hours the checks compare with.
    return period == "MONTH" ? 720 : period.toInt();
}

// What the lines say, read as AERMOD's setup reads them.
struct WrittenInput
{
    // Kept in upper case, as are the keywords and source types, so the checks must ask for
    // upper-case words. A word written twice counts once.
    QSet<QString> options;   // MODELOPT words
    QSet<QString> keywords;  // the first field of every keyword line
    // Holds the fields of the last AVERTIME line read; an earlier one is replaced, not added to.
    // The same goes for the pollutant, AWMADWNW, ORD_DWNW and DEBUGOPT fields.
    QStringList averages;    // AVERTIME fields
    // The pollutant is the first field. The checks also look at the size, because a further field
    // on the line switches off the special NO2, SO2 and PM2.5 processing.
    QStringList pollutant;   // POLLUTID fields
    QStringList awmaOptions; // AWMADWNW fields
    QStringList ordOptions;  // ORD_DWNW fields
    QStringList debugFields; // DEBUGOPT fields: options and file names
    QString initFile;        // the INITFILE and first SAVEFILE file names
    QString saveFile;
    QSet<QString> sourceTypes; // of the LOCATION lines
    QStringList sourceIds;     // of the LOCATION lines
    // Members of a group named on several lines are gathered under the one name.
    QMap<QString, QStringList> psdGroups; // PSDGROUP names and their members
    QList<std::pair<QString, QString>> outputGroups; // result file keywords and their source group
    QMap<QString, QStringList> sectorStarts; // BGSECTOR and O3SECTOR fields
    // The first field of those lines goes in whatever it is, so a line without sectors may add a
    // plain value. That does no harm, since only SECT1, SECT2 and so on are looked up.
    QSet<QString> ozoneSectorIds;            // SECTn of the OZONEVAL, O3VALUES and OZONEFIL lines
    QString backgroundUnits;                 // the BACKUNIT field

    // Reads each line by its keyword and keeps only the fields some check needs; other keywords
    // are still noted in the keyword set. Pathway, keyword and option words are matched in upper
    // case, while ids, group names and file names stay as written.
    explicit WrittenInput(const QStringList& lines)
    {
        for (const QString& line : lines) {
            // simplified() turns tabs and runs of blanks into single blanks, so column-aligned
            // lines split into clean fields.
            QStringList fields = line.simplified().split(' ', Qt::SkipEmptyParts);
            // Lines starting with ** are AERMOD comments and must not count as keywords.
            if (fields.isEmpty() || line.startsWith("**")) {
                continue;
            }
            // A line may name its pathway first ("RE EVALCART ...").
            static const QStringList kPathways = {"CO", "SO", "RE", "ME", "OU"};
            // The size test keeps a field in the list for the keyword: removing the only field of
            // a line "SO" would leave nothing for first() to read. "CO MODELOPT CONC" becomes
            // MODELOPT with the one field CONC.
            if (fields.size() > 1 && kPathways.contains(fields.first().toUpper())) {
                fields.removeFirst();
            }
            const QString keyword = fields.first().toUpper();
            const QStringList rest = fields.mid(1);
            keywords.insert(keyword);
            if (keyword == "MODELOPT") {
                for (const QString& word : rest) {
                    options.insert(word.toUpper());
                }
            } else if (keyword == "AVERTIME") {
                averages = rest;
            } else if (keyword == "POLLUTID") {
                pollutant = rest;
            } else if (keyword == "AWMADWNW") {
                awmaOptions = rest;
            } else if (keyword == "ORD_DWNW") {
                ordOptions = rest;
            } else if (keyword == "DEBUGOPT") {
                debugFields = rest;
            } else if (keyword == "INITFILE") {
                // value(0) gives an empty text when the keyword stands alone, where an index would
                // run past the list.
                initFile = rest.value(0);
            } else if (keyword == "SAVEFILE") {
                saveFile = rest.value(0);
            } else if (keyword == "LOCATION" && rest.size() > 1) {
                // "LOCATION AR1 AREA 0 0" gives the id AR1 and the type AREA; a line too short to
                // hold a type is passed over, and its source counts in no check.
                sourceTypes.insert(rest[1].toUpper());
                sourceIds << rest[0];
            } else if (keyword == "PSDGROUP" && !rest.isEmpty()) {
                // Appends instead of assigning, because a long group is continued on further lines
                // of the same name.
                psdGroups[rest[0]] << rest.mid(1);
            } else if (kPeriodGroupFiles.contains(keyword) && rest.size() > 1) {
                // The averaging period stands first here: "PLOTFILE 24 ALL 1ST" gives the group
                // ALL from the second field.
                outputGroups.push_back({keyword, rest[1]});
            } else if (kGroupFiles.contains(keyword) && !rest.isEmpty()) {
                // These files have no averaging period before the group, so the group is the first
                // field.
                outputGroups.push_back({keyword, rest[0]});
            } else if (keyword == "BGSECTOR" || keyword == "O3SECTOR") {
                sectorStarts[keyword] = rest;
            } else if ((keyword == "OZONEVAL" || keyword == "O3VALUES" || keyword == "OZONEFIL") && !rest.isEmpty()) {
                ozoneSectorIds.insert(rest[0].toUpper());
            } else if (keyword == "BACKUNIT") {
                backgroundUnits = rest.value(0).toUpper();
            }
        }
    }

    // The option must be given in upper case, as the set holds it.
    bool has(const char* option) const { return options.contains(option); }
    bool hasKeyword(const char* keyword) const { return keywords.contains(keyword); }
    // Both spellings turn the regulatory default on, so checks should ask this and not look for
    // DFAULT alone.
    bool isDefault() const { return has("DFAULT") || has("DEFAULT"); }
    // DFAULT turns ALPHA off whatever the line says.
    bool isAlpha() const { return has("ALPHA") && !isDefault(); }
    // Follows the same rule as isAlpha: with Default on, a written BETA does not count.
    bool isBeta() const { return has("BETA") && !isDefault(); }
    // The methods that work from ozone. ARM2 is left out on purpose: with ARM2 alone, the ozone
    // and in-stack ratio keywords are still refused in no2Findings.
    bool hasOzoneMethod() const { return has("PVMRM") || has("OLM") || has("TTRM") || has("TTRM2") || has("GRSM"); }
    // Counts fields, not distinct periods, so a period written twice counts twice.
    int shortTermCount() const
    {
        return int(std::count_if(averages.begin(), averages.end(), isShortTermAverage));
    }
    bool hasLongTerm(const char* period) const { return averages.contains(period, Qt::CaseInsensitive); }
};

// Gathers the findings in the order they are told. The subject is the option or keyword a finding
// is about, and the last value tells whether AERMOD stops (fatal) or merely sets something aside
// (warning).
class Findings
{
public:
    void fatal(const QString& subject, const QString& text) { found.push_back({subject, text, true}); }
    void warning(const QString& subject, const QString& text) { found.push_back({subject, text, false}); }
    std::vector<SetupFinding> found;
};

// Holds the MODELOPT words against the version, against Default, against the ALPHA and BETA
// switches and against each other. One word can earn several findings where it breaks separate
// rules.
void optionFindings(const WrittenInput& input, int version, Findings& findings)
{
    // The options Default stops at. The ALPHA check below uses the list again to avoid a second
    // finding, so a word added here also silences its ALPHA finding under Default.
    QStringList conflicts = {"BETA",      "SCIM", "AREADPLT", "PSDCREDIT", "FASTAREA", "FASTALL",
                             "NOURBTRAN", "TTRM2", "HBP",     "AREAMNDR"};
    // Before 23132 GRSM is no regulatory option, so it cannot stand beside Default; from 23132 on
    // the two go together.
    if (version < kGrsmRegulatoryVersion) {
        conflicts << "GRSM";
    }
    // A QSet has no fixed order, so the words are sorted to tell the findings in the same order
    // for the same input.
    QStringList written = input.options.values();
    written.sort();
    for (const QString& option : written) {
        if (!takesModelOption(version, option)) {
            findings.fatal(option, "the AERMOD of model version " + QString::number(version) + " takes no MODELOPT option "
                                       + option + ", and stops at it (E203)");
        }
    }
    if (input.isDefault()) {
        for (const QString& option : conflicts) {
            if (input.options.contains(option)) {
                findings.fatal(option, "AERMOD's regulatory default option (Default) takes no " + option
                                           + ", and stops at the two together (E204)");
            }
        }
        // AERMOD goes on without these options, so they are warnings and not fatal findings.
        for (const char* option : {"FLAT", "NOSTD", "NOCHKD", "SCREEN"}) {
            if (input.has(option)) {
                findings.warning(option, QString("AERMOD's regulatory default option (Default) sets ") + option
                                             + " aside (W206)" + (QString(option) == "FLAT" ? ": the terrain is "
                                                                  "modelled as ELEV, with the elevations the input gives" : ""));
            }
        }
    }
    // The option words an imported MODELOPT line kept (AREAMNDR, RLINEFDH, HBP, LOW_WIND) need
    // ALPHA as well.
    QStringList needAlpha = {"TTRM", "TTRM2", "AREAMNDR", "RLINEFDH", "HBP", "LOW_WIND"};
    // Version 0 is held to the newer rule here. It must be named, because 0 is below any version
    // number and would otherwise pass as an old model.
    if (version >= kPsdCreditAlphaVersion || version == 0) {
        needAlpha << "PSDCREDIT";
    }
    // Before 22112 GRSM needs ALPHA; at 22112 it needs BETA instead, which is checked below.
    // Version 0 is kept out because it would also compare as older.
    if (version < kGrsmBetaVersion && version != 0) {
        needAlpha << "GRSM";
    }
    for (const QString& option : needAlpha) {
        // With Default on, isAlpha() is false, so TTRM2 beside Default would be told twice: once
        // as a conflict (E204) and once as lacking ALPHA (E198). TTRM is not in the conflicts, so
        // with Default it is told here alone.
        const bool isRefusedByDefault = input.isDefault() && conflicts.contains(option);
        if (input.options.contains(option) && !input.isAlpha() && !isRefusedByDefault) {
            const QString code = option == "AREAMNDR" ? "E139" : option == "LOW_WIND" ? "E133" : "E198";
            findings.fatal(option, option + " is an ALPHA option of AERMOD, which stops at it without ALPHA (" + code + ")");
        }
    }
    // Applies from 22112 up to, not including, 23132. Default is left out because GRSM beside it
    // was already told above as a conflict.
    if (input.has("GRSM") && version >= kGrsmBetaVersion && version < kGrsmRegulatoryVersion && !input.isBeta()
        && !input.isDefault()) {
        findings.fatal("GRSM", "GRSM is a BETA option of this AERMOD, which stops at it without BETA (E199)");
    }
    if (input.has("PSDCREDIT") && !input.has("PVMRM")) {
        findings.fatal("PSDCREDIT", "AERMOD takes PSDCREDIT only with PVMRM, and stops without it (E143)");
    }
    const std::pair<const char*, const char*> kConflicting[] = {
        {"DRYDPLT", "NODRYDPLT"}, {"WETDPLT", "NOWETDPLT"}, {"NOCHKD", "WARNCHKD"}};
    for (const auto& [first, second] : kConflicting) {
        // Default sets NOCHKD aside, which is warned of above, so beside WARNCHKD it no longer
        // makes a conflict. The other two pairs conflict with or without Default.
        const bool isSetAside = QString(first) == "NOCHKD" && input.isDefault();
        if (input.has(first) && input.has(second) && !isSetAside) {
            findings.fatal(second, QString("AERMOD stops at ") + first + " and " + second + " together (E149)");
        }
    }
}

// Checks that conversion methods are used for NO2, and that the keywords and options that serve a
// method have one to serve.
void no2Findings(const WrittenInput& input, Findings& findings)
{
    // Without a POLLUTID line this is empty, which is not NO2, so a written method is then refused
    // too.
    const QString pollutant = input.pollutant.value(0).toUpper();
    for (const char* method : {"PVMRM", "OLM", "ARM2", "GRSM"}) {
        if (input.has(method) && pollutant != "NO2") {
            findings.fatal(method, QString(method) + " converts NO2 alone, and AERMOD stops at it for the pollutant "
                                       + input.pollutant.value(0) + " (E284)");
        }
    }
    // One finding is made for each keyword present, so an input with OZONEVAL and NO2RATIO but no
    // method gets two.
    if (!input.hasOzoneMethod()) {
        for (const char* keyword : {"OZONEVAL", "O3VALUES", "OZONEFIL", "OZONUNIT", "O3SECTOR", "NO2STACK", "NO2RATIO"}) {
            if (input.hasKeyword(keyword)) {
                findings.fatal(keyword, QString("AERMOD takes ") + keyword
                                            + " only with PVMRM, OLM, GRSM or TTRM, and stops without one (E600)");
            }
        }
    }
    // Asks for the same five options as hasOzoneMethod(), so a method added there belongs here
    // too.
    if (input.has("NOMINO3") && !(input.has("OLM") || input.has("PVMRM") || input.has("GRSM") || input.has("TTRM")
                                  || input.has("TTRM2"))) {
        findings.fatal("NOMINO3", "AERMOD takes NOMINO3 only with OLM, PVMRM, GRSM or TTRM, and stops without one "
                                  "(E621)");
    }
    // GRSM is missing from this list, unlike the ozone keywords above: NO2EQUIL with GRSM alone is
    // refused.
    if (input.hasKeyword("NO2EQUIL") && !(input.has("PVMRM") || input.has("OLM") || input.has("TTRM") || input.has("TTRM2"))) {
        findings.fatal("NO2EQUIL", "AERMOD takes NO2EQUIL only with PVMRM, OLM or TTRM, and stops without one (E142)");
    }
    if (input.hasKeyword("OLMGROUP") && !input.has("OLM")) {
        findings.fatal("OLMGROUP", "AERMOD takes OLMGROUP only with OLM, and stops without it (E144)");
    }
    if (input.hasKeyword("ARMRATIO") && !input.has("ARM2")) {
        findings.fatal("ARMRATIO", "AERMOD takes ARMRATIO only with ARM2, and stops without it (E145)");
    }
}

// Checks keywords that need an option, another keyword or a field of their own, and pairs that
// exclude each other.
void keywordFindings(const WrittenInput& input, Findings& findings)
{
    // LOW_WIND is both a keyword with its own line and a MODELOPT word. This looks at the keyword
    // lines; optionFindings looks at the option word, so an input with both can get a finding from
    // each.
    const std::pair<const char*, const char*> kAlphaKeywords[] = {
        {"LOW_WIND", "E133"}, {"AWMADWNW", "E122"}, {"ORD_DWNW", "E123"}};
    for (const auto& [keyword, code] : kAlphaKeywords) {
        if (input.hasKeyword(keyword) && !input.isAlpha()) {
            findings.fatal(keyword, QString(keyword) + " is an ALPHA keyword of AERMOD, which stops at it without ALPHA"
                                        + (input.isDefault() ? " (Default turns ALPHA off)" : "") + " (" + code + ")");
        }
    }
    for (const char* keyword : {"GDSEASON", "GDLANUSE", "GASDEPDF", "GASDEPVD", "GASDEPOS", "METHOD_2"}) {
        if (input.hasKeyword(keyword) && input.isDefault()) {
            // The subject is DFAULT and not the keyword, as the one option clashes with all of
            // these lines.
            findings.fatal("DFAULT", QString("AERMOD's regulatory default option (Default) takes no gas deposition or "
                                             "METHOD_2 particle data (") + keyword + "), and stops at them (E196, E197)");
            // The first keyword found stands for the rest: they share the one cause, and a finding
            // for each would repeat it.
            break;
        }
    }
    // A keyword line without fields leaves the list empty, just as no line does, so hasKeyword
    // tells the two cases apart.
    if (input.hasKeyword("AWMADWNW") && input.awmaOptions.isEmpty()) {
        findings.fatal("AWMADWNW", "AERMOD's AWMADWNW takes one option at least, and stops without one (E200)");
    }
    if (input.hasKeyword("ORD_DWNW") && input.ordOptions.isEmpty()) {
        findings.fatal("ORD_DWNW", "AERMOD's ORD_DWNW takes one option at least, and stops without one (E200)");
    }
    if (input.awmaOptions.contains("STREAMLINE") && !input.awmaOptions.contains("AWMAUTURB")) {
        findings.fatal("STREAMLINE", "AERMOD takes STREAMLINE only with AWMAUTURB, and stops without it (E126)");
    }
    if (input.awmaOptions.contains("AWMAUEFF") && input.ordOptions.contains("ORDUEFF")) {
        findings.fatal("ORDUEFF", "AERMOD takes AWMAUEFF or ORDUEFF, and stops at the two together (E124)");
    }
    if (input.hasKeyword("URBANSRC") && !input.hasKeyword("URBANOPT")) {
        findings.fatal("URBANSRC", "AERMOD takes URBANSRC only with URBANOPT, and stops without it (E130)");
    }
    if (input.hasKeyword("EVALFILE") && !input.hasKeyword("EVALCART")) {
        findings.fatal("EVALFILE", "AERMOD takes EVALFILE only with EVALCART receptors, and stops without them (E256)");
    }
    if (input.hasKeyword("PSDGROUP") && !input.has("PSDCREDIT")) {
        findings.fatal("PSDGROUP", "AERMOD takes PSDGROUP only with PSDCREDIT, and stops without it (E146)");
    }
}

// A PSDCREDIT run's source groups are AERMOD's own, NAAQS and PSDINC, made of the PSD
// groups AERMOD knows; every source is in one of them. AERMOD sets PSDCREDIT only where it
// takes it (with ALPHA from 18081, never with Default).
void psdCreditFindings(const WrittenInput& input, int version, Findings& findings)
{
    // The same version rule as in optionFindings; the two must be changed together.
    const bool needsAlpha = version >= kPsdCreditAlphaVersion || version == 0;
    // Where AERMOD does not set PSDCREDIT, its group rules do not apply. The reason it is not set,
    // Default or a missing ALPHA, is already told by optionFindings.
    if (!input.has("PSDCREDIT") || input.isDefault() || (needsAlpha && !input.isAlpha())) {
        return;
    }
    static const QStringList kPsdGroups = {"INCRCONS", "RETRBASE", "NONRBASE"};
    QStringList members;
    for (auto group = input.psdGroups.begin(); group != input.psdGroups.end(); ++group) {
        if (!kPsdGroups.contains(group.key().toUpper())) {
            findings.fatal("PSDGROUP", "AERMOD's PSD groups are INCRCONS, RETRBASE and NONRBASE: it stops at the group "
                                           + group.key() + " (E287)");
        }
        // Members of a group with an unknown name still count as grouped, so the one wrong name is
        // told and its sources are not reported again as being in no group.
        members << group.value();
    }
    QStringList outside;
    // With the sources AR1 and ST1 and the line "PSDGROUP INCRCONS AR1", ST1 is left over and
    // named. All such sources go into one finding.
    std::copy_if(input.sourceIds.begin(), input.sourceIds.end(), std::back_inserter(outside),
                 [&members](const QString& id) { return !members.contains(id); });
    if (!outside.isEmpty()) {
        findings.fatal("PSDGROUP", outside.join(", ") + ": in no PSD group, and AERMOD's PSDCREDIT stops at a source "
                                                         "outside them (E317)");
    }
    // Even the usual group ALL is refused here, as a PSDCREDIT run has no groups but these two.
    for (const auto& [keyword, group] : input.outputGroups) {
        if (group.toUpper() != "NAAQS" && group.toUpper() != "PSDINC") {
            findings.fatal(keyword, "a PSDCREDIT run's source groups are AERMOD's NAAQS and PSDINC: it stops at " + keyword
                                        + " of the group " + group + " (E203)");
        }
    }
}

// Both rules concern a gas deposition velocity given by the user, so without GASDEPVD there is
// nothing to check.
void depositionFindings(const WrittenInput& input, Findings& findings)
{
    if (!input.hasKeyword("GASDEPVD")) {
        return;
    }
    const bool hasParticles = input.hasKeyword("PARTDIAM") || input.hasKeyword("METHOD_2");
    // Wet depletion need not be written: particle data turn it on unless NOWETDPLT is there. So
    // GASDEPVD beside PARTDIAM is refused even without WETDPLT, and adding NOWETDPLT lifts that,
    // provided DEPOS and WDEP are absent as well.
    const bool isWetDepleted = input.has("WETDPLT") || (hasParticles && !input.has("NOWETDPLT"));
    if (input.has("DEPOS") || input.has("WDEP") || isWetDepleted) {
        findings.fatal("GASDEPVD", "AERMOD takes a deposition velocity of its own (GASDEPVD) only for dry deposition: it "
                                   "stops at it with wet deposition or wet depletion (E243)");
    }
    if (input.hasKeyword("GASDEPDF")) {
        findings.fatal("GASDEPDF", "AERMOD takes no reactivity (GASDEPDF) with a deposition velocity of its own "
                                   "(GASDEPVD), and stops at the two together (E195)");
    }
}

// The 1-hour NAAQS processing of NO2 and SO2 that AERMOD's MAXDAILY and MXDYBYYR need.
bool isNaaqsHourProcessing(const WrittenInput& input)
{
    const QString pollutant = input.pollutant.value(0).toUpper();
    // Each of these three options turns the standard's special processing off.
    const bool isChecked = !input.has("NOCHKD") && !input.has("WARNCHKD") && !input.has("SCREEN");
    const QStringList shortTerm = [&input] {
        QStringList periods;
        std::copy_if(input.averages.begin(), input.averages.end(), std::back_inserter(periods), isShortTermAverage);
        return periods;
    }();
    // NO2 with "AVERTIME 1 ANNUAL" passes, since ANNUAL is not short-term. "AVERTIME 1 24" fails
    // with two short-term averages, and a second POLLUTID field fails on the size.
    return (pollutant == "NO2" || pollutant == "SO2") && input.pollutant.size() == 1 && isChecked
        && shortTerm.size() == 1 && averageHours(shortTerm.first()) == 1;
}

// Checks the averaging periods against SCREEN, SCIM and PM2.5 processing, and the daily maximum
// files against the averages and pollutant they are made for.
void averagingFindings(const WrittenInput& input, Findings& findings)
{
    const auto firstShortTerm = std::find_if(input.averages.begin(), input.averages.end(), isShortTermAverage);
    // The count must be tested first: without a short-term average firstShortTerm is the end of
    // the list and may not be read.
    const bool isHourAlone = input.shortTermCount() == 1 && averageHours(*firstShortTerm) == 1;
    // Default sets SCREEN aside, so its limit on the averages holds only without Default.
    if (input.has("SCREEN") && !input.isDefault() && (!isHourAlone || input.hasLongTerm("PERIOD"))) {
        findings.fatal("SCREEN", "AERMOD's SCREEN option takes the 1-hour average alone, and stops at other "
                                 "averaging periods (E295)");
    }
    // Beside Default, SCIM is already refused by optionFindings, so its averages are not judged as
    // well.
    if (input.has("SCIM") && !input.isDefault() && (input.shortTermCount() > 0 || input.hasLongTerm("PERIOD"))) {
        findings.fatal("SCIM", "AERMOD's SCIM option takes the ANNUAL average alone, and stops at short-term and "
                               "PERIOD averages (E154)");
    }
    const QString pollutant = input.pollutant.value(0).toUpper();
    // The four spellings are taken as the same pollutant; restartFindings keeps its own list with
    // the same four.
    const bool isPm25 = pollutant == "PM25" || pollutant == "PM-2.5" || pollutant == "PM-25" || pollutant == "PM2.5";
    // NOCHKD, WARNCHKD or a second POLLUTID field ends PM2.5 processing, and so does SCREEN,
    // except with Default, which sets SCREEN aside and leaves the processing on.
    if (isPm25 && input.pollutant.size() == 1 && !input.has("NOCHKD") && !input.has("WARNCHKD")
        && (input.has("SCREEN") ? input.isDefault() : true)) {
        // "AVERTIME 1 24" is refused for its 1-hour average; MONTH is too, as it counts 720 hours.
        const bool hasOtherShortTerm = std::any_of(input.averages.begin(), input.averages.end(), [](const QString& period) {
            return isShortTermAverage(period) && averageHours(period) != 24;
        });
        if (hasOtherShortTerm || input.hasLongTerm("PERIOD")) {
            findings.fatal("AVERTIME", "AERMOD's PM2.5 processing takes the 24-hour and ANNUAL averages alone, and "
                                       "stops at others (E363)");
        }
    }
    for (const char* keyword : {"MAXDAILY", "MXDYBYYR"}) {
        if (input.hasKeyword(keyword) && !isNaaqsHourProcessing(input)) {
            findings.fatal(keyword, QString("AERMOD writes ") + keyword
                                        + " only for the 1-hour NO2 or SO2 standard: one short-term average, of 1 "
                                          "hour, without NOCHKD, WARNCHKD or a NAAQS Method, else it stops (E162)");
        }
    }
    // MAXDCONT goes also with PM2.5's processing of the 24-hour average.
    const bool isPm25Processing = isPm25 && input.pollutant.size() == 1 && !input.has("NOCHKD")
        && !input.has("WARNCHKD") && std::any_of(input.averages.begin(), input.averages.end(), [](const QString& period) {
               return isShortTermAverage(period) && averageHours(period) == 24;
           });
    if (input.hasKeyword("MAXDCONT") && !isNaaqsHourProcessing(input) && !isPm25Processing) {
        findings.fatal("MAXDCONT", "AERMOD writes MAXDCONT only for the 1-hour NO2 or SO2 standard (one short-term "
                                   "average, of 1 hour) or the 24-hour PM2.5 one, without NOCHKD, WARNCHKD or a NAAQS "
                                   "Method, else it stops (E163)");
    }
}

// AERMOD's DEBUGOPT reads each option only where the run has what it reports on.
void debugFindings(const WrittenInput& input, int version, Findings& findings)
{
    const QStringList areaTypes = {"AREA", "AREAPOLY", "AREACIRC", "LINE", "OPENPIT"};
    // One source of any of these types is enough for the AREA debug option to have something to
    // report.
    const bool hasAreaSource = std::any_of(areaTypes.begin(), areaTypes.end(),
                                           [&input](const QString& type) { return input.sourceTypes.contains(type); });
    // One row per debug option: its word, whether the input holds what it reports on, and the
    // words the message uses for that.
    const struct
    {
        const char* option;
        bool isModelled;
        const char* what;
    } kReports[] = {
        {"PVMRM", input.has("PVMRM"), "the PVMRM option"}, {"OLM", input.has("OLM"), "the OLM option"},
        {"ARM2", input.has("ARM2"), "the ARM2 option"},    {"GRSM", input.has("GRSM"), "the GRSM option"},
        {"TTRM", input.has("TTRM"), "the TTRM option"},
        {"DEPOS", input.has("DEPOS") || input.has("DDEP") || input.has("WDEP"), "a deposition output"},
        {"AREA", hasAreaSource, "an AREA, LINE or OPENPIT source"},
        {"PRIME", input.hasKeyword("BUILDHGT"), "building dimensions"}};
    for (const auto& report : kReports) {
        // contains() compares whole fields, so a debug file named PVMRM.DBG is not taken for the
        // option PVMRM.
        if (input.debugFields.contains(report.option, Qt::CaseInsensitive) && !report.isModelled) {
            findings.fatal("DEBUGOPT", QString("AERMOD's debug option ") + report.option + " reports on " + report.what
                                           + ", which the run has not, and AERMOD stops at it (E194)");
        }
    }
    // The debug option ARM went with the ARM option.
    if (input.debugFields.contains("ARM", Qt::CaseInsensitive) && !takesModelOption(version, "ARM")) {
        findings.fatal("DEBUGOPT", "AERMOD knows no debug option ARM, and stops at it (E203, E202)");
    }
}

// The restart files: MULTYEAR keeps its own, and a run reads no file it writes.
void restartFindings(const WrittenInput& input, Findings& findings)
{
    if (input.hasKeyword("MULTYEAR")) {
        for (const char* keyword : {"SAVEFILE", "INITFILE"}) {
            if (input.hasKeyword(keyword)) {
                findings.fatal(keyword, QString("AERMOD takes no ") + keyword + " beside MULTYEAR, and stops at the two "
                                        "together (E150)");
            }
        }
        static const QStringList kMultiYearPollutants = {"PM10", "PM-10", "NO2", "SO2", "LEAD", "OTHER",
                                                         "PM25", "PM-2.5", "PM-25", "PM2.5"};
        // Without a POLLUTID line the pollutant is empty and in no list, so MULTYEAR is then
        // refused too.
        if (!kMultiYearPollutants.contains(input.pollutant.value(0).toUpper())) {
            findings.fatal("MULTYEAR", "AERMOD takes MULTYEAR for PM10, PM2.5, NO2, SO2, LEAD and OTHER alone, and "
                                       "stops at it for " + input.pollutant.value(0) + " (E150)");
        }
    }
    // Without the empty test, a run with neither file would have two equal empty names and be
    // refused.
    if (!input.initFile.isEmpty() && input.initFile == input.saveFile) {
        findings.fatal("INITFILE", "AERMOD stops at an INITFILE that is the run's SAVEFILE (E590)");
    }
}

// AERMOD replaces the decay and goes on, so these are warnings: the input runs, but not with the
// decay it states.
void decayFindings(const WrittenInput& input, Findings& findings)
{
    for (const char* keyword : {"HALFLIFE", "DCAYCOEF"}) {
        if (input.hasKeyword(keyword) && input.isDefault()) {
            findings.warning(keyword, QString("AERMOD's regulatory default option (Default) sets the decay (") + keyword
                                          + ") aside (W206): none, or 4-hour half-life for urban SO2");
        }
    }
}

// AERMOD's background and ozone sectors start in rising order, each at least 30 degrees
// wide, the last one too round to the first (E222, E227); with ozone sectors every sector
// has its ozone (E261). Background units of PPB or PPM are for NO2, SO2 and CO alone (E203).
void sectorFindings(const WrittenInput& input, Findings& findings)
{
    constexpr double kNarrowest = 30;
    // Background and ozone sectors are judged apart, each by its own line; the finding's subject
    // is the keyword of that line.
    for (auto sectors = input.sectorStarts.begin(); sectors != input.sectorStarts.end(); ++sectors) {
        std::vector<double> starts;
        // The fields are the start directions in degrees, and the comparisons below need each of
        // them as a number.
        for (const QString& field : sectors.value()) {
            bool isNumber = false;
            starts.push_back(field.toDouble(&isNumber));
            if (!isNumber) {
                return;
            }
        }
        // Each start is compared with the one before. For 10, 30, 100 the second start lies below
        // 10 + 30 = 40, so sector 1 is too narrow; 100 lies beyond 30 + 30 = 60, so sector 2 is
        // wide enough. Two equal starts are not out of order but make a sector of no width, and
        // are told as too narrow.
        for (std::size_t i = 1; i < starts.size(); ++i) {
            if (starts[i] < starts[i - 1]) {
                findings.fatal(sectors.key(), "AERMOD's sectors start in rising order, and it stops at sector "
                                                  + QString::number(i + 1) + " starting before sector "
                                                  + QString::number(i) + " (E222)");
            } else if (starts[i] < starts[i - 1] + kNarrowest) {
                findings.fatal(sectors.key(), "AERMOD's sectors are 30 degrees wide at least, and it stops at sector "
                                                  + QString::number(i) + " (E227)");
            }
        }
        // The last sector runs through north to the first start. For 10 and 345 its width is 10 +
        // 360 - 345 = 25 degrees, so sector 2 is refused. A single start gives 360 and passes.
        if (!starts.empty() && starts.front() + 360 - starts.back() < kNarrowest) {
            findings.fatal(sectors.key(), "AERMOD's sectors are 30 degrees wide at least, and it stops at sector "
                                              + QString::number(starts.size()) + " (E227)");
        }
    }
    const qsizetype ozoneSectors = input.sectorStarts.value("O3SECTOR").size();
    // Sectors are numbered from 1, as in SECT1. Without an ozone method the loop does not run,
    // since no2Findings already refuses the O3SECTOR line itself.
    for (qsizetype sector = 1; input.hasOzoneMethod() && sector <= ozoneSectors; ++sector) {
        if (!input.ozoneSectorIds.contains("SECT" + QString::number(sector))) {
            findings.fatal("O3VALUES", "ozone sector " + QString::number(sector) + " has no ozone value, values or "
                                       "file, and AERMOD stops at a sector without (E261)");
        }
    }
    static const QStringList kVolumeUnitPollutants = {"NO2", "SO2", "CO"};
    // Other units, or no BACKUNIT line, pass for any pollutant.
    if ((input.backgroundUnits == "PPB" || input.backgroundUnits == "PPM")
        && !kVolumeUnitPollutants.contains(input.pollutant.value(0).toUpper())) {
        findings.fatal("BACKUNIT", "AERMOD takes background units of " + input.backgroundUnits
                                       + " for NO2, SO2 and CO alone, and stops at them for "
                                       + input.pollutant.value(0) + " (E203)");
    }
}

} // namespace

// Whether the model version reads a MODELOPT word, which must come in upper case. The lists are
// asked in turn: options the version table rules on, options with a first version, then those
// common to all; the first list that knows the word decides.
bool takesModelOption(int modelVersion, const QString& option)
{
    // Version 0 refuses no word, so optionFindings tells no E203 for it.
    if (modelVersion == 0) {
        return true;
    }
    for (const auto& [word, control] : kTableOptions) {
        if (option == QLatin1String(word)) {
            const std::optional<VersionRow> row = versionRow(modelVersion);
            // A version without a row in the table is not held against the option. With a row,
            // anything but Off counts as taken; whether the option also needs ALPHA or BETA is
            // left to optionFindings.
            return !row || (*row)[std::size_t(control)] != Enablement::Off;
        }
    }
    for (const auto& [word, firstVersion] : kLaterOptions) {
        if (option == QLatin1String(word)) {
            // TTRM2 is read from 22112 on, so at 21112 it is refused while TTRM, which came with
            // 21112, is taken.
            return modelVersion >= firstVersion;
        }
    }
    // A word in none of the lists is refused from 19191 on. For an older version it passes,
    // because that version's list is not known and a refusal could be wrong.
    return kCommonOptions.contains(option) || modelVersion < kFirstKnownList;
}

// Returns the findings in the order of the calls below, fatal ones and warnings mixed; an empty
// result means that none of these rules was broken. The lines should be the complete input, since
// many checks ask whether a keyword is absent.
std::vector<SetupFinding> setupFindings(const QStringList& lines, int modelVersion)
{
    const WrittenInput input(lines);
    Findings findings;
    optionFindings(input, modelVersion, findings);
    no2Findings(input, findings);
    keywordFindings(input, findings);
    psdCreditFindings(input, modelVersion, findings);
    depositionFindings(input, findings);
    averagingFindings(input, findings);
    debugFindings(input, modelVersion, findings);
    restartFindings(input, findings);
    decayFindings(input, findings);
    sectorFindings(input, findings);
    return findings.found;
}

/*
 * Decides what the run control and run option pages may offer, accept or refuse, without touching
 * a widget. Callers pass in box states and stored texts and apply the returned decision
 * themselves; nothing is remembered between calls. A MODEL text becomes a number, which selects a
 * row of the version table. Base-run paths, typed or chosen, are built from RUNFILE's name and
 * checked before they are returned. Several rules open a prompt, so calling them is visible to the
 * user.
 */
#include "modcnt_core.h"

#include "common/numbertext.h"
#include "common/prompter.h"
#include "status_core.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr Enablement Off = Enablement::Off;
constexpr Enablement On = Enablement::On;
constexpr Enablement ByPollutant = Enablement::ByPollutant;

struct VersionTableRow
{
    // The list does not own its numbers; they last because the table itself is static.
    std::initializer_list<int> versions;
    // Entries are matched by position to VersionControl. A row with too few entries still
    // compiles, and the missing ones become Off.
    VersionRow row;
};

// PVMRM2, ARM, LOWWIND1, LOWWIND2, LOWWIND3, BETA, ALPHA, LOW_WIND, ORD_DWNW, AWMADWNW,
// NAAQS Method.
const VersionTableRow kVersionTable[] = {
    {{12345, 14134}, {On, On, On, On, Off, Off, Off, Off, Off, Off, Off}},
    {{15181}, {On, On, On, On, On, Off, Off, Off, Off, Off, ByPollutant}},
    {{16216}, {Off, On, On, On, On, On, Off, Off, Off, Off, ByPollutant}},
    {{18081}, {Off, Off, Off, Off, Off, On, On, On, Off, Off, ByPollutant}},
    {{19191, 21112, 22112}, {Off, Off, Off, Off, Off, On, On, On, On, On, ByPollutant}},
};

// Exactly 80 characters pass; 81 are refused with the message.
bool isTooLongForControlFiles(const QString& fullPath)
{
    if (fullPath.size() <= kMaxBaseRunPathLength) {
        return false;
    }
    prompter().message(
        "The path you selected with the name of the base run file is greater than 80 characters.  \t\t\tPlease choose another path with fewer characters.\n\nHint: Create and then choose a folder \t\t\tin the root drive - i.e. C:\\BaseRunFiles.\n\nSelected path with file name is "
            + QString::number(fullPath.size()) + " characters: " + fullPath,
        Prompter::Icon::Warning);
    return true;
}

} // namespace

QStringList modelChoices(const QString& defaultModel)
{
    QStringList choices = {"A19191", "A22112", "A24142"};
    // A default of "A18081" is added and sorted to the front, while "A22112" is already present
    // and changes nothing.
    if (!defaultModel.isEmpty() && !choices.contains(defaultModel)) {
        choices << defaultModel;
        choices.sort();
    }
    return choices;
}

// Text beyond the sixth character is ignored, so "A19191X" also gives 19191. The fallback 0
// matches no row of the version table.
int ModelVersionOf(const QString& model)
{
    // Characters 2 to 6, as many as there are: "A1919" is version 1919.
    const QString version = model.mid(1, 5);
    return IsAllDigits(version) ? version.trimmed().toInt() : 0;
}

std::optional<VersionRow> versionRow(int modelVersion)
{
    for (const VersionTableRow& entry : kVersionTable) {
        if (std::find(entry.versions.begin(), entry.versions.end(), modelVersion)
            != entry.versions.end()) {
            return entry.row;
        }
    }
    return std::nullopt;
}

std::optional<VersionRow> runOptionsVersionRow(int modelVersion)
{
    // These two versions have a table row, but this page gets none for them and so leaves its
    // controls alone.
    if (modelVersion == 21112 || modelVersion == 22112) {
        return std::nullopt;
    }
    return versionRow(modelVersion);
}

bool isNaaqsPollutant(const QString& pollutantText)
{
    return pollutantText == "SO2" || pollutantText == "NO2" || pollutantText == "PM2.5"
        || pollutantText == "PM25";
}

bool isNaaqsMethodEnabled(const QString& pollutantText, int modelVersion)
{
    // The comparison is strict: SO2 with 12345 gives false, with 15181 true. Versions without a
    // table row, such as 24142, also pass.
    return isNaaqsPollutant(pollutantText) && modelVersion > 12345;
}

bool isMultiRun(const QString& storedPollutant, const QString& pollutantText)
{
    for (const QString& text : {storedPollutant, pollutantText}) {
        if (text == "MULTI" || text == "MULTIU") {
            return true;
        }
    }
    return false;
}

// Can open a question and wait for the answer, so it belongs to a real change of the text, not to
// a plain refresh.
PollutantOutcome fpollutantRule(const QString& pollutantText, int modelVersion)
{
    PollutantOutcome outcome;
    outcome.pollutantText = pollutantText;
    const QString prefix = pollutantText.left(5);
    if (prefix.toUpper() == "MULTI") {
        // Only the first five characters are compared: "MULTIU" is kept as it is, while "multiu"
        // has the prefix "multi" and is replaced by "MULTI".
        if (prefix != "MULTI") {
            outcome.pollutantText = "MULTI";
        }
        outcome.isMulti = true;
        outcome.treatAsParticulate = prompter().confirm(
            "Will this base run be used for particulate and particulate species?");
        outcome.depositionBoxesEditable = outcome.treatAsParticulate;
    } else {
        // The user is asked only when the name alone does not settle it.
        const std::optional<bool> byName = particulateByName(pollutantText);
        outcome.treatAsParticulate =
            byName ? *byName : prompter().confirm("Treat this substance as particulate?");
        outcome.isNaaqsMethodEnabled = isNaaqsMethodEnabled(pollutantText, modelVersion);
    }
    // Uses the outcome's text and an exact match, so "no2" leaves the methods locked.
    outcome.areNo2MethodsEditable = outcome.pollutantText == "NO2";
    return outcome;
}

bool isDepositionChangeAllowed(bool treatAsParticulate, const QString& storedPollutant)
{
    // Comparing the first five characters makes MULTIU follow the same rule as MULTI.
    if (treatAsParticulate || storedPollutant.left(5) != "MULTI") {
        return true;
    }
    prompter().message("Deposition calculation is not compatible with MULTI for gaseous pollutants!",
                       Prompter::Icon::Warning);
    return false;
}

bool areGasDepositionInputsEnabled(bool anyDepletionChecked, const QString& pollutantText)
{
    return anyDepletionChecked && !hasParticulatePrefix(pollutantText);
}

// The flags are read as they stand before the change. With only PVMRM checked, a change of OLM is
// refused, while PVMRM itself may be unchecked. With none checked, any method may be checked. For
// another stored pollutant the change is refused and the box is to be cleared.
No2MethodDecision no2MethodChange(No2Method own, const QString& storedPollutant,
                                  const std::array<bool, 4>& checked)
{
    if (storedPollutant != "NO2") {
        return {false, true};
    }
    if (checked[static_cast<size_t>(own)]) {
        return {true, false};
    }
    const bool anyChecked = std::any_of(checked.begin(), checked.end(), [](bool on) { return on; });
    return {!anyChecked, false};
}

// Also judged by the state before the change: a checked box is about to be cleared, so its fields
// close; with both clear, it is about to be checked and they open. A refusal leaves the fields
// alone.
LowWindDecision lowWindChange(bool isOwnChecked, bool isOtherChecked)
{
    if (isOwnChecked) {
        return {true, false};
    }
    if (isOtherChecked) {
        return {false, std::nullopt};
    }
    return {true, true};
}

// Works on a copy, so the caller has to write the returned flags back to its boxes.
RunOptionFlags RunOptionsExit(RunOptionFlags flags)
{
    // Must run before the non-default test. ARM2 is not in that test itself: with ARM2 and Default
    // checked, BETA is set here, and BETA then clears Default.
    if (flags.psdCredit || flags.arm2 || flags.lowWind1 || flags.lowWind2) {
        flags.beta = true;
    }
    const bool anyNonDefault = flags.noStd || flags.noCheckDates || flags.areaDplt
        || flags.fastAll || flags.noUrbTran || flags.fastArea || flags.screen || flags.beta
        || flags.pvmrm || flags.olm;
    if (anyNonDefault && flags.isDefault) {
        flags.isDefault = false;
        prompter().message("At least one of the Run Options you have selected is NON-DEFAULT. The Default designation has been un-checked!\t\t\t\t\t \nTo run in default mode you must uncheck all non-default options and set the Default option.");
    }
    return flags;
}

// Only the last extension is dropped: "C:\runs\site.v2.inp" gives "site.v2.nc1". An empty RUNFILE
// gives just ".nc1".
QString baseRunFileName(const QString& runFile)
{
    QString name = runFile;
    // QFileInfo splits at a backslash on Windows only, so separators are unified first.
    name.replace('\\', '/');
    return QFileInfo(name).completeBaseName() + ".nc1";
}

bool ValidateBaseRunPath(const QString& folder, const QString& fullPath)
{
    if (isTooLongForControlFiles(fullPath)) {
        return false;
    }
    // QDir takes an empty path as the working directory, which exists, so an empty folder has to
    // be refused separately.
    if (!folder.trimmed().isEmpty() && QDir(folder).exists()) {
        return true;
    }
    prompter().message("Please enter a valid Base Run Path in order to proceed, or deselect MULTI from the \t\t\t\tPOLLUTANT ID field.\n\nCurrent Base Run Path is: " + folder,
                       Prompter::Icon::Warning);
    return false;
}

std::optional<QString> typedBaseRunPath(const QString& text, const QString& runFile)
{
    if (text.trimmed().isEmpty()) {
        prompter().message("You need to specify a path for the Base Run!", Prompter::Icon::Warning);
        return std::nullopt;
    }
    const QString fileName = baseRunFileName(runFile);
    // Text that contains the file name is taken as the full path, without checking that its folder
    // exists; other text is treated as a folder.
    if (text.contains(fileName)) {
        // The folder is the user's; the length still has to fit the control files.
        return isTooLongForControlFiles(text) ? std::nullopt : std::optional<QString>(text);
    }
    return chosenBaseRunPath(text, runFile);
}

std::optional<QString> chosenBaseRunPath(const QString& folder, const QString& runFile)
{
    const bool endsWithSeparator = folder.endsWith('/') || folder.endsWith('\\');
    // The separator is added only when needed: "C:/Runs" and "C:/Runs/" both give
    // "C:/Runs/site.nc1" for a RUNFILE of site.inp.
    const QString fullPath = folder + (endsWithSeparator ? "" : "/") + baseRunFileName(runFile);
    return ValidateBaseRunPath(folder, fullPath) ? std::optional<QString>(fullPath) : std::nullopt;
}

// An empty result means success, whether the row was already there or has just been added, so
// callers test for empty text.
QString ensureDeposRow(const QSqlDatabase& database, const QString& runId)
{
    QSqlQuery query(database);
    query.prepare("SELECT count(*) FROM depos WHERE runid = ?");
    query.addBindValue(runId);
    if (!query.exec() || !query.next()) {
        return query.lastError().text();
    }
    if (query.value(0).toLongLong() > 0) {
        return {};
    }
    query.prepare("INSERT INTO depos (runid) VALUES (?)");
    query.addBindValue(runId);
    return query.exec() ? QString() : query.lastError().text();
}

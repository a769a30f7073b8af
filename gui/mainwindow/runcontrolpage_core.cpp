/*
 * Decides what the run control page's choices allow and change, apart from its widgets: most
 * functions take stored values and flags and return an outcome for the caller to apply. Questions
 * and warnings go through prompter(). needsBeta and isAnyNonDefault are the shared tests;
 * RunOptionsExit applies them in that order, and no2MethodsCleared uses the second to see whether
 * Default may return. The last two functions work on the database instead, adding a run's depos
 * row and removing it again if it holds no values.
 */
#include "runcontrolpage_core.h"

#include "common/prompter.h"
#include "runs/runstatus.h"

#include <QSqlError>
#include <QSqlQuery>

PollutantOutcome fpollutantRule(const QString& pollutantText)
{
    PollutantOutcome outcome;
    outcome.pollutantText = pollutantText;
    // Five letters decide, in either case: "multi" and "Multiple" both become "MULTI", while
    // "MULTIPLE" already starts with it and is kept as typed. All three count as MULTI.
    const QString prefix = pollutantText.left(5);
    if (prefix.toUpper() == "MULTI") {
        if (prefix != "MULTI") {
            outcome.pollutantText = "MULTI";
        }
        outcome.isMulti = true;
        outcome.treatAsParticulate = prompter().confirm(
            "Will this base run be used for particulate and particulate species?");
    } else if (pollutantText.trimmed().isEmpty()) {
        // A blank text asks nothing and leaves the particulate question open.
        outcome.isParticulateDecided = false;
    } else {
        const std::optional<bool> byName = particulateByName(pollutantText);
        outcome.treatAsParticulate =
            byName ? *byName : prompter().confirm("Treat this substance as particulate?");
    }
    // An exact comparison: "no2" or a trailing space leaves the methods closed.
    outcome.areNo2MethodsEditable = outcome.pollutantText == "NO2";
    return outcome;
}

// isChecked is the state before the change, so a ticked box can be cleared whatever the pollutant.
// Refused, with a message, is ticking a box for a MULTI run of a gas.
bool isDepositionChangeAllowed(bool treatAsParticulate, const QString& storedPollutant,
                               bool isChecked)
{
    if (treatAsParticulate || storedPollutant.left(5) != "MULTI" || isChecked) {
        return true;
    }
    prompter().message("Deposition calculation is not compatible with MULTI for gaseous pollutants!",
                       Prompter::Icon::Warning);
    return false;
}

// The first result allows the change; the second says that the refusal is due to the pollutant.
// checked is indexed by No2Method, so its order has to be the enum's. With OLM ticked, clearing
// OLM gives {true, false} and ticking ARM2 gives {false, false}.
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

bool isLowWindChangeAllowed(bool isOwnChecked, bool isOtherChecked)
{
    return isOwnChecked || !isOtherChecked;
}

namespace {

// AERMOD 19191 took OLM, PVMRM and ARM2 into its regulatory default; 18081 made PSDCREDIT an
// ALPHA option.
constexpr int kRegulatoryNo2Version = 19191;
constexpr int kAlphaPsdCreditVersion = 18081;

} // namespace

// The comparisons are strict: ARM2 needs BETA with version 18081 but not with 19191.
bool needsBeta(const RunOptionFlags& flags)
{
    return flags.lowWind1 || flags.lowWind2 || (flags.arm2 && flags.modelVersion < kRegulatoryNo2Version)
        || (flags.psdCredit && flags.modelVersion < kAlphaPsdCreditVersion);
}

bool isAnyNonDefault(const RunOptionFlags& flags)
{
    const bool isNo2MethodNonDefault =
        flags.modelVersion < kRegulatoryNo2Version && (flags.arm2 || flags.pvmrm || flags.olm);
    return flags.psdCredit || flags.lowWind1 || flags.lowWind2 || flags.noStd || flags.noCheckDates
        || flags.areaDplt || flags.fastAll || flags.noUrbTran || flags.fastArea || flags.screen || flags.beta
        || isNo2MethodNonDefault;
}

// The first result tells the caller to check Default again. remaining holds the flags after the
// clearing; a BETA still set there counts as NON-DEFAULT and keeps Default off.
No2MethodsCleared no2MethodsCleared(const QStringList& methods, const QString& pollutant,
                                    const RunOptionFlags& remaining, bool isDefaultUncheckedByPage)
{
    if (methods.isEmpty()) {
        return {};
    }
    const bool isOne = methods.size() == 1;
    const QString cleared = methods.join(" and ") + (isOne ? " is" : " are") + " for NO2 alone, and "
        + (isOne ? "has" : "have") + " been un-checked for the pollutant " + pollutant.trimmed() + ".";
    if (remaining.isDefault) {
        return {false, cleared};
    }
    if (isDefaultUncheckedByPage && !isAnyNonDefault(remaining)) {
        return {true, cleared + " The Default designation, un-checked for it, is checked again."};
    }
    return {false, cleared + " The Default designation stays un-checked: "
                       + (isDefaultUncheckedByPage ? "another of the Run Options selected is NON-DEFAULT."
                                                   : "to run in default mode, check Default under Run Options.")};
}

RunOptionFlags RunOptionsExit(RunOptionFlags flags, bool isBetaCheckedByPage)
{
    // BETA is settled first because it is itself NON-DEFAULT. ARM2 with version 18081 and Default
    // on ends with BETA on, Default off and one message. A BETA the user set stays.
    if (needsBeta(flags)) {
        flags.beta = true;
    } else if (isBetaCheckedByPage) {
        flags.beta = false;
    }
    if (isAnyNonDefault(flags) && flags.isDefault) {
        flags.isDefault = false;
        prompter().message("At least one of the Run Options you have selected is NON-DEFAULT. The Default designation has been un-checked!\t\t\t\t\t \nTo run in default mode you must uncheck all non-default options and set the Default option.");
    }
    return flags;
}

// Returns an empty string on success, else the database's error text. An existing row is left as
// it is.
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

QString removeEmptyDeposRow(const QSqlDatabase& database, const QString& runId)
{
    QStringList values = {"DA", "DW", "RCL", "HENRY"};
    // With the four names above this makes 52 columns. coalesce is NULL just when all are, so a
    // stored 0 keeps the row. Finding no such row is no error.
    for (const auto& [prefix, count] : {std::pair{"GDS", 12}, std::pair{"GDL", 36}}) {
        for (int n = 1; n <= count; ++n) {
            values << prefix + QString::number(n);
        }
    }
    QSqlQuery query(database);
    query.prepare("DELETE FROM depos WHERE runid = ? AND coalesce(" + values.join(", ")
                  + ") IS NULL");
    query.addBindValue(runId);
    return query.exec() ? QString() : query.lastError().text();
}

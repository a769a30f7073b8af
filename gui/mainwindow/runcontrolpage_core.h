#pragma once
// The run control page's rules that need no widget: the pollutant rule, and the refusals of
// the deposition, NO2-method and low-wind boxes and the non-default check. The model-version
// and MULTI base-run rules it applies are the working state's.

#include "appstate/modelversion.h"
#include "appstate/multibaserun.h"

#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

// What a change of the pollutant box's text sets. Asks the base-run question of a MULTI
// run, or the particulate question of an unknown pollutant.
struct PollutantOutcome
{
    QString pollutantText;       // the box's text ("multiu" becomes "MULTI")
    bool isMulti = false;        // shows the base-run path; POLLUTID := "MULTI" and the run
                                 // counts as never run successfully
    bool treatAsParticulate = false;
    bool isParticulateDecided = true; // false for an emptied box: nothing to ask about yet
    bool areNo2MethodsEditable = false;
};
PollutantOutcome fpollutantRule(const QString& pollutantText);

// The deposition and depletion boxes of a MULTI run of a gas refuse to be checked, with
// their message; a box checked before the run became one can be cleared.
bool isDepositionChangeAllowed(bool treatAsParticulate, const QString& storedPollutant,
                               bool isChecked);

enum class No2Method { PVMRM, OLM, ARM, ARM2 };
struct No2MethodDecision
{
    bool isAllowed = false;
    bool uncheckOwn = false;
};
// At most one NO2 method is checked, and only for the stored pollutant "NO2". checked
// holds PVMRM, OLM, ARM and ARM2 in that order; PVMRM2 changes under PVMRM's rule.
No2MethodDecision no2MethodChange(No2Method own, const QString& storedPollutant,
                                  const std::array<bool, 4>& checked);

// LOWWIND1 and LOWWIND2 are never both checked: the box the rule belongs to (own) is not
// checked while the other is.
bool isLowWindChangeAllowed(bool isOwnChecked, bool isOtherChecked);

// The Run Options boxes that leaving the page looks at, and the run's model version, whose
// AERMOD decides which of them are non-default.
struct RunOptionFlags
{
    bool psdCredit = false, arm2 = false, lowWind1 = false, lowWind2 = false;
    bool noStd = false, noCheckDates = false, areaDplt = false, fastAll = false;
    bool noUrbTran = false, fastArea = false, screen = false, beta = false;
    bool pvmrm = false, olm = false, isDefault = false;
    int modelVersion = 0; // 0: not known, read as the oldest
};
// Leaving the Run Options page: BETA is checked by the options that need it in the run's
// version, and unchecked again once none is left where the page checked it
// (isBetaCheckedByPage); Default is cleared (with its message) when a non-default option is
// checked.
RunOptionFlags RunOptionsExit(RunOptionFlags flags, bool isBetaCheckedByPage = false);

// Whether an option of the flags needs BETA in their model version: LOWWIND1 and LOWWIND2,
// and ARM2 and PSDCREDIT where AERMOD had them as BETA options (before 19191 and 18081).
bool needsBeta(const RunOptionFlags& flags);

// Whether a box of the flags other than Default is a non-default option in their model
// version, or brings BETA. From 19191 AERMOD's regulatory default takes OLM, PVMRM and ARM2.
bool isAnyNonDefault(const RunOptionFlags& flags);

// What a pollutant change says once it has un-checked the NO2 methods named (their box
// texts), which are for NO2 alone, and whether Default comes back: it does where leaving Run
// Options un-checked it (isDefaultUncheckedByPage) and no non-default option is left among
// remaining, the boxes as they are now. Otherwise the message says Default stays off. No
// message where no method was un-checked.
struct No2MethodsCleared
{
    bool isDefaultBack = false;
    QString message;
};
No2MethodsCleared no2MethodsCleared(const QStringList& methods, const QString& pollutant,
                                    const RunOptionFlags& remaining, bool isDefaultUncheckedByPage);

// Gives the run a depos row (RUNID only) when it has none; the driver's text on failure.
QString ensureDeposRow(const QSqlDatabase& database, const QString& runId);
// Removes the run's depos row when it holds no value, as the row given for the deposition
// dialog and left untyped does: it would count as the run's deposition parameters.
QString removeEmptyDeposRow(const QSqlDatabase& database, const QString& runId);

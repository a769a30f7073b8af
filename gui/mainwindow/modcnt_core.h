#pragma once
// What the run control page keeps that other units set and read without the page (the
// model version of the current run, as the input writers work it out), and the page's
// rules that need no widget: which version-dependent options a model version offers, the
// pollutant rule, and the refusals of the deposition, NO2-method and low-wind boxes, the
// non-default check and the base-run path of a MULTI run.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct ModcntCore
{
    int modelVersion = 0; // characters 2 to 6 of the run's MODEL, 0 when not a number
};

// Characters 2 to 6 of a MODEL text ("A19191" -> 19191) when all five are digits, else 0.
int ModelVersionOf(const QString& model);

// The model versions offered for a run, with the default model version of the settings among
// them (a new run gets it, so the list must hold it), in order.
QStringList modelChoices(const QString& defaultModel);

// The controls that the version table enables and disables, in the table's order.
enum class VersionControl {
    PVMRM2,
    ARM,
    LOWWIND1,
    LOWWIND2,
    LOWWIND3,
    BETA,
    ALPHA,
    LOW_WIND,
    ORD_DWNW,
    AWMADWNW,
    NaaqsMethod,
};
constexpr int kVersionControls = 11;

enum class Enablement { Off, On, ByPollutant };
using VersionRow = std::array<Enablement, kVersionControls>;

// The version table's row for a model version; none for versions without a row (0, 24142
// and any other), whose controls stay as they are.
std::optional<VersionRow> versionRow(int modelVersion);
// The rows the Run Options page applies: those of 12345 to 19191.
std::optional<VersionRow> runOptionsVersionRow(int modelVersion);

// NAAQS Method is offered for these pollutant texts only: "SO2", "NO2", "PM2.5", "PM25".
bool isNaaqsPollutant(const QString& pollutantText);
// The NAAQS Method box of the Run Control page and the pollutant rule.
bool isNaaqsMethodEnabled(const QString& pollutantText, int modelVersion);

// A run is MULTI by its stored pollutant or by the pollutant box's text.
bool isMultiRun(const QString& storedPollutant, const QString& pollutantText);

// What a change of the pollutant box's text sets. Asks the base-run question of a MULTI
// run, or the particulate question of an unknown pollutant.
struct PollutantOutcome
{
    QString pollutantText;       // the box's text ("multiu" becomes "MULTI")
    bool isMulti = false;        // shows the base-run path; POLLUTID := "MULTI" and the run
                                 // counts as never run successfully
    bool treatAsParticulate = false;
    std::optional<bool> depositionBoxesEditable; // set on the MULTI path only
    bool isNaaqsMethodEnabled = false;
    bool areNo2MethodsEditable = false;
};
PollutantOutcome fpollutantRule(const QString& pollutantText, int modelVersion);

// Deposition, Dry Deposition and Wet Deposition of a MULTI run of a gas refuse every change
// (with their message).
bool isDepositionChangeAllowed(bool treatAsParticulate, const QString& storedPollutant);
// The gas deposition button and the site-specific edits after a depletion box changed.
bool areGasDepositionInputsEnabled(bool anyDepletionChecked, const QString& pollutantText);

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

// LOWWIND1 and LOWWIND2 are never both checked. own is the box the rule belongs to; the
// fields are its Min SV, Min WS (and Max Meand) edits.
struct LowWindDecision
{
    bool isAllowed = false;
    std::optional<bool> areFieldsEditable; // unchanged when none
};
LowWindDecision lowWindChange(bool isOwnChecked, bool isOtherChecked);

// The Run Options boxes that leaving the page looks at.
struct RunOptionFlags
{
    bool psdCredit = false, arm2 = false, lowWind1 = false, lowWind2 = false;
    bool noStd = false, noCheckDates = false, areaDplt = false, fastAll = false;
    bool noUrbTran = false, fastArea = false, screen = false, beta = false;
    bool pvmrm = false, olm = false, isDefault = false;
};
// Leaving the Run Options page: BETA is checked by the options that need it, and Default
// is cleared (with its message) when a non-default option is checked.
RunOptionFlags RunOptionsExit(RunOptionFlags flags);

// The base-run file of a MULTI run: RUNFILE's file name with the extension ".nc1".
QString baseRunFileName(const QString& runFile);
// The limit of a path in the console programs' control files.
constexpr int kMaxBaseRunPathLength = 80;
// True when fullPath fits the control files and folder exists; else shows why.
bool ValidateBaseRunPath(const QString& folder, const QString& fullPath);
// The BASEFILE to store for a typed path: the text itself when it names the base-run file,
// else the file in the typed folder; none (with a message) when it does not pass.
std::optional<QString> typedBaseRunPath(const QString& text, const QString& runFile);
// The BASEFILE to store for a chosen folder; none when it does not pass.
std::optional<QString> chosenBaseRunPath(const QString& folder, const QString& runFile);

// Gives the run a depos row (RUNID only) when it has none; the driver's text on failure.
QString ensureDeposRow(const QSqlDatabase& database, const QString& runId);

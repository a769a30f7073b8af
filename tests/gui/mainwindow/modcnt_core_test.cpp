/*
 * Pins down the rules behind a pollutant and run-option form as plain function calls: inputs go in
 * as text, versions and flags, and a decision comes back to compare. Most rules are checked
 * through tables of cases, with a trace naming the failing one. Where a rule may ask or tell the
 * user something, the test first creates a TestEnvironment, queues any answer before the call, and
 * afterwards reads the recorded texts from its prompter. Several tests depend on exact text, so
 * changing a message or the letter case of a name can break them.
 */
#include "mainwindow/modcnt_core.h"

#include "testenvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Only the opening of the message is kept here, for a check that needs to know which refusal was
// given but not the path and length at its end.
const QString kTooLongMessageStart =
    "The path you selected with the name of the base run file is greater than 80 characters.";

// The enumerator's numeric value is the index into the row, so the order of VersionControl and the
// column order of the table must change together.
Enablement at(const VersionRow& row, VersionControl control)
{
    return row[static_cast<size_t>(control)];
}

} // namespace

TEST(ModControl, VersionTableRows)
{
    using enum VersionControl;
    struct Case
    {
        int version;
        Enablement pvmrm2, lowWind3, beta, awmadwnw, naaqs;
    };
    const Enablement Off = Enablement::Off, On = Enablement::On, P = Enablement::ByPollutant;
    const Case kCases[] = {
        {12345, On, Off, Off, Off, Off}, {14134, On, Off, Off, Off, Off},
        {15181, On, On, Off, Off, P},    {16216, Off, On, On, Off, P},
        {18081, Off, Off, On, Off, P},   {19191, Off, Off, On, On, P},
        {22112, Off, Off, On, On, P},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        const std::optional<VersionRow> row = versionRow(c.version);
        // ASSERT rather than EXPECT, because the lines below dereference the optional and must not
        // run when the version has no row.
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(at(*row, PVMRM2), c.pvmrm2);
        EXPECT_EQ(at(*row, LOWWIND3), c.lowWind3);
        EXPECT_EQ(at(*row, BETA), c.beta);
        EXPECT_EQ(at(*row, AWMADWNW), c.awmadwnw);
        EXPECT_EQ(at(*row, NaaqsMethod), c.naaqs);
    }
    // Lookup is by exact version: 13350 lies between the known 12345 and 14134 yet gets no row,
    // and 24142 does not fall back to the 22112 row.
    for (const int version : {0, 24142, 13350}) {
        EXPECT_FALSE(versionRow(version).has_value()) << version;
    }
    // The run options use a narrower set of versions: 22112 has a row in the table above but none
    // here.
    EXPECT_TRUE(runOptionsVersionRow(19191).has_value());
    EXPECT_FALSE(runOptionsVersionRow(21112).has_value());
    EXPECT_FALSE(runOptionsVersionRow(22112).has_value());
}

TEST(ModControl, NaaqsMethodAndMultiTests)
{
    EXPECT_TRUE(isNaaqsMethodEnabled("PM2.5", 15181));
    EXPECT_FALSE(isNaaqsMethodEnabled("PM2.5", 12345));
    // Version 19191 leaves this column to the pollutant, so it is the lower-case name that yields
    // false here.
    EXPECT_FALSE(isNaaqsMethodEnabled("so2", 19191));
    EXPECT_TRUE(isMultiRun("SO2", "MULTIU"));
    EXPECT_TRUE(isMultiRun("MULTI", "SO2"));
    // Both arguments are matched exactly, in upper case: neither "multi" nor the longer "MULTIX"
    // counts as a multi run.
    EXPECT_FALSE(isMultiRun("multi", "MULTIX"));
}

TEST(ModControl, PollutantRuleAsksOnlyWhereTheNameDoesNotDecide)
{
    struct Case
    {
        const char* text;
        std::optional<Prompter::Answer> answer;
        const char* question;
        const char* boxText;
        bool isMulti, particulate, naaqs, no2;
    };
    const char* multiQuestion =
        "Will this base run be used for particulate and particulate species?";
    const char* gasQuestion = "Treat this substance as particulate?";
    // Known names are decided silently, but only in upper case: "TSP" asks nothing while "tsp"
    // brings up the gas question. The multi names are recognised in lower case too, and the answer
    // picks the box text: Yes turns "multiu" into "MULTI", No gives "MULTIU".
    const Case kCases[] = {
        {"PM10", std::nullopt, "", "PM10", false, true, false, false},
        {"PM2.5", std::nullopt, "", "PM2.5", false, true, true, false},
        {"PART", std::nullopt, "", "PART", false, true, false, false},
        {"TSP", std::nullopt, "", "TSP", false, true, false, false},
        {"NO2", std::nullopt, "", "NO2", false, false, true, true},
        {"CO", std::nullopt, "", "CO", false, false, false, false},
        {"tsp", Prompter::Answer::Yes, gasQuestion, "tsp", false, true, false, false},
        {"M", Prompter::Answer::No, gasQuestion, "M", false, false, false, false},
        {"multiu", Prompter::Answer::Yes, multiQuestion, "MULTI", true, true, false, false},
        {"MULTIU", Prompter::Answer::No, multiQuestion, "MULTIU", true, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // A new environment for each case keeps texts and queued answers from leaking into the
        // next one.
        TestEnvironment env;
        if (c.answer) {
            env.prompter().queueAnswer(*c.answer);
        }
        const PollutantOutcome outcome = fpollutantRule(c.text, 19191);
        // Joining the texts checks the number of prompts as well: no prompt gives an empty string,
        // and a second one would lengthen the result and fail.
        EXPECT_EQ(env.prompter().texts().join(""), c.question);
        EXPECT_EQ(outcome.pollutantText, c.boxText);
        EXPECT_EQ(outcome.isMulti, c.isMulti);
        EXPECT_EQ(outcome.treatAsParticulate, c.particulate);
        EXPECT_EQ(outcome.isNaaqsMethodEnabled, c.naaqs);
        EXPECT_EQ(outcome.areNo2MethodsEditable, c.no2);
        // The value is set only for multi runs; for a single pollutant the optional stays empty,
        // which is different from false.
        EXPECT_EQ(outcome.depositionBoxesEditable.has_value(), c.isMulti);
        if (c.isMulti) {
            EXPECT_EQ(*outcome.depositionBoxesEditable, c.particulate);
        }
    }
}

TEST(ModControl, DepositionBoxesOfAGaseousMultiRunRefuseWithTheirMessage)
{
    TestEnvironment env;
    EXPECT_TRUE(isDepositionChangeAllowed(true, "MULTI"));
    EXPECT_TRUE(isDepositionChangeAllowed(false, "SO2"));
    EXPECT_FALSE(isDepositionChangeAllowed(false, "MULTIU"));
    // Comparing the whole list also proves that the two allowed calls above showed nothing. The
    // wording says MULTI even when the pollutant is MULTIU.
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Deposition calculation is not compatible with MULTI for gaseous pollutants!"});
    EXPECT_TRUE(areGasDepositionInputsEnabled(true, "SO2"));
    EXPECT_FALSE(areGasDepositionInputsEnabled(true, "pm10"));
    EXPECT_FALSE(areGasDepositionInputsEnabled(false, "SO2"));
}

TEST(ModControl, OneNo2MethodOnlyAndOnlyForNo2)
{
    struct Case
    {
        const char* name;
        No2Method own;
        const char* pollutant;
        std::array<bool, 4> checked; // PVMRM, OLM, ARM, ARM2
        bool allowed, uncheckOwn;
    };
    // A change is allowed for NO2 when no slot other than the method's own is checked. PVMRM2
    // shares the PVMRM slot, so it passes beside PVMRM but is refused when ARM2 is checked. Only a
    // wrong pollutant asks for the own box to be unchecked.
    const Case kCases[] = {
        {"other pollutant", No2Method::OLM, "SO2", {false, false, false, false}, false, true},
        {"first method", No2Method::OLM, "NO2", {false, false, false, false}, true, false},
        {"second method", No2Method::OLM, "NO2", {true, false, false, false}, false, false},
        {"unchecking", No2Method::PVMRM, "NO2", {true, false, false, false}, true, false},
        {"PVMRM2 while PVMRM", No2Method::PVMRM, "NO2", {true, false, false, false}, true, false},
        {"PVMRM2 while ARM2", No2Method::PVMRM, "NO2", {false, false, false, true}, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const No2MethodDecision decision = no2MethodChange(c.own, c.pollutant, c.checked);
        EXPECT_EQ(decision.isAllowed, c.allowed);
        EXPECT_EQ(decision.uncheckOwn, c.uncheckOwn);
    }
}

TEST(ModControl, LowWind1AndLowWind2AreExclusive)
{
    EXPECT_EQ(lowWindChange(true, false).isAllowed, true);
    // An empty optional does not equal false, so this tells "lock the fields" apart from the
    // refused change below, which carries no field state at all.
    EXPECT_EQ(lowWindChange(true, false).areFieldsEditable, false);
    EXPECT_EQ(lowWindChange(false, true).isAllowed, false);
    EXPECT_EQ(lowWindChange(false, true).areFieldsEditable, std::nullopt);
    EXPECT_EQ(lowWindChange(false, false).areFieldsEditable, true);
}

TEST(ModControl, LeavingRunOptionsChecksBetaAndClearsDefault)
{
    TestEnvironment env;
    RunOptionFlags flags;
    flags.lowWind1 = true;
    flags.isDefault = true;
    const RunOptionFlags after = RunOptionsExit(flags);
    EXPECT_TRUE(after.beta);
    EXPECT_FALSE(after.isDefault);
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"At least one of the Run Options you have selected is NON-DEFAULT. "
                          "The Default designation has been un-checked!\t\t\t\t\t \nTo run in "
                          "default mode you must uncheck all non-default options and set the "
                          "Default option."});

    // With nothing but the default flag set there is no conflict, so the flag survives.
    RunOptionFlags defaults;
    defaults.isDefault = true;
    EXPECT_TRUE(RunOptionsExit(defaults).isDefault);
}

TEST(ModControl, BaseRunPathOf80CharactersIsAcceptedAnd81Refused)
{
    TestEnvironment env;
    // The folder part with its backslash is dropped and the extension replaced, so only "base.nc1"
    // is appended to the chosen folder.
    const QString runFile = "runs\\base.inp"; // base.nc1: 8 characters
    // A folder whose full path with "/base.nc1" is exactly 80 characters.
    const QString folder80 = env.filePath(QString(80 - 9 - env.path().size() - 1, 'a'));
    const QString folder81 = folder80 + "b";
    QDir().mkpath(folder80);
    QDir().mkpath(folder81);

    EXPECT_EQ(chosenBaseRunPath(folder80, runFile), folder80 + "/base.nc1");
    // A trailing slash must not be doubled, as it would also push the length to 81.
    EXPECT_EQ(typedBaseRunPath(folder80 + "/", runFile), folder80 + "/base.nc1");
    EXPECT_TRUE(env.prompter().texts().isEmpty());

    EXPECT_EQ(chosenBaseRunPath(folder81, runFile), std::nullopt);
    EXPECT_EQ(env.prompter().lastText(),
              "The path you selected with the name of the base run file is greater than 80 "
              "characters.  \t\t\tPlease choose another path with fewer characters.\n\nHint: "
              "Create and then choose a folder \t\t\tin the root drive - i.e. "
              "C:\\BaseRunFiles.\n\nSelected path with file name is 81 characters: "
                  + folder81 + "/base.nc1");

    // A typed path that names the file itself is checked for its length too.
    EXPECT_EQ(typedBaseRunPath(folder81 + "/base.nc1", runFile), std::nullopt);
    EXPECT_TRUE(env.prompter().lastText().startsWith(kTooLongMessageStart));
    // When the typed path already ends in the file name, it is returned unchanged, even though
    // this test never creates the folder.
    EXPECT_EQ(typedBaseRunPath("/nowhere/base.nc1", runFile), "/nowhere/base.nc1");
}

TEST(ModControl, BaseRunPathNeedsAnExistingFolder)
{
    TestEnvironment env;
    // Spaces alone count as no path and get their own message, distinct from that for a missing
    // folder.
    EXPECT_EQ(typedBaseRunPath("  ", "runs\\base.inp"), std::nullopt);
    EXPECT_EQ(typedBaseRunPath("/no/such/folder", "runs\\base.inp"), std::nullopt);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(env.prompter().texts(),
              (QStringList{"You need to specify a path for the Base Run!",
                           "Please enter a valid Base Run Path in order to proceed, or deselect "
                           "MULTI from the \t\t\t\tPOLLUTANT ID field.\n\nCurrent Base Run Path "
                           "is: /no/such/folder"}));
}

TEST(ModControl, ModelVersionIsCharactersTwoToSix)
{
    struct Case
    {
        const char* model;
        int version;
    };
    // The first character is skipped and at most five are read, so "A241421" gives 24142 and the
    // shorter "A1919" gives 1919. Text that is not wholly a number, or is empty, gives 0, a
    // version without a row in the table.
    const Case kCases[] = {{"A19191", 19191}, {"AERMOD", 0}, {"", 0}, {"A1919", 1919},
                           {"A24142", 24142}, {"A19a", 0}, {"A", 0}, {"A241421", 24142}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(ModelVersionOf(c.model), c.version);
    }
}

/*
 * Calls the decision functions of the run control page directly, with no page or window built:
 * plain values or a flag struct go in, and the returned outcome is compared. Where a rule may
 * speak to the user, a TestEnvironment made beforehand supplies the prompter, which hands out
 * queued answers and records the texts shown. An answer therefore has to be queued before the call
 * that asks for it. The tables of cases name the current row through SCOPED_TRACE, so a failure
 * tells which row it came from.
 */
#include "mainwindow/runcontrolpage_core.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

#include <functional>

TEST(RunControlPageCore, PollutantRuleAsksOnlyWhereTheNameDoesNotDecide)
{
    // A row without an answer expects no question, and its question is then the empty string. The
    // text handed back for the box can differ from the one typed: "multiu" answered Yes comes back
    // as "MULTI", while "MULTIU" answered No comes back unchanged.
    struct Case
    {
        const char* text;
        std::optional<Prompter::Answer> answer;
        const char* question;
        const char* boxText;
        bool isMulti, particulate, no2;
    };
    const char* multiQuestion =
        "Will this base run be used for particulate and particulate species?";
    const char* gasQuestion = "Treat this substance as particulate?";
    // Letter case counts: "TSP" is particulate without a question, while "tsp" is asked about.
    const Case kCases[] = {
        {"PM10", std::nullopt, "", "PM10", false, true, false},
        {"PM2.5", std::nullopt, "", "PM2.5", false, true, false},
        {"PART", std::nullopt, "", "PART", false, true, false},
        {"TSP", std::nullopt, "", "TSP", false, true, false},
        {"NO2", std::nullopt, "", "NO2", false, false, true},
        {"CO", std::nullopt, "", "CO", false, false, false},
        {"tsp", Prompter::Answer::Yes, gasQuestion, "tsp", false, true, false},
        {"M", Prompter::Answer::No, gasQuestion, "M", false, false, false},
        {"multiu", Prompter::Answer::Yes, multiQuestion, "MULTI", true, true, false},
        {"MULTIU", Prompter::Answer::No, multiQuestion, "MULTIU", true, false, false},
        // An emptied box names no substance to ask about.
        {"", std::nullopt, "", "", false, false, false},
        {"  ", std::nullopt, "", "  ", false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // A new environment for each row keeps the texts and answers of one row out of the next.
        TestEnvironment env;
        if (c.answer) {
            env.prompter().queueAnswer(*c.answer);
        }
        const PollutantOutcome outcome = fpollutantRule(c.text);
        // Joining turns "nothing asked" into the empty string, so one comparison covers both kinds
        // of row; a second question would lengthen the text and fail.
        EXPECT_EQ(env.prompter().texts().join(""), c.question);
        EXPECT_EQ(outcome.pollutantText, c.boxText);
        EXPECT_EQ(outcome.isMulti, c.isMulti);
        EXPECT_EQ(outcome.treatAsParticulate, c.particulate);
        EXPECT_EQ(outcome.areNo2MethodsEditable, c.no2);
        // Decided means that the box names a substance, whether or not a question was needed: true
        // for "CO", false for two blanks.
        EXPECT_EQ(outcome.isParticulateDecided, !QString(c.text).trimmed().isEmpty());
    }
}

// Checking one is refused with the message; a box checked before can be cleared.
TEST(RunControlPageCore, DepositionBoxesOfAGaseousMultiRunRefuseWithTheirMessage)
{
    TestEnvironment env;
    // The first argument is the box's state before the click, so the first call clears a box. The
    // message list at the end holds a single entry, which shows that the three allowed calls were
    // silent.
    EXPECT_TRUE(isDepositionChangeAllowed(true, "MULTI", false));
    EXPECT_TRUE(isDepositionChangeAllowed(false, "SO2", false));
    EXPECT_TRUE(isDepositionChangeAllowed(false, "MULTI", true));
    EXPECT_FALSE(isDepositionChangeAllowed(false, "MULTIU", false));
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Deposition calculation is not compatible with MULTI for gaseous pollutants!"});
}

TEST(RunControlPageCore, OneNo2MethodOnlyAndOnlyForNo2)
{
    struct Case
    {
        const char* name;
        No2Method own;
        const char* pollutant;
        std::array<bool, 4> checked; // PVMRM, OLM, ARM, ARM2
        bool allowed, uncheckOwn;
    };
    // The checked array is the state before the click. A refused second method gives uncheckOwn
    // false, as its own box is not ticked yet; a pollutant other than NO2 gives true. The PVMRM2
    // rows pass PVMRM as their own method, so a ticked PVMRM does not stand in their way.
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

TEST(RunControlPageCore, LowWind1AndLowWind2AreExclusive)
{
    // The first argument is the clicked box's state before the click, the second the state of the
    // other box.
    EXPECT_TRUE(isLowWindChangeAllowed(true, false)) << "unchecking";
    EXPECT_TRUE(isLowWindChangeAllowed(true, true)) << "unchecking";
    EXPECT_FALSE(isLowWindChangeAllowed(false, true)) << "checking while the other is";
    EXPECT_TRUE(isLowWindChangeAllowed(false, false)) << "checking alone";
}

TEST(RunControlPageCore, LeavingRunOptionsChecksBetaAndClearsDefault)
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

    // With Default as the one flag set there is nothing non-default to find, so it survives.
    RunOptionFlags defaults;
    defaults.isDefault = true;
    EXPECT_TRUE(RunOptionsExit(defaults).isDefault);
}

// What needs BETA and what is non-default is the run's AERMOD's: from 19191 its regulatory
// default takes OLM, PVMRM and ARM2, and ARM2 and (from 18081) PSDCREDIT bring no BETA; BETA
// the page checked goes once nothing needs it.
TEST(RunControlPageCore, LeavingRunOptionsFollowsTheModelVersion)
{
    struct Case
    {
        const char* what;
        int version;
        std::function<void(RunOptionFlags&)> tick;
        // Passed as the second argument of RunOptionsExit. The last two rows differ in this alone:
        // true drops BETA and keeps Default, false keeps BETA as the user's choice and so loses
        // Default.
        bool isBetaCheckedByPage;
        bool beta;
        bool isDefault;
    };
    const Case kCases[] = {
        {"ARM2 of 16216", 16216, [](RunOptionFlags& f) { f.arm2 = true; }, false, true, false},
        {"ARM2 of 24142", 24142, [](RunOptionFlags& f) { f.arm2 = true; }, false, false, true},
        {"OLM of 18081", 18081, [](RunOptionFlags& f) { f.olm = true; }, false, false, false},
        {"OLM of 24142", 24142, [](RunOptionFlags& f) { f.olm = true; }, false, false, true},
        {"PVMRM of 19191", 19191, [](RunOptionFlags& f) { f.pvmrm = true; }, false, false, true},
        {"PSDCREDIT of 16216", 16216, [](RunOptionFlags& f) { f.psdCredit = true; }, false, true, false},
        {"PSDCREDIT of 24142", 24142, [](RunOptionFlags& f) { f.psdCredit = true; }, false, false, false},
        {"BETA the page checked, ARM2 gone", 16216, [](RunOptionFlags& f) { f.beta = true; }, true, false, true},
        {"BETA the user checked", 16216, [](RunOptionFlags& f) { f.beta = true; }, false, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TestEnvironment env;
        RunOptionFlags flags;
        flags.modelVersion = c.version;
        // Default starts checked in each row, so a false result means that the rule found
        // something non-default for that version.
        flags.isDefault = true;
        c.tick(flags);
        const RunOptionFlags after = RunOptionsExit(flags, c.isBetaCheckedByPage);
        EXPECT_EQ(after.beta, c.beta);
        EXPECT_EQ(after.isDefault, c.isDefault);
    }
}

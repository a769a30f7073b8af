#include "plots/aerplotdialog.h"

#include "../runs/programfolder.h"
#include "plotfixture.h"
#include "appstate/workingstate.h"
#include "common/fieldguard.h"
#include "projectdb/fieldrules.h"
#include "testenvironment.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AerplotDialogTest : public ::testing::Test
{
protected:
    AerplotDialogTest() : programs(env)
    {
        state.connected = true; // the run base "site" is open
        state.projectDir = env.filePath("site");
        state.programDir = programs.path();
        QDir().mkpath(state.projectDir + "/runs");
    }

    TestEnvironment env;
    ProgramFolder programs;
    WorkingState state;
};

TEST_F(AerplotDialogTest, OpensWithTheDefaultsAndSavesWhatIsTyped)
{
    AerplotDialog dialog("\\runs", {}, state, nullptr);
    EXPECT_EQ(dialog.edcols->text(), "400");
    EXPECT_EQ(dialog.ediconscale->text(), "  0.50");
    EXPECT_EQ(dialog.edcontourextension->text(), "999999");
    EXPECT_TRUE(dialog.cbprogressmeter->isChecked());
    EXPECT_TRUE(dialog.cblinearbinning->isChecked());
    EXPECT_FALSE(dialog.cbUTM->isChecked());

    dialog.cbprogressmeter->setChecked(false);
    dialog.cbLatLong->setChecked(true);
    dialog.SaveClick();
    const QByteArray saved = readAll(state.projectDir + "/aerplot.dat");
    EXPECT_TRUE(saved.contains("\r\nsDisableProgressMeter = False\r\n"));
    EXPECT_TRUE(saved.contains("\r\norigin = LL\r\n"));
    EXPECT_TRUE(saved.contains("\r\noriginLongitude = -84.00\r\n"));

    QFile::remove(state.projectDir + "/aerplot.dat");
    dialog.edcols->clear();
    dialog.SaveClick();
    EXPECT_EQ(env.prompter().texts(),
              QStringList{"Aerplot Input, Plotting Controls, Number of Cols (job aerplot.dat): '' is not a valid integer value"});
    EXPECT_EQ(dialog.pages->currentIndex(), 1);
    EXPECT_FALSE(QFile::exists(state.projectDir + "/aerplot.dat"));
}

// The close box, Escape, File > New and File > Open ask before they drop values changed since
// the window was opened, made new or saved, a value still being typed among them: Yes saves them
// to aerplot.dat, No drops them, Cancel keeps them shown. Values as they were go unasked.
TEST_F(AerplotDialogTest, EveryExitThatDropsValuesNotSavedAsksFirst)
{
    const QString dat = state.projectDir + "/aerplot.dat";
    const QString question =
        "Aerplot Input has changes that are not saved in " + QDir::toNativeSeparators(dat) + ". Save them?";
    using Answer = Prompter::Answer;
    const struct
    {
        const char* exit;
        Answer answer;
        const char* shown; // Number of Cols afterwards, while the window is open
        bool isOpen;
    } kCases[] = {
        {"close box", Answer::Cancel, "300", true}, {"close box", Answer::No, "300", false},
        {"Escape", Answer::Yes, "300", false},      {"New", Answer::Cancel, "300", true},
        {"New", Answer::No, "400", true},           {"Open", Answer::Yes, "300", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.exit) + " " + std::to_string(int(c.answer)));
        QFile::remove(dat);
        env.prompter().clear();
        AerplotDialog dialog("\\runs", {}, state, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        typeInto(dialog.edcols, "300", Leaving::Not);
        env.prompter().queueAnswer(c.answer);
        if (QString(c.exit) == "Open") {
            env.prompter().queueFiles({});
        }
        if (QString(c.exit) == "close box") {
            dialog.close();
        } else if (QString(c.exit) == "Escape") {
            QTest::keyClick(dialog.edcols, Qt::Key_Escape);
        } else {
            for (QAction* item : dialog.findChildren<QAction*>()) {
                if (item->text() == c.exit) {
                    pickAsUser(item);
                }
            }
        }
        settleEvents();
        EXPECT_EQ(env.prompter().texts().value(0), question);
        EXPECT_EQ(dialog.isVisible(), c.isOpen);
        if (c.isOpen) {
            EXPECT_EQ(dialog.edcols->text(), c.shown);
        }
        const bool isSaved = c.answer == Answer::Yes;
        EXPECT_EQ(QFile::exists(dat) && readAll(dat).contains("\r\nnumberOfGridCols = 300\r\n"), isSaved);
    }
    // Unchanged since it was made, or since it was saved: it closes without a word.
    for (const bool isSaved : {false, true}) {
        env.prompter().clear();
        AerplotDialog dialog("\\runs", {}, state, nullptr);
        dialog.show();
        if (isSaved) {
            dialog.edcols->setText("250");
            dialog.SaveClick();
        }
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(env.prompter().texts(), QStringList{});
    }
}

// A number field takes a number only, refused when it is left; empty stands for AERPLOT's
// default there.
TEST_F(AerplotDialogTest, NumberFieldsRefuseWhatIsNoNumberWhereTyped)
{
    AerplotDialog dialog("\\runs", {}, state, nullptr);
    struct Case
    {
        QLineEdit* edit;
        const char* typed;
        QString message; // empty: taken
    };
    const Case kCases[] = {
        {dialog.edminbin, "1x", "Aerplot Input, Plotting Controls, minbin (job aerplot.dat): '1x' is not a valid floating point value"},
        {dialog.edutmzone, "17.5", "Aerplot Input, Plot Parameters, utmZone (job aerplot.dat): '17.5' is not a valid integer value"},
        {dialog.edaltitude, "ten",
         "Aerplot Input, Plot Parameters, Altitude (job aerplot.dat): 'ten' is not a valid floating point value"},
        // AERPLOT holds its whole numbers in 32 bits.
        {dialog.edcols, "2147483648",
         "Aerplot Input, Plotting Controls, Number of Cols (job aerplot.dat): '2147483648' is not a whole number of "
         "32 bits: -2147483648 to 2147483647"},
        {dialog.edcols, "2147483647", ""},
        {dialog.edgedisplay, "any text", ""},
        {dialog.edeasting, "", ""},
        {dialog.edmaxbin, "2.5E-3", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        env.prompter().clear();
        typeInto(c.edit, c.typed);
        EXPECT_EQ(env.prompter().texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

// Every field takes the rule of its value of the control file from the table of field rules.
TEST_F(AerplotDialogTest, EveryFieldTakesItsRuleFromTheTable)
{
    AerplotDialog dialog("\\runs", {}, state, nullptr);
    const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 24);
    QSet<QString> keys;
    for (const AerplotField& field : aerplotFields()) {
        keys << field.key;
    }
    EXPECT_EQ(keys.size(), 24);
    for (QLineEdit* edit : edits) {
        const std::optional<ColumnRule> rule = fieldRuleOf(edit);
        ASSERT_TRUE(rule.has_value()) << fieldLabel(edit).toStdString();
    }
    const struct
    {
        QLineEdit* edit;
        const char* key;
        ColumnKind kind;
    } kCases[] = {
        {dialog.edplotfile, "aerplot.PlotFileName", ColumnKind::Text},
        {dialog.edutmzone, "aerplot.utmZone", ColumnKind::Integer},
        {dialog.edgradientmaxbin, "aerplot.gradientMaxBin", ColumnKind::Float},
        {dialog.edgradientlegend, "aerplot.gradientLegendTitleHTML", ColumnKind::Text},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(hasFieldRule(c.key));
        EXPECT_EQ(fieldRuleOf(c.edit)->kind, c.kind);
    }
}

TEST_F(AerplotDialogTest, OpenShowsTheFileAndCancelledChoicesSaySo)
{
    AerplotDialog dialog("\\runs", {}, state, nullptr);
    env.prompter().queueFiles({QString(PLOTS_TEST_DIR) + "/golden/aerplot_changed.dat"});
    dialog.OpenClick();
    ASSERT_FALSE(env.prompter().shown().empty());
    EXPECT_EQ(env.prompter().shown().front().text, "Select the specification file to load");
    EXPECT_TRUE(dialog.cbUTM->isChecked());
    EXPECT_EQ(dialog.edutmzone->text(), "16");
    EXPECT_EQ(dialog.edeasting->text(), "  12345.67");
    EXPECT_TRUE(dialog.cbcustombinning->isChecked());
    EXPECT_EQ(dialog.edcustomlevels->text(), "1 2 3");
    EXPECT_TRUE(dialog.cbloggradientbinning->isChecked());
    EXPECT_EQ(dialog.edgedisplay->text(), "Plant = A");

    for (int i = 0; i < 3; ++i) {
        env.prompter().queueFiles({});
    }
    dialog.OpenClick();
    dialog.bbplotClick();
    dialog.bbInputClick();
    EXPECT_EQ(spoken(env.prompter()),
              (QStringList{"No plot file was selected", "Plot file was not selected", "Input file was not selected"}));
}

TEST_F(AerplotDialogTest, RunWritesBothFilesAndStartsAerplotInTheProjectFolder)
{
    const QString record = env.filePath("starts.txt");
    StandinSwitches switches{{"STANDIN_RECORD_FILE", record.toUtf8()}};
    programs.install("programecho_standin", "aerplot_16216");
    AerplotDialog dialog("\\runs", {}, state, nullptr);
    // The bar's "Run" opens a menu and starts nothing; its item runs AERPLOT.
    QAction* run = nullptr;
    for (QAction* entry : dialog.findChild<QMenuBar*>()->actions()) {
        run = entry->text() == "Run" ? entry : run;
    }
    ASSERT_NE(run, nullptr);
    run->trigger();
    EXPECT_TRUE(recordedStarts(record).isEmpty());
    ASSERT_NE(run->menu(), nullptr);
    ASSERT_EQ(run->menu()->actions().size(), 1);
    EXPECT_EQ(run->menu()->actions().first()->text(), "Run AERPLOT");
    run->menu()->actions().first()->trigger();
    EXPECT_EQ(env.prompter().texts(), QStringList{});
    EXPECT_EQ(readAll(state.projectDir + "/aerplot.inp"), readAll(state.projectDir + "/aerplot.dat"));
    EXPECT_EQ(recordedStarts(record), QStringList{"aerplot_16216|" + state.projectDir});
}

} // namespace

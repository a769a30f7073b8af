// The analysis form as a user drives it, with the project's own Sievekit: a run of all
// receptors shown per period, sorted, saved as CSV and contoured; selected receptors charted
// and attributed to sources; analyses saved and retrieved; checks in the log area.

#include "resultfixture.h"
#include "scenariofixture.h"
#include "common/modal.h"
#include "appstate/workingstate.h"
#include "plots/aerplotdialog.h"
#include "projectdb/tablecursor.h"
#include "scenarios/analysisemissioneditor.h"
#include "scenarios/analysisdialog.h"
#include "scenarios/scenariopage.h"
#include "scenarios/linechartdialog.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QSqlTableModel>
#include <QTest>

namespace {

// A base run over two days of 2019 with three receptors and the sources STK1 and STK2, the
// scenario's emissions 2 and 3 g/s, and Sievekit in the program folder.
class AnalysisForm : public ScenarioFixture
{
public:
    // Everything the form works on is laid down before it is built: the stored run, its result
    // file, the emission list, the programs folder and the state. The modal handler comes last, so
    // no dialog shown from here on waits for a user.
    AnalysisForm()
    {
        addPoint("STK1");
        addPoint("STK2");
        // Hours count 1 to 24 and name the hour that ends, and the stored year has two digits.
        // 19-01-01 01 to 19-01-02 24 are 48 hours, the same 48 stamps the result file below gets,
        // so a period inside the run also has values in the file.
        setCotab({{"STRTYR", "19"}, {"STMON", "1"}, {"STDAY", "1"}, {"STHOUR", "1"}, {"ENDYR", "19"},
                  {"ENDMON", "1"}, {"ENDDAY", "2"}, {"ENDHOUR", "24"}});
        writeResultFile(path("runs/base.nc1").toStdString(),
                        makeResultFixture(3, {"STK1", "STK2"}, hourlyStamps(2019010101, 48)));
        // The first line holds the number of sources, then one line per source with the id from
        // column 1 and the emission ending in column 29. Tests that change the list rewrite this
        // file in full.
        writeFile("sruns/emiss.dat", "   2\r\nSTK1              2.000000000\r\nSTK2              3.000000000\r\n");
        // QFile::link makes no folders, so programs has to exist first.
        QDir().mkpath(env.filePath("programs"));
        // A link and not a copy: the test that takes the analyser away removes just this link and
        // leaves the built program for the others.
        QFile::link(qEnvironmentVariable("BREVOLAN_BIN_DIR") + "/Sievekit", env.filePath("programs/Sievekit"));
        state.projectDir = projectDir();
        state.programDir = env.filePath("programs");
        state.surferAvailable = "NO";
        runbase->openView(runbase->Cotab());
        // The cursor stands on the run before the form is constructed on it; reopen() keeps the
        // same order.
        runbase->runCursor().moveTo(0);
        form = std::make_unique<AnalysisDialog>(*runbase, state, nullptr);
        // Stands in for the user at each modal dialog: notes its class, copies what a chart shows
        // and closes it with 0, the value of QDialog::Rejected. The chart is copied because the
        // handler has the dialog by reference only, and tests check it after the call has
        // returned.
        installModalHandler([this](QDialog& dialog) {
            shownDialogs << dialog.metaObject()->className();
            if (auto* plot = dynamic_cast<LineChartDialog*>(&dialog)) {
                chartTitle = plot->Chart1->title();
                // isHidden() and not isVisible(): the children of a dialog that was never shown
                // are not visible either way, while isHidden() tells whether the note itself was
                // hidden. A hidden note is kept as an empty string.
                chartNote = plot->note->isHidden() ? QString() : plot->note->text();
                chartPoints = plot->Series1->points();
            }
            return 0;
        });
    }

    // The handler holds this fixture's address and is installed outside it, so it has to go before
    // the members it writes to are destroyed.
    ~AnalysisForm() { installModalHandler({}); }

    // The form again, on the run as it is stored now.
    void reopen()
    {
        // For tests that change the stored run after the constructor. The former form is deleted
        // once the new one is built, so pointers to its fields must not be kept across this call.
        runbase->openView(runbase->Cotab());
        runbase->runCursor().moveTo(0);
        form = std::make_unique<AnalysisDialog>(*runbase, state, nullptr);
    }

    QStringList periodTexts() const
    {
        QStringList texts;
        // Year, month, day and hour of the start, then of the end: the order in which period()
        // fills them.
        for (const QLineEdit* edit : {form->fstyy, form->fstmm, form->fstdd, form->fsthh, form->feyy, form->femm,
                                      form->fedd, form->fehh}) {
            texts << edit->text();
        }
        return texts;
    }

    void type(QLineEdit* edit, const QString& text)
    {
        // Key clicks add to the text already there, so the field is emptied first. Typing sends
        // real key events, which pass the field's own input handling; setText would go round it.
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // start and end are YYYYMMDDHH, ten digits each, as in the PERIOD line of the control file. An
    // empty averaging leaves that box blank, which one of the checks relies on.
    void period(const QString& start, const QString& end, const QString& averaging)
    {
        QLineEdit* const edits[] = {form->fstyy, form->fstmm, form->fstdd, form->fsthh,
                                    form->feyy,  form->femm,  form->fedd,  form->fehh};
        const QString stamps = start + end;
        // The widths add up to the 20 digits of both stamps. For 2019010101 and 2019010124 the
        // fifth field starts at digit 10 and gets 2019, the last starts at 18 and gets 24.
        const int widths[] = {4, 2, 2, 2, 4, 2, 2, 2};
        int at = 0;
        for (int i = 0; i < 8; ++i) {
            type(edits[i], stamps.mid(at, widths[i]));
            at += widths[i];
        }
        form->cbavg->setEditText(averaging);
    }

    QString log() const { return form->output->toPlainText(); }

    QStringList column(int c) const
    {
        QStringList cells;
        const StringGrid& grid = form->shownGrid();
        // Row 0 is the header and is left out. An empty grid gives an empty list, and a row too
        // short for column c gives an empty cell.
        for (qsizetype r = 1; r < grid.size(); ++r) {
            cells << grid[r].value(c);
        }
        return cells;
    }

    // Declared before the form, so it is destroyed after it.
    WorkingState state;
    std::unique_ptr<AnalysisDialog> form;
    // Grows through a whole test and is never cleared, so a comparison with the full list also
    // proves that nothing else opened. The chart fields below hold the latest chart only.
    QStringList shownDialogs;
    QString chartTitle;
    QString chartNote;
    QList<QPointF> chartPoints;
};

} // namespace

TEST(AnalysisDialog, AllReceptorsPerPeriodSortedSavedAndContoured)
{
    AnalysisForm f;
    // No file name is given, so the run goes by the temporary name anltmp, which the form then
    // shows.
    f.period("2019010101", "2019010124", "1");
    f.form->cbreceptors->click();
    EXPECT_EQ(f.form->edreceptors->text(), "ALL");
    f.form->run->trigger();

    EXPECT_EQ(f.form->edfile->text(), "anltmp.cnt");
    EXPECT_EQ(readAll(f.path("sruns/anltmp.cnt")),
              "BASEFILE runs/base.nc1\r\nOUTPUT sruns/anltmp.dat\r\nPERIOD 2019010101 2019010124 1\r\n"
              "CALCMETHOD Values\r\nRECEPTORS ALL\r\nEND\r\n");
    EXPECT_TRUE(f.log().contains("Values will be output")) << f.log().toStdString();
    EXPECT_TRUE(f.log().contains("Output File created: sruns/anltmp.dat")) << f.log().toStdString();
    ASSERT_FALSE(f.form->timelist->isHidden());
    // 24 hours averaged over 1 hour are 24 periods, each listed by its last hour; row 23 is
    // therefore hour 24.
    ASSERT_EQ(f.form->timelist->count(), 24);
    EXPECT_EQ(f.form->timelist->item(23)->text(), "2019010124");
    EXPECT_EQ(f.form->shownGrid()[0], QStringList({"Receptor", "x", "y", "Conc"}));
    EXPECT_EQ(f.column(0), QStringList({"1", "2", "3"}));

    // A period reached in the list with a key, as with a click: the grid shows it (as the
    // period shown by name), then sorted by its concentrations.
    f.form->timelist->setCurrentItem(f.form->timelist->item(22));
    f.form->timelist->setFocus();
    QTest::keyClick(f.form->timelist, Qt::Key_Down);
    ASSERT_EQ(f.form->timelist->currentRow(), 23);
    const QStringList hourValues = f.column(3);
    // Called for the hour already reached by key, it must leave the same values, so both ways of
    // choosing a period fill the grid alike.
    f.form->ShowPeriod("2019010124");
    EXPECT_EQ(f.column(3), hourValues);
    // The header's signal is sent directly, with no mouse click. Column 3 is Conc, and the first
    // click puts the highest value on top.
    emit f.form->vgrid->horizontalHeader()->sectionClicked(3);
    QStringList highestFirst = hourValues;
    // Compared as numbers: as text, 9 would stand above 10.
    std::sort(highestFirst.begin(), highestFirst.end(),
              [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    EXPECT_EQ(f.column(3), highestFirst);

    const QString csv = f.path("sruns/hour24.csv");
    // Answers are queued before the command is triggered, because its questions are asked and
    // answered inside trigger().
    f.env.prompter().queueFiles({csv});
    f.form->SavetoCSV1->trigger();
    const QList<QByteArray> csvLines = readAll(csv).split('\n');
    EXPECT_EQ(csvLines.value(0), "Receptor,x,y,Conc\r");
    // The header, three receptors and the empty piece that split() leaves after the last line
    // break.
    EXPECT_EQ(csvLines.size(), 5);
    EXPECT_TRUE(f.log().endsWith("CSV File has been created"));
    // The file now exists, so choosing it again brings the overwrite question, which is answered
    // with No.
    f.env.prompter().queueFiles({csv});
    f.env.prompter().queueAnswer(Prompter::Answer::No);
    f.form->SavetoCSV1->trigger();
    EXPECT_EQ(f.env.prompter().lastText(), "Overwrite existing file?");
    EXPECT_EQ(f.env.prompter().defaultAnswerOf("Overwrite"), Prompter::Answer::No) << "Enter keeps it";

    // The time series needs listed receptors: the chart says so and nothing opens.
    f.form->LinePlot->trigger();
    EXPECT_EQ(f.env.prompter().lastText(),
              "Plot Time Series - 1 receptor draws one receptor's values over the analysed period: it "
              "needs the result of an analysis of Selected receptors listed by number, or of a Specified "
              "Location, calculated as Values. The table shows the values of all receptors, one period "
              "at a time.");
    EXPECT_TRUE(f.shownDialogs.isEmpty());

    f.form->ContourPlot->trigger();
    EXPECT_EQ(f.shownDialogs, QStringList({"AerplotDialog"}));
    const QList<QByteArray> plot = readAll(f.path("plotfile.dat")).split('\n');
    // The last 4 are the three receptors and the empty piece after the final line break; the 5
    // lines before them are the heading, whose third line names the period selected in the list.
    EXPECT_EQ(plot.size(), 5 + 3 + 1);
    EXPECT_EQ(plot.value(2), "*2019010124\r");
}

TEST(AnalysisDialog, SelectedReceptorsChartedAndAttributed)
{
    AnalysisForm f;
    // The second day, hours 25 to 48 of the result file, so the stamps must be found by date and
    // not counted from the start of the file.
    f.period("2019010201", "2019010224", "1");
    f.form->cbselreceptors->click();
    f.type(f.form->edreceptors, "1 3");
    f.type(f.form->edfile, "sruns/pair.cnt");
    f.form->run->trigger();

    // The analysis is saved first under its name, then run with its output name.
    EXPECT_TRUE(readAll(f.path("sruns/pair.cnt")).contains("OUTPUT sruns/pair.dat\r\nPERIOD"));
    EXPECT_TRUE(readAll(f.path("sruns/anltmp.cnt")).contains("OUTPUT sruns/pair.dat\r\n"));
    const StringGrid& grid = f.form->shownGrid();
    // The header and one row for each of the 24 hours. Listed receptors turn the table round: time
    // runs down and each receptor has a column.
    ASSERT_EQ(grid.size(), 25) << f.log().toStdString();
    EXPECT_EQ(grid[0], QStringList({"Time", "1", "3"}));
    EXPECT_EQ(grid[1][0], "2019010201");

    // The answer is a receptor's number and not its place in the list. Receptor 3 is the second
    // one listed, so its values are in column 2 of the grid, after Time.
    f.env.prompter().queueInput(QString("3"));
    f.form->LinePlot->trigger();
    EXPECT_EQ(f.shownDialogs, QStringList({"LineChartDialog"}));
    EXPECT_EQ(f.chartTitle, "1 hr avg Concentrations for Receptor 3 For Period 2019010201 to 2019010224");
    ASSERT_EQ(f.chartPoints.size(), 24);
    // The x value is the number of the period, counted from 1, and not its hour stamp.
    EXPECT_EQ(f.chartPoints[0], QPointF(1, grid[1][2].toDouble()));

    f.form->ViewAttribution1->trigger();
    // The attribution replaces the time table with one row per source, and the list chooses the
    // hour. Another hour changes the values but must keep the same sources.
    EXPECT_EQ(f.form->shownGrid()[0], QStringList({"Src_ID", "Emiss", "1", "3"}));
    EXPECT_EQ(f.column(0), QStringList({"STK1", "STK2"}));
    ASSERT_EQ(f.form->timelist->count(), 24);
    f.form->timelist->setCurrentRow(5);
    EXPECT_EQ(f.column(0), QStringList({"STK1", "STK2"}));

    // No period of all receptors to contour.
    f.form->ContourPlot->trigger();
    EXPECT_EQ(f.env.prompter().lastText(), "No points to plot");

    f.form->ModifyEmissions1->trigger();
    // last(), since the line chart is already in the list.
    EXPECT_EQ(f.shownDialogs.last(), "AnalysisEmissionEditor");
}

// The analyser takes the first 20 receptors of a longer list; the result says which it covers.
TEST(AnalysisDialog, ALongerListIsAnalysedForItsFirstTwentyAndSaysSo)
{
    AnalysisForm f;
    f.period("2019010201", "2019010202", "1");
    f.form->cbselreceptors->click();
    // 21 numbers and 20 blanks are 41 characters, well within 80, so it is the limit of 20 numbers
    // that cuts the list here. Repeated receptors are kept, and each counts.
    f.type(f.form->edreceptors, "1 2 3 1 2 3 1 2 3 1 2 3 1 2 3 1 2 3 1 2 3");
    f.form->run->trigger();
    EXPECT_TRUE(f.log().contains("Output File created: sruns/anltmp.dat")) << f.log().toStdString();
    EXPECT_TRUE(f.log().endsWith("\nOnly the first 20 of the 21 receptors listed\nwere analysed. The analyser "
                                 "reads at most 20\nnumbers, in the first 80 characters of the list."))
        << f.log().toStdString();
    // The header and two hours.
    ASSERT_EQ(f.form->shownGrid().size(), 3);
    EXPECT_EQ(f.form->shownGrid()[0].size(), 21); // "Time" and 20 receptors
}

// A source the base file does not hold is named with the result, and an analysis that makes
// no output file says why and is no success.
TEST(AnalysisDialog, WhatTheResultLacksIsSaidWithIt)
{
    AnalysisForm f;
    // Still two entries for the two sources of the base file, so the run goes through, and VOL2 is
    // found missing by its name. STK2, which the base file holds and the list does not, is not
    // reported.
    f.writeFile("sruns/emiss.dat", "   2\r\nSTK1              2.000000000\r\nVOL2              4.000000000\r\n");
    f.period("2019010101", "2019010124", "1");
    f.form->cbreceptors->click();
    f.form->run->trigger();
    EXPECT_EQ(f.form->timelist->count(), 24);
    EXPECT_TRUE(f.log().endsWith("Output File created: sruns/anltmp.dat\n\nThe analysis is not complete, it leaves "
                                 "out:\nVOL2\nThe base file holds no values of these sources."))
        << f.log().toStdString();
    // Its chart says it as well, the chart of a complete analysis not.
    f.form->cbselreceptors->click();
    f.type(f.form->edreceptors, "1 3");
    f.form->run->trigger();
    f.env.prompter().queueInput(QString("3"));
    f.form->LinePlot->trigger();
    EXPECT_EQ(f.chartNote, "This analysis is not complete: the base file holds no values of these sources, whose "
                           "emissions its results leave out: VOL2");
    // The list is read anew by each run: the same form, run again on the corrected file, loses the
    // note.
    f.writeFile("sruns/emiss.dat", "   2\r\nSTK1              2.000000000\r\nSTK2              3.000000000\r\n");
    f.form->run->trigger();
    f.env.prompter().queueInput(QString("3"));
    f.form->LinePlot->trigger();
    EXPECT_EQ(f.shownDialogs, QStringList(2, "LineChartDialog"));
    EXPECT_EQ(f.chartNote, "");

    // Three entries against the two sources in the base file. This is refused for the number alone
    // and gives no result at all, unlike the unknown name above.
    f.writeFile("sruns/emiss.dat", "   3\r\nSTK1              2.000000000\r\nSTK2              3.000000000\r\n"
                                   "STK3              1.000000000\r\n");
    f.form->run->trigger();
    // The runs before did log this line, so its absence also shows that each run starts a new log.
    EXPECT_FALSE(f.log().contains("Output File created")) << f.log().toStdString();
    EXPECT_TRUE(f.log().contains("\nProgram returned code ")) << f.log().toStdString();
    EXPECT_TRUE(f.log().contains("\nNo output file was made:\nEmission list has more entries than the file has "
                                 "sources\n\n\nThe output file does not exist!"))
        << f.log().toStdString();
    // The table of the last good run must not stay beside the message of a failed one.
    EXPECT_TRUE(f.form->shownGrid().isEmpty());
}

TEST(AnalysisDialog, SaveAndRetrieveAnAnalysis)
{
    AnalysisForm f;
    QStringList commands;
    for (const QAction* action : f.form->binput->menu()->actions()) {
        commands << action->text();
    }
    EXPECT_EQ(commands, (QStringList{"Retrieve Specification", "Save Specification"}));
    // Hours 05 to 12 are 8 hours, exactly one average of 8.
    f.period("2019010105", "2019010112", "8");
    // A location takes the place of a receptor list: the file gets a RECEPTORINT line with the
    // point and the method, and no RECEPTORS line.
    f.type(f.form->loc_x, "100");
    f.type(f.form->loc_y, "50.5");
    f.form->cbmethod->setEditText("INTERPOLATE");
    f.form->cbcalculation->setEditText("Frequency");
    f.type(f.form->edthreshold, "2.5");
    f.type(f.form->edfile, "sruns/point.cnt");
    f.form->save->trigger();
    EXPECT_EQ(readAll(f.path("sruns/point.cnt")),
              "BASEFILE runs/base.nc1\r\nOUTPUT sruns/point.dat\r\nPERIOD 2019010105 2019010112 8\r\n"
              "CALCMETHOD Frequency 2.5\r\nRECEPTORINT 100 50.5 INTERPOLATE\r\n");

    // A new form with empty fields, so what it shows afterwards can only come from the file.
    AnalysisDialog fresh(*f.runbase, f.state, nullptr);
    f.env.prompter().clear();
    f.env.prompter().queueFiles({f.path("sruns/point.cnt")});
    fresh.retrieve->trigger();
    ASSERT_EQ(f.env.prompter().shown().size(), 1U);
    EXPECT_EQ(f.env.prompter().shown()[0].text, "Select the specification file to load");
    EXPECT_EQ(f.env.prompter().shown()[0].filter, "Input Files (*.cnt)");
    // The leading zero stays, as the hour is cut from the ten-digit stamp.
    EXPECT_EQ(fresh.fsthh->text(), "05");
    EXPECT_EQ(fresh.fehh->text(), "12");
    EXPECT_EQ(fresh.cbavg->currentText(), "8");
    // Written as Frequency and shown in capitals after reading: the calculation's name does not
    // come back as it was typed.
    EXPECT_EQ(fresh.cbcalculation->currentText(), "FREQUENCY");
    EXPECT_EQ(fresh.edthreshold->text(), "2.5");
    EXPECT_EQ(fresh.loc_y->text(), "50.5");
    EXPECT_EQ(fresh.cbmethod->currentText(), "INTERPOLATE");
    // The name is now the full path chosen, where the form that saved it had a path relative to
    // the project.
    EXPECT_EQ(fresh.edfile->text(), f.path("sruns/point.cnt"));

    // With no name and no file chosen nothing is saved.
    AnalysisDialog unnamed(*f.runbase, f.state, nullptr);
    f.env.prompter().clear();
    // An empty choice is a cancelled file dialog. Two prompts follow: the question for the file
    // and the message that none was chosen.
    f.env.prompter().queueFiles({});
    unnamed.save->trigger();
    ASSERT_EQ(f.env.prompter().shown().size(), 2U);
    EXPECT_EQ(f.env.prompter().shown()[0].text, "Save the settings to file");
    EXPECT_EQ(f.env.prompter().shown()[0].filter, "Specification Files (*.cnt)");
    EXPECT_EQ(f.env.prompter().lastText(), "No File Selected");
}

TEST(AnalysisDialog, ChecksReachTheLogAndNothingRuns)
{
    AnalysisForm f;
    // The cases share one form, and none of them gives receptors. The first two still get their
    // own message, so the averaging time and the period are checked before the receptors.
    struct Case { const char* what; QString start, end, averaging; const char* message; };
    const Case cases[] = {
        {"averaging", "2019010101", "2019010124", "", "the averaging time must be a whole number of hours above 0"},
        {"outside", "2019010101", "2019010301", "1", "Requested period is not available."},
        {"no receptors", "2019010101", "2019010124", "1", "Please specify receptors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.period(c.start, c.end, c.averaging);
        f.form->run->trigger();
        EXPECT_TRUE(f.log().contains(c.message)) << f.log().toStdString();
        EXPECT_FALSE(QFileInfo::exists(f.path("sruns/anltmp.cnt")));
    }
    // The base file is missing on disk though the run names one. That check comes first: this form
    // has no period and no receptors either, and its log holds nothing else.
    f.setCotab({{"BASEFILE", "runs\\missing.nc1"}});
    f.runbase->openView(f.runbase->Cotab());
    f.runbase->runCursor().moveTo(0);
    AnalysisDialog missing(*f.runbase, f.state, nullptr);
    missing.run->trigger();
    EXPECT_EQ(missing.output->toPlainText(), "\nBase File is not available");
    // Nothing has been run so far, so there is no log file to view.
    f.form->view->trigger();
    EXPECT_TRUE(f.log().endsWith("Log file is not available"));

    // Without the analyser the control file is written and the log says why nothing ran.
    QFile::remove(f.env.filePath("programs/Sievekit"));
    f.period("2019010101", "2019010124", "1");
    f.form->cbreceptors->click();
    f.form->run->trigger();
    EXPECT_TRUE(QFileInfo::exists(f.path("sruns/anltmp.cnt")));
    EXPECT_TRUE(f.log().contains("Program not found: ")) << f.log().toStdString();
}

// A run imported from an input without STARTEND has no period of its own: AERMOD modelled its
// whole met file, whose hours the analysis takes, all of them when the form gives no period;
// a period beyond them is refused as for any run.
TEST(AnalysisDialog, RunOfTheWholeMetFileIsAnalysedOverItsHours)
{
    AnalysisForm f;
    // Null values clear the stored period, and WHOLEMET marks the run as one over its whole met
    // file.
    f.setCotab({{"STRTYR", QVariant()}, {"STMON", QVariant()}, {"STDAY", QVariant()}, {"STHOUR", QVariant()},
                {"ENDYR", QVariant()}, {"ENDMON", QVariant()}, {"ENDDAY", QVariant()}, {"ENDHOUR", QVariant()},
                {"WHOLEMET", 1}, {"METFILE", "met\\site.sfc"}});
    // After the station line each record starts with year, month, day, day of the year and hour.
    // The first gives 2019010101 and the last 2019010224; the hours between are left out, as the
    // period follows from the two ends.
    f.writeFile("met/site.sfc", "   29.763N   95.367W   UA_ID:     3937  SF_ID:   722430\r\n"
                                "19 01 01   1 01 -9.9\r\n19 01 01   1 02 -9.9\r\n19 01 02   2 24 -9.9\r\n");
    // Only now, when both the stored run and its met file are in place.
    f.reopen();
    f.form->cbselreceptors->click();
    f.type(f.form->edreceptors, "1 3");
    f.form->cbavg->setEditText("24");
    f.form->run->trigger();
    // Run fills the eight blank fields itself, so the user sees which period was analysed.
    EXPECT_EQ(f.periodTexts(), (QStringList{"2019", "01", "01", "01", "2019", "01", "02", "24"}));
    EXPECT_EQ(readAll(f.path("sruns/anltmp.cnt")),
              "BASEFILE runs/base.nc1\r\nOUTPUT sruns/anltmp.dat\r\nPERIOD 2019010101 2019010224 24\r\n"
              "CALCMETHOD Values\r\nRECEPTORS 1 3\r\nEND\r\n");
    EXPECT_TRUE(f.log().contains("Output File created: sruns/anltmp.dat")) << f.log().toStdString();

    f.period("2019010201", "2019010224", "1");
    f.form->run->trigger();
    EXPECT_TRUE(f.log().contains("Output File created: sruns/anltmp.dat")) << f.log().toStdString();
    EXPECT_TRUE(readAll(f.path("sruns/anltmp.cnt")).contains("PERIOD 2019010201 2019010224 1\r\n"));

    // One hour past the last record, 2019010224. The whole log is compared, so nothing of the
    // successful run before it remains.
    f.period("2019010201", "2019010301", "1");
    f.form->run->trigger();
    EXPECT_EQ(f.log().toStdString(), "\nRequested period is not available.");
}

// Each field takes only what the analyser reads, refused where it is typed in one message
// naming the window, the field and the run. A form giving no period gives every hour the run
// modelled, to Save and Run alike; a period given in part is named, and nothing is saved or run.
TEST(AnalysisDialog, FieldsTakeOnlyWhatTheAnalyserReads)
{
    AnalysisForm f;
    // The form is shown and made active because focus moves only within an active window, and each
    // case leaves its field with Tab.
    f.form->show();
    QApplication::setActiveWindow(f.form.get());
    struct Case
    {
        QWidget* field;
        const char* typed;
        const char* message;
    };
    const Case kCases[] = {
        {f.form->fsthh, "x9", "Analysis, Time period From HH (run 1): 'x9' is not a valid integer value"},
        {f.form->femm, "13", "Analysis, Time period To MM (run 1): '13' is not a month: 1 to 12"},
        {f.form->cbavg, "0", "Analysis, Averaging (run 1): '0' is not a whole number of hours above 0"},
        {f.form->edreceptors, "1 a",
         "Analysis, Receptors (run 1): 'a' is not a receptor number: ALL, or receptor numbers separated by blanks"},
        {f.form->loc_x, "5e", "Analysis, Specified Location X (run 1): '5e' is not a valid floating point value"},
        {f.form->cbmethod, "Bilinear",
         "Analysis, Interpolation Method (run 1): 'Bilinear' is not one of NEAREST, INTERPOLATE"},
        {f.form->edthreshold, "high", "Analysis, Threshold (run 1): 'high' is not a valid floating point value"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        // Lets anything still pending from the case before happen first, so that clear() drops it
        // and it is not counted with this case.
        QApplication::processEvents();
        f.env.prompter().clear();
        c.field->setFocus();
        QTest::keyClicks(c.field, c.typed);
        QTest::keyClick(c.field, Qt::Key_Tab);
        // The whole list is compared: one message per bad entry, quoting all that was typed.
        EXPECT_EQ(f.env.prompter().texts(), QStringList{c.message}) << f.env.prompter().texts().join('|').toStdString();
        // A combo box is edited through the line edit inside it. The bad text is removed so that
        // the next case, and the run without a period below, start from empty fields.
        auto* box = qobject_cast<QComboBox*>(c.field);
        (box ? box->lineEdit() : qobject_cast<QLineEdit*>(c.field))->clear();
    }
    QApplication::processEvents();

    // No period: the run's own, saved and run.
    f.env.prompter().clear();
    f.form->cbselreceptors->click();
    f.type(f.form->edreceptors, "1 3");
    f.form->cbavg->setEditText("24");
    f.form->edfile->setText("sruns/whole.cnt");
    f.form->run->trigger();
    EXPECT_TRUE(f.env.prompter().texts().isEmpty()) << f.env.prompter().texts().join('|').toStdString();
    EXPECT_EQ(f.periodTexts(), (QStringList{"2019", "01", "01", "01", "2019", "01", "02", "24"}));
    EXPECT_TRUE(readAll(f.path("sruns/whole.cnt")).contains("PERIOD 2019010101 2019010224 24\r\n"));
    EXPECT_TRUE(readAll(f.path("sruns/anltmp.cnt")).contains("PERIOD 2019010101 2019010224 24\r\n"));
    EXPECT_TRUE(f.log().contains("Output File created: sruns/whole.dat")) << f.log().toStdString();

    // A period given in part.
    QFile::remove(f.path("sruns/whole.cnt"));
    // Both files are left from the run before; they are deleted so that their absence afterwards
    // proves that nothing was written.
    QFile::remove(f.path("sruns/anltmp.cnt"));
    // The other seven fields still hold the period that the last run filled in.
    f.form->fehh->clear();
    f.form->run->trigger();
    EXPECT_EQ(f.env.prompter().texts(), QStringList{"Analysis, Time period To HH (run 1): the period needs all "
                                                    "eight fields, or none for every hour the run modelled"});
    EXPECT_FALSE(QFileInfo::exists(f.path("sruns/whole.cnt")));
    EXPECT_FALSE(QFileInfo::exists(f.path("sruns/anltmp.cnt")));
}

TEST(AnalysisDialog, SpecifiedPeriodWritesTheScenarioListAndOpensTheForm)
{
    AnalysisForm f;
    // Of the three sources only STK1 has an emission above zero. STK2 with 0 and STK3 with none
    // are left out, so the list written has a count of 1.
    f.addScenario("S1_A", "Benzene", {{"STK1", 2.5}, {"STK2", 0}, {"STK3", QVariant()}});
    f.runbase->OpenScenarioRuns(ScenarioFixture::kRunId);
    ScenarioPage page(*f.runbase, f.state, nullptr);
    page.grmrun->setCurrentIndex(f.runbase->fdqMRuns().index(0, 1));
    page.extractClick();
    EXPECT_EQ(f.shownDialogs, QStringList({"AnalysisDialog"}));
    // Replaces the two-source list that the fixture wrote, before any analysis is run.
    EXPECT_EQ(readAll(f.path("sruns/emiss.dat")), "   1\r\nSTK1              2.500000000\r\n");

    // The form fits the smallest screen the program supports.
    const QSize least = f.form->minimumSizeHint();
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768);
    EXPECT_LE(f.form->width(), 1366);
    EXPECT_LE(f.form->height(), 768);
}

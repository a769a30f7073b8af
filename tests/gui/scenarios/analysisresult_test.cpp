// The analyser's output laid out by kind, per period and per hour of the attribution, the
// analysis plot file, sorting and the time series, on texts as Sievekit writes them.

#include "scenarios/analysisresult.h"

#include "testenvironment.h"

#include <gtest/gtest.h>

namespace {

const QString kTitle = " Brevolan V3 multi-run analysis of runs/base.nc1";

// Receptors 1 and 3, two hours, 1-hour averaging, with the attribution block.
const QStringList kListed = {kTitle,
                             " 1     2       2",
                             "    1  2021063021        3.50000000",
                             "    3  2021063021       10.50000000",
                             "    1  2021063022        7.00000000",
                             "    3  2021063022       21.00000000",
                             "attribution array",
                             "    2",
                             "receptors          2         1         3",
                             "2021063021",
                             "STK1                2.00000000        2.00000000        6.00000000",
                             "STK2                3.00000000        1.50000000        4.50000000",
                             "2021063022",
                             "STK1                2.00000000        4.00000000       12.00000000",
                             "STK2                3.00000000        3.00000000        9.00000000"};

// All three receptors, four hours averaged over two.
const QStringList kAll = {kTitle,
                          " 2       4          3",
                          "2021063022",
                          "    1        0.00       0.00       5.25000000",
                          "    2      100.00       0.00      10.50000000",
                          "    3        0.00     100.00      15.75000000",
                          "2021063024",
                          "    1        0.00       0.00      12.25000000",
                          "    2      100.00       0.00      24.50000000",
                          "    3        0.00     100.00      36.75000000"};

AnalysisResult resultOf(const QStringList& lines)
{
    QString message;
    const auto result = AnalysisResult::fromLines(lines, message);
    EXPECT_TRUE(result.has_value()) << message.toStdString();
    return *result;
}

// A kind-1 result of n receptors over one hour, receptor r holding the value r.
QStringList oneHourOf(int receptors)
{
    QStringList lines{kTitle, QString(" 1     1 %1").arg(receptors, 7)};
    for (int r = 1; r <= receptors; ++r) {
        lines << QString("%1  2021063021 %2").arg(r, 5).arg(r, 17);
    }
    return lines;
}

} // namespace

TEST(AnalysisResult, KindOneLaysOutAColumnPerReceptor)
{
    const ResultView view = resultOf(kListed).layOut(1);
    EXPECT_TRUE(view.message.isEmpty());
    EXPECT_FALSE(view.showsPeriods);
    EXPECT_EQ(view.grid, StringGrid({{"Time", "1", "3"},
                                     {"2021063021", "3.50000000", "10.50000000"},
                                     {"2021063022", "7.00000000", "21.00000000"}}));

    // Twenty receptors are twenty columns (the analyser takes twenty); more are read as one
    // receptor's successive periods.
    struct Case { int receptors; qsizetype rows; qsizetype columns; const char* last; };
    for (const Case c : {Case{20, 2, 21, "20"}, Case{21, 2, 2, "1"}, Case{1, 2, 2, "1"}}) {
        SCOPED_TRACE(c.receptors);
        const ResultView wide = resultOf(oneHourOf(c.receptors)).layOut(1);
        EXPECT_EQ(wide.grid.size(), c.rows);
        EXPECT_EQ(wide.grid[0].size(), c.columns);
        EXPECT_EQ(wide.grid[1].last(), c.last) << wide.grid[1].join('|').toStdString();
    }
}

TEST(AnalysisResult, KindTwoListsItsPeriodsAndShowsEach)
{
    const AnalysisResult result = resultOf(kAll);
    const ResultView view = result.layOut(2);
    EXPECT_TRUE(view.showsPeriods);
    EXPECT_EQ(view.periods, QStringList({"2021063022", "2021063024"}));
    EXPECT_EQ(view.grid.size(), 4);
    EXPECT_EQ(view.grid[0], QStringList({"Receptor", "x", "y", "Conc"}));
    EXPECT_EQ(view.grid[3], QStringList({"3", "0.00", "100.00", "15.75000000"}));
    const ResultView second = result.period("2021063024");
    EXPECT_EQ(second.grid[1], QStringList({"1", "0.00", "0.00", "12.25000000"}));
    EXPECT_EQ(result.period("2021063023").message, "\n\nIncorrect file format.");
}

TEST(AnalysisResult, KindThreeFindsTheFrequenciesAfterTheValues)
{
    struct Case { const char* what; QStringList lines; int averaging; StringGrid grid; };
    const Case cases[] = {
        {"2-hour averages", {kTitle, " 3     4       1", "    2  2021063022       10.50000000",
                             "    2  2021063024       24.50000000", "    2           2           2"},
         2, {{"Periods", "2"}, {"2", "2"}}},
        {"hourly values", {kTitle, " 3     4       2", "    2           4           1", "    3           3           1"},
         1, {{"Periods", "2", "3"}, {"1", "4", "3"}}},
        // Five hours make two complete 2-hour periods: four value lines, not five.
        {"incomplete period", {kTitle, " 3     5       2", "    2  2021063022 1", "    3  2021063022 1",
                               "    2  2021063024 2", "    3  2021063024 2", "    2           1           2",
                               "    3           0           2"},
         2, {{"Periods", "2", "3"}, {"2", "1", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(resultOf(c.lines).layOut(c.averaging).grid, c.grid);
    }
}

TEST(AnalysisResult, AttributionPerHour)
{
    const AnalysisResult result = resultOf(kListed);
    const ResultView first = result.attribution(1);
    EXPECT_TRUE(first.message.isEmpty());
    EXPECT_EQ(first.grid, StringGrid({{"Src_ID", "Emiss", "1", "3"},
                                      {"STK1", "2.00000000", "2.00000000", "6.00000000"},
                                      {"STK2", "3.00000000", "1.50000000", "4.50000000"}}));
    EXPECT_EQ(first.periods, QStringList({"2021063021", "2021063022"}));
    EXPECT_EQ(result.period("2021063022").grid[2], QStringList({"STK2", "3.00000000", "3.00000000", "9.00000000"}));

    // The analyser leaves out sources it did not find: an hour ends at the next stamp.
    QStringList fewer = kListed;
    fewer[7] = "    3";
    const ResultView short1 = resultOf(fewer).attribution(24);
    EXPECT_EQ(short1.grid.size(), 3);
    EXPECT_EQ(short1.periods, QStringList({"2021063021", "2021063022"}));

    struct Case { const char* what; QStringList lines; int averaging; QString message; };
    QStringList longer = kListed;
    longer[1] = " 1    25       2";
    const Case refusals[] = {
        {"all receptors", kAll, 1, "\n\nThis view is available only for selected receptors option."},
        {"25 hours", longer, 1, "\n\nThis view is available only for up to 24 hours."},
        {"8-hour averages", kListed, 8, "\n\nThis view is available only for 1 and 24 hour averaging."},
        {"no block", kListed.mid(0, 6), 1, "\n\nIncorrect file format."},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        const ResultView view = resultOf(c.lines).attribution(c.averaging);
        EXPECT_EQ(view.message, c.message);
        EXPECT_TRUE(view.grid.isEmpty());
    }
}

TEST(AnalysisResult, DamagedFilesGiveAMessageAndNoGrid)
{
    struct Case { const char* what; QStringList lines; QString message; };
    const Case unreadable[] = {
        {"one line", {kTitle}, "\n\nThe output file is not complete!"},
        {"not a number", {kTitle, " 1  x  2"}, "\nIncorrect File Format: Error 'X' is not a valid integer value"},
        {"no count", {kTitle, " 1  4"}, "\nIncorrect File Format: Error '' is not a valid integer value"},
    };
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.what);
        QString message;
        EXPECT_FALSE(AnalysisResult::fromLines(c.lines, message));
        EXPECT_EQ(message, c.message);
    }
    const Case cut[] = {
        {"kind 2 cut", kAll.mid(0, 5), "\n\nThe output file is not complete!"},
        {"kind 3 cut", {kTitle, " 3     4       1", "    2  2021063022       10.50000000"},
         "\n\nThe output file is not complete!"},
    };
    for (const Case& c : cut) {
        SCOPED_TRACE(c.what);
        const ResultView view = resultOf(c.lines).layOut(2);
        EXPECT_EQ(view.message, c.message);
        EXPECT_TRUE(view.grid.isEmpty());
    }
    // A kind-1 file cut short shows the periods it holds.
    EXPECT_EQ(resultOf(kListed.mid(0, 4)).layOut(1).grid.size(), 2);

    TestEnvironment env;
    QString message;
    EXPECT_FALSE(AnalysisResult::read(env.filePath("none.dat"), message));
    EXPECT_EQ(message, "\n\nThe output file does not exist!");
}

TEST(AnalysisResult, PlotFileOfOnePeriod)
{
    const AnalysisResult result = resultOf(kAll);
    QString message;
    const auto lines = result.plotLines("2021063024", message);
    ASSERT_TRUE(lines) << message.toStdString();
    EXPECT_EQ(*lines, QStringList({"*" + kTitle, "* 2       4          3", "*2021063024",
                                   "*        X             Y      AVERAGE CONC",
                                   "* ____________  ____________  ____________",
                                   "       0.00000       0.00000      12.25000",
                                   "     100.00000       0.00000      24.50000",
                                   "       0.00000     100.00000      36.75000"}));
    struct Case { const char* what; QStringList lines; QString stamp; QString message; };
    const Case refusals[] = {
        {"kind 1", kListed, "2021063021", "No points to plot"},
        {"no period", kAll, "", "Select a period to plot"},
        {"unknown period", kAll, "2021063023", "Data file is not valid"},
        {"cut", kAll.mid(0, 9), "2021063024", "Data file is not valid"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(resultOf(c.lines).plotLines(c.stamp, message));
        EXPECT_EQ(message, c.message);
    }
}

TEST(AnalysisResult, SortsWholeRows)
{
    const StringGrid grid = {{"Receptor", "x", "y", "Conc"},
                             {"9", "0", "0", "5.5"},
                             {"10", "1", "1", "36.75"},
                             {"2", "2", "2", ""},
                             {"1", "3", "3", "12"}};
    struct Case { int column; QStringList order; };
    const Case cases[] = {
        {3, {"2", "10", "1", "9"}},  // highest first, the blank on top
        {0, {"1", "2", "9", "10"}},  // numbers as numbers, ascending
    };
    for (const Case& c : cases) {
        StringGrid sorted = grid;
        sortResultRows(sorted, c.column);
        QStringList order;
        for (qsizetype r = 1; r < sorted.size(); ++r) {
            order << sorted[r][0];
        }
        EXPECT_EQ(order, c.order) << c.column;
        EXPECT_EQ(sorted[0], grid[0]);
    }
    StringGrid text = {{"Src_ID", "Emiss"}, {"b", "1"}, {"B", "2"}, {"a", "3"}};
    sortResultRows(text, 0);
    EXPECT_EQ(text[1][0], "B"); // case counts: upper case first
}

TEST(AnalysisResult, TimeSeriesOfAColumn)
{
    const StringGrid grid = resultOf(kListed).layOut(1).grid;
    EXPECT_EQ(seriesColumn(grid, "3"), 2);
    EXPECT_EQ(seriesColumn(grid, "7"), -1);
    EXPECT_EQ(seriesColumn(resultOf(kAll).layOut(2).grid, "3"), -1);
    const TimeSeries series = timeSeries(grid, 2, "1");
    EXPECT_EQ(series.title, "1 hr avg Concentrations for Receptor 3 For Period 2021063021 to 2021063022");
    EXPECT_EQ(series.points, QList<QPointF>({{1, 10.5}, {2, 21}}));
    StringGrid broken = grid;
    broken[2][1] = "*****";
    EXPECT_EQ(timeSeries(broken, 1, "1").problem, "'*****' is not a valid floating point value");

    // Every other grid says what the chart needs and what it shows instead.
    EXPECT_EQ(timeSeriesProblem(grid), "");
    const std::pair<StringGrid, QString> kOthers[] = {
        {resultOf(kAll).layOut(2).grid, "The table shows the values of all receptors, one period at a time."},
        {{{"Periods", "1"}, {"3", "2"}}, "The table shows frequencies."},
        {{{"Src_ID", "Emiss", "1"}}, "The table shows a source attribution; View Selected Data shows the values again."},
        {{}, "No result is shown: Run Submit, or View Selected Data, shows one."},
    };
    for (const auto& [other, shown] : kOthers) {
        SCOPED_TRACE(shown.toStdString());
        EXPECT_TRUE(timeSeriesProblem(other).startsWith("Plot Time Series - 1 receptor draws one receptor's values"));
        EXPECT_TRUE(timeSeriesProblem(other).endsWith("calculated as Values. " + shown));
    }
}

#pragma once
// The analyser's output file as the analysis form shows it: laid out by its kind (values at
// selected receptors or a location, values at all receptors, frequencies), one period of
// all receptors, the source attribution of one hour, the analysis plot file of a period,
// and the grid's sorting and line chart. Every line is addressed through a checked lookup,
// so a short or damaged file gives a message and an empty grid.

#include "common/gridcsv.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// What a view shows: the grid (heading row first; empty when there is nothing to show), the
// period list and a log-area message.
struct ResultView
{
    StringGrid grid;
    QStringList periods;
    bool showsPeriods = false;
    QString message;
};

class AnalysisResult
{
public:
    // message: the log-area text when the file is missing, short or has no kind line.
    static std::optional<AnalysisResult> read(const QString& path, QString& message);
    static std::optional<AnalysisResult> fromLines(QStringList lines, QString& message);

    int kind() const { return kindNumber; }
    int hours() const { return hourCount; }
    int count() const { return receptorCount; }
    const QStringList& lines() const { return text; }

    // The grid of a freshly loaded result; averagingHours above 0.
    ResultView layOut(int averagingHours) const;
    // One period of all receptors, or one hour of the attribution.
    ResultView period(const QString& stamp) const;
    // The attribution of the first hour and the list of hours.
    ResultView attribution(int averagingHours) const;
    // The analysis plot file of one period of all receptors; none, with a message-box text.
    std::optional<QStringList> plotLines(const QString& stamp, QString& message) const;

private:
    AnalysisResult() = default;
    const QString& line(int number) const;
    QStringList fields(int number) const;
    int lineOf(const QString& stamp) const;
    StringGrid allReceptors(int stampLine) const;
    StringGrid hourAttribution(int stampLine) const;
    int attributionLine() const;

    QStringList text;
    int kindNumber = 0;
    int hourCount = 0;
    int receptorCount = 0;
    QHash<QString, int> stampLines; // lines that hold one number alone, by their first line
};

// Sorts the rows below the heading row by a column: the first column ascending, the others
// descending; numbers as numbers when every filled cell of the column is one, else text with
// case; blank cells first.
void sortResultRows(StringGrid& grid, int column);

// Why the grid is no time series a line chart can draw (its heading is not "Time"), saying
// what the chart needs and what the grid shows; empty when it is one.
QString timeSeriesProblem(const StringGrid& grid);

// The column a line chart draws: the only one of a two-column time series, else the last
// whose heading is the receptor; -1 when none.
int seriesColumn(const StringGrid& grid, const QString& receptor);

struct TimeSeries
{
    QString title;
    QList<QPointF> points;
    QString problem; // a cell that is not a number
};
// The chart of one column of a time series grid (heading "Time"); averaging: the averaging
// box's text, for the title.
TimeSeries timeSeries(const StringGrid& grid, int column, const QString& averaging);

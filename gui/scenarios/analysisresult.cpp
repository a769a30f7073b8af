#include "analysisresult.h"

#include "aermodimport/aermodinputreader.h"
#include "common/numbertext.h"
#include "common/textfilereader.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

constexpr int kMostColumns = 20; // receptors the analyser takes in one list
constexpr int kAttributionHours = 24;

const char* const kIncomplete = "\n\nThe output file is not complete!";
const char* const kBadFormat = "\n\nIncorrect file format.";

// Thrown by the checked line lookup and caught at every public function.
struct Stop
{
    QString message;
};

std::optional<int> wholeNumber(const QString& text)
{
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

int wholeField(const QStringList& fields, int n)
{
    const auto value = wholeNumber(fields.value(n - 1));
    if (!value) {
        throw Stop{"\nIncorrect File Format: Error '" + fields.value(n - 1) + "' is not a valid integer value"};
    }
    return *value;
}

// A line holding one number alone: a period or hour stamp.
bool isStampLine(const QString& line)
{
    return !line.isEmpty() && std::all_of(line.begin(), line.end(), [](QChar c) { return c.isDigit(); });
}

template <typename Work>
ResultView guarded(Work work)
{
    try {
        return work();
    } catch (const Stop& stop) {
        return ResultView{{}, {}, false, stop.message};
    }
}

StringGrid emptyGrid(int rows, int columns)
{
    return StringGrid(rows, QStringList(std::max(columns, 0)));
}

} // namespace

std::optional<AnalysisResult> AnalysisResult::read(const QString& path, QString& message)
{
    QStringList lines;
    if (!QFileInfo(path).isFile() || !readTextLines(path, lines)) {
        message = "\n\nThe output file does not exist!";
        return std::nullopt;
    }
    return fromLines(std::move(lines), message);
}

std::optional<AnalysisResult> AnalysisResult::fromLines(QStringList lines, QString& message)
{
    AnalysisResult result;
    result.text = std::move(lines);
    try {
        if (result.text.size() < 2) {
            throw Stop{kIncomplete};
        }
        const QStringList counts = result.fields(2);
        result.kindNumber = wholeField(counts, 1);
        result.hourCount = wholeField(counts, 2);
        result.receptorCount = wholeField(counts, 3);
    } catch (const Stop& stop) {
        message = stop.message;
        return std::nullopt;
    }
    for (int i = 0; i < result.text.size(); ++i) {
        if (isStampLine(result.text[i])) {
            result.stampLines.insert(result.text[i], i + 1);
        }
    }
    return result;
}

const QString& AnalysisResult::line(int number) const
{
    if (number < 1 || number > text.size()) {
        throw Stop{kIncomplete};
    }
    return text[number - 1];
}

// Blank-separated fields, upper-cased as the program's field reader gives them.
QStringList AnalysisResult::fields(int number) const
{
    return line(number).toUpper().split(' ', Qt::SkipEmptyParts);
}

int AnalysisResult::lineOf(const QString& stamp) const
{
    return stampLines.value(stamp, 0);
}

ResultView AnalysisResult::layOut(int averagingHours) const
{
    return guarded([&] {
        ResultView view;
        const int lineCount = int(text.size());
        int periods = hourCount / std::max(averagingHours, 1);
        const int columns = receptorCount >= 2 && receptorCount <= kMostColumns ? receptorCount : 1;
        if (kindNumber == 1) {
            // A file cut short shows its complete periods.
            periods = std::max(0, std::min(periods, (lineCount - 2) / columns));
            view.grid = emptyGrid(periods + 1, columns + 1);
            view.grid[0][0] = "Time";
            if (columns == 1) {
                view.grid[0][1] = fields(3).value(0);
            }
            for (int p = 0; p < periods; ++p) {
                for (int c = 1; c <= columns; ++c) {
                    const QStringList cells = fields(p * columns + c + 2);
                    view.grid[0][c] = cells.value(0);
                    view.grid[p + 1][0] = cells.value(1);
                    view.grid[p + 1][c] = cells.value(2);
                }
            }
        } else if (kindNumber == 3) {
            // The frequencies follow the value lines the analyser writes for each complete
            // period of an averaging of 2 hours or more.
            const int offset = averagingHours < 2 ? 1 : columns * periods + 1;
            view.grid = emptyGrid(2, columns + 1);
            view.grid[0][0] = "Periods";
            for (int c = 1; c <= columns; ++c) {
                const QStringList cells = fields(c + offset + 1);
                view.grid[0][c] = cells.value(0);
                view.grid[1][c] = cells.value(1);
                view.grid[1][0] = cells.value(2);
            }
        } else if (kindNumber == 2) {
            view.periods << fields(3).value(0);
            view.grid = allReceptors(3);
            for (int p = 2; p <= periods; ++p) {
                view.periods << fields((p - 1) * (receptorCount + 1) + 3).value(0);
            }
            view.showsPeriods = true;
        }
        return view;
    });
}

StringGrid AnalysisResult::allReceptors(int stampLine) const
{
    StringGrid grid{{"Receptor", "x", "y", "Conc"}};
    grid.reserve(receptorCount + 1);
    for (int r = 1; r <= receptorCount; ++r) {
        QStringList cells = fields(stampLine + r).mid(0, 4);
        while (cells.size() < 4) {
            cells << QString();
        }
        grid << cells;
    }
    return grid;
}

int AnalysisResult::attributionLine() const
{
    const int index = int(text.indexOf("attribution array"));
    if (index < 0) {
        throw Stop{kBadFormat};
    }
    return index + 1;
}

// The source lines of one hour: its stamp line's followers up to the next stamp, at most the
// count the block names (the analyser leaves out sources it did not find).
StringGrid AnalysisResult::hourAttribution(int stampLine) const
{
    const int attribution = attributionLine();
    const auto sources = wholeNumber(fields(attribution + 1).value(0));
    const QStringList receptorsLine = fields(attribution + 2);
    if (!sources || !line(attribution + 2).startsWith("receptors")) {
        throw Stop{kBadFormat};
    }
    const int receptors = wholeNumber(receptorsLine.value(1)).value_or(0);
    StringGrid grid{QStringList{"Src_ID", "Emiss"} + receptorsLine.mid(2, receptors)};
    const int columns = receptors + 2;
    while (grid[0].size() < columns) {
        grid[0] << QString();
    }
    for (int n = stampLine + 1; n <= stampLine + *sources && n <= text.size() && !isStampLine(text[n - 1]); ++n) {
        QStringList cells = fields(n).mid(0, columns);
        while (cells.size() < columns) {
            cells << QString();
        }
        grid << cells;
    }
    return grid;
}

ResultView AnalysisResult::period(const QString& stamp) const
{
    return guarded([&] {
        ResultView view;
        if (kindNumber >= 3) {
            view.message = "\n\nIncorrect file specification.";
            return view;
        }
        if (kindNumber != 1 && kindNumber != 2) {
            return view;
        }
        const int stampLine = lineOf(stamp);
        if (stampLine == 0) {
            view.message = kBadFormat;
        } else if (kindNumber == 2) {
            view.grid = allReceptors(stampLine);
        } else {
            view.grid = hourAttribution(stampLine);
        }
        return view;
    });
}

ResultView AnalysisResult::attribution(int averagingHours) const
{
    return guarded([&] {
        ResultView view;
        if (kindNumber != 1) {
            view.message = "\n\nThis view is available only for selected receptors option.";
        } else if (hourCount > kAttributionHours) {
            view.message = "\n\nThis view is available only for up to 24 hours.";
        } else if (averagingHours == 3 || averagingHours == 8) {
            view.message = "\n\nThis view is available only for 1 and 24 hour averaging.";
        } else if (receptorCount > 0) {
            const int first = attributionLine() + 3;
            view.grid = hourAttribution(first);
            if (hourCount > 1) {
                for (int n = first; n <= text.size() && view.periods.size() < hourCount; ++n) {
                    if (isStampLine(text[n - 1])) {
                        view.periods << text[n - 1];
                    }
                }
                view.showsPeriods = true;
            }
        }
        return view;
    });
}

std::optional<QStringList> AnalysisResult::plotLines(const QString& stamp, QString& message) const
{
    if (receptorCount == 0 || kindNumber != 2) {
        message = "No points to plot";
        return std::nullopt;
    }
    if (stamp.isEmpty()) {
        message = "Select a period to plot";
        return std::nullopt;
    }
    const int stampLine = lineOf(stamp);
    if (stampLine == 0 || stampLine + receptorCount > text.size()) {
        message = "Data file is not valid";
        return std::nullopt;
    }
    QStringList lines{"*" + text[0], "*" + text[1], "*" + stamp, "*        X             Y      AVERAGE CONC",
                      "* ____________  ____________  ____________"};
    for (int n = stampLine + 1; n <= stampLine + receptorCount; ++n) {
        // After the five columns of the receptor number.
        const QString& row = text[n - 1];
        lines << Format("%14.5f%14.5f%14.5f",
                        {FieldAsNumber(row, 6, 1), FieldAsNumber(row, 6, 2), FieldAsNumber(row, 6, 3)});
    }
    return lines;
}

void sortResultRows(StringGrid& grid, int column)
{
    if (grid.size() < 3 || column < 0) {
        return;
    }
    struct Key
    {
        bool isBlank;
        double number;
        QString text;
    };
    bool isNumeric = true;
    std::vector<std::pair<Key, QStringList>> rows;
    for (qsizetype r = 1; r < grid.size(); ++r) {
        const QString cell = grid[r].value(column).trimmed();
        bool isNumber = false;
        const double number = cell.toDouble(&isNumber);
        isNumeric = isNumeric && (cell.isEmpty() || isNumber);
        rows.push_back({Key{cell.isEmpty(), number, cell}, grid[r]});
    }
    const bool isAscending = column == 0;
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        if (a.first.isBlank != b.first.isBlank) {
            return a.first.isBlank;
        }
        if (a.first.isBlank) {
            return false;
        }
        const bool isLess = isNumeric ? a.first.number < b.first.number : a.first.text < b.first.text;
        const bool isMore = isNumeric ? b.first.number < a.first.number : b.first.text < a.first.text;
        return isAscending ? isLess : isMore;
    });
    for (std::size_t r = 0; r < rows.size(); ++r) {
        grid[qsizetype(r) + 1] = rows[r].second;
    }
}

QString timeSeriesProblem(const StringGrid& grid)
{
    const QString heading = grid.isEmpty() ? QString() : grid[0].value(0);
    if (heading == "Time") {
        return {};
    }
    const QString shown = heading == "Receptor" ? "The table shows the values of all receptors, one period at a time."
        : heading == "Periods"                  ? "The table shows frequencies."
        : heading == "Src_ID" ? "The table shows a source attribution; View Selected Data shows the values again."
                              : "No result is shown: Run Submit, or View Selected Data, shows one.";
    return "Plot Time Series - 1 receptor draws one receptor's values over the analysed period: it needs "
           "the result of an analysis of Selected receptors listed by number, or of a Specified "
           "Location, calculated as Values. " + shown;
}

int seriesColumn(const StringGrid& grid, const QString& receptor)
{
    if (grid.isEmpty() || grid[0].value(0) != "Time") {
        return -1;
    }
    if (grid[0].size() == 2) {
        return 1;
    }
    for (qsizetype c = grid[0].size() - 1; c >= 1; --c) {
        if (grid[0][c] == receptor) {
            return int(c);
        }
    }
    return -1;
}

TimeSeries timeSeries(const StringGrid& grid, int column, const QString& averaging)
{
    TimeSeries series;
    if (grid.size() < 2) {
        series.problem = "No data to plot";
        return series;
    }
    series.title = averaging + " hr avg Concentrations for Receptor " + grid[0].value(column) + " For Period "
        + grid[1].value(0) + " to " + grid.last().value(0);
    for (qsizetype r = 1; r < grid.size(); ++r) {
        const QString cell = grid[r].value(column);
        bool isNumber = false;
        const double value = cell.trimmed().toDouble(&isNumber);
        if (!isNumber) {
            series.problem = "'" + cell + "' is not a valid floating point value";
            series.points.clear();
            return series;
        }
        series.points << QPointF(double(r), value);
    }
    return series;
}

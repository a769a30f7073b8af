#pragma once
// The ranked maxima of one scenario as tables: read from its Multi Run Output File (the
// AERMOD input text in front of it is skipped) and its 1-hour and 24-hour multi-run plot
// files. Values keep the report's text, upper case, as blank-separated fields.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct MaximaTable
{
    QStringList headings;
    std::vector<QStringList> rows; // one cell per heading
};

class MaximaReport
{
public:
    // The report's lines; messages receives what could not be found, in order.
    explicit MaximaReport(const QStringList& reportLines);

    const MaximaTable& sourceMaxima() const { return sources; }
    const MaximaTable& hourlyMaxima() const { return hourly; }
    const MaximaTable& dailyMaxima() const { return daily; }
    QStringList messages() const { return problems; }
    int sourceCount() const { return sourceRows; }

    // Each source's contribution ("Src_ID", "Conc") to a rank of year (1..5) of the hourly
    // or daily maxima; empty when the report holds none.
    MaximaTable contributions(bool isHourly, int year, int rank) const;

private:
    int findLine(const QString& text, int start) const;
    void readSources();
    void readRanks(bool isHourly);

    QStringList lines; // from "Sources included in this run" on
    std::array<int, 5> yearLine{-1, -1, -1, -1, -1};
    std::array<int, 5> hourlyLine{-1, -1, -1, -1, -1};
    std::array<int, 5> dailyLine{-1, -1, -1, -1, -1};
    int sourceRows = 0;
    MaximaTable sources;
    MaximaTable hourly;
    MaximaTable daily;
    QStringList problems;
};

// The receptor table of a multi-run plot file: "Rec", "x", "y", "Conc", "Date" from the
// seventh line on.
MaximaTable receptorMaxima(const QStringList& plotLines);

// A table as CSV lines: heading first, cells joined by ",", a cell holding "," quoted with
// its quotes doubled.
QStringList csvLines(const MaximaTable& table);

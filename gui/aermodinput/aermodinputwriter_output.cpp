// The output (OU) pathway of the run's input file. Every result file is named into the
// project's runs folder and carries the source group ALL.

#include "aermodinput/runinputwriter.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "projectdb/textfields.h"

namespace {

bool IsShortTermAverage(const QString& averaging)
{
    return averaging != "PERIOD" && averaging != "ANNUAL";
}

// A period's column: "PLTFL" + "NAM" for period 2 is "PLTFL2NAM".
std::string column(const char* prefix, int period, const char* suffix = "")
{
    return prefix + std::to_string(period) + suffix;
}

QString runsFile(const QString& storedName)
{
    return keywordPath("runs/" + fileNamePart(storedName));
}

// The run's own result file of a kept output line: the slots' names go on with number 4.
struct KeptFileName
{
    const char* keyword;
    const char* name;
    const char* extension;
};

const KeptFileName kKeptFileNames[] = {
    {"PLOTFILE", "plt", ".plf"}, {"MAXIFILE", "max", ".mxf"}, {"POSTFILE", "pst", ".psf"},
    {"TOXXFILE", "tox", ".txf"}, {"RANKFILE", "rnk", ".rnf"}, {"SEASONHR", "shr", ".shr"},
    {"MAXDCONT", "mdc", ".mdc"}, {"EVALFILE", "evl", ".evl"}, {"MAXDAILY", "mxd", ".mxd"},
    {"MXDYBYYR", "mdy", ".mdy"}};

constexpr int kFirstKeptFileNumber = 4;

// The result files of short-term averages that carry a value of their own, as the Output
// Specs page labels them.
struct PeriodFile
{
    const char* keyword;
    const char* prefix;
    const char* suffix;
    const char* fileLabel;
    const char* valueLabel;
};

const PeriodFile kPeriodFiles[] = {{"MAXIFILE", "MAXFL", "THR", "Maximum File", "Threshold"},
                                   {"TOXXFILE", "TOXXFL", "CUT", "Toxx File", "Cutoff (g/m3)"},
                                   {"RANKFILE", "RANKFL", "CUT", "Rank File", "Number of Values"}};

const PeriodFile* periodFileOf(const QString& keyword)
{
    const auto* found = std::find_if(std::begin(kPeriodFiles), std::end(kPeriodFiles),
                                     [&keyword](const PeriodFile& file) { return keyword == file.keyword; });
    return found == std::end(kPeriodFiles) ? nullptr : found;
}

} // namespace

bool RunInputWriter::outputPathway()
{
    lines << "OU STARTING";
    bool isWhole = true;
    for (const QString keyword : {"RECTABLE", "MAXTABLE", "PLOTFILE"}) {
        for (int period = 1; period <= 3; ++period) {
            isWhole = goesOn(periodFileLines(keyword, period)) && isWhole;
        }
    }
    QString dayTables;
    for (int period = 1; period <= 3; ++period) {
        const QString averaging = cotab.text(column("AVERTIME", period).c_str());
        if (cotab.bit(column("DAYT", period).c_str()) && IsShortTermAverage(averaging)) {
            dayTables += (period == 1 ? "" : " ") + averaging; // periods 2 and 3 bring their blank
        }
    }
    // AERMOD takes one DAYTABLE line: kept periods join it.
    for (const KeptLine& kept : keptLines) {
        if (kept.pathway == "OU" && kept.keyword == "DAYTABLE") {
            dayTables += (dayTables.isEmpty() ? "" : " ") + kept.params;
        }
    }
    if (!dayTables.isEmpty()) {
        lines << "   DAYTABLE " + dayTables;
    }
    for (const QString keyword : {"MAXIFILE", "POSTFILE", "TOXXFILE", "RANKFILE"}) {
        for (int period = 1; period <= 3; ++period) {
            isWhole = goesOn(periodFileLines(keyword, period)) && isWhole;
        }
    }
    keptOutputLines();
    const QString pollutant = cotab.text("POLLUTID");
    const bool isDailyPollutant = pollutant == "NO2" || pollutant == "SO2";
    for (const auto& [column, group, keyword, label] :
         {std::tuple{"DMXFL1", "MAXDGRP", "MAXDAILY", "Maximum Daily"},
          std::tuple{"MSHRFL1", "MAXDHRGRP", "MXDYBYYR", "Max by Season/HR"}}) {
        if (cotab.isSet(column) && isDailyPollutant) {
            lines << QString("   ") + keyword + ' ' + cotab.text(group) + ' ' + runsFile(cotab.text(column));
        } else if (cotab.isSet(column)) {
            leaveOut(QString("Output Specs, Averaging Period 1, ") + label,
                     QString("left out of the input: AERMOD writes ") + keyword + " for NO2 and SO2 alone");
        }
    }
    if (cotab.isSet("SUMMFIL")) {
        lines << "   SUMMFILE " + runsFile(cotab.text("SUMMFIL"));
    }
    const QString form = cotab.text("FILEFORM");
    lines << "   FILEFORM " + (form == "FIX" || form == "EXP" ? form : QString("FIX"));
    if (cotab.bit("NOHEADER")) {
        lines << "   NOHEADER ALL";
    }
    return isWhole;
}

// Output lines kept from an imported input file; each result file is the run's own. Their
// DAYTABLE periods joined the run's one DAYTABLE line.
void RunInputWriter::keptOutputLines()
{
    for (std::size_t i = 0; i < keptLines.size(); ++i) {
        if (keptLines[i].pathway == "OU" && keptLines[i].keyword != "DAYTABLE") {
            lines << "   " + keptLineText(context.currentRunId, keptLines, i);
        }
    }
}

QString keptOutputFile(const QString& runId, const QString& keyword, int index)
{
    const auto* file = std::find_if(std::begin(kKeptFileNames), std::end(kKeptFileNames),
                                    [&keyword](const KeptFileName& f) { return keyword == f.keyword; });
    if (file == std::end(kKeptFileNames)) {
        return {};
    }
    return "runs/" + runId.trimmed() + file->name + QString::number(kFirstKeptFileNumber + index) + file->extension;
}

QStringList keptResultFileKeywords()
{
    QStringList keywords;
    for (const KeptFileName& file : kKeptFileNames) {
        keywords << file.keyword;
    }
    return keywords;
}

bool RunInputWriter::periodFileLines(const QString& keyword, int period)
{
    const QString averaging = cotab.text(column("AVERTIME", period).c_str());
    if (IsEmptyOrNull(averaging)) {
        return true;
    }
    // Tables, ranks, threshold and rank files are of short-term averages only: AERMOD refuses
    // them for PERIOD and ANNUAL (E203, E208).
    const bool isShortTerm = IsShortTermAverage(averaging);
    const QString head = "   " + keyword + ' ' + averaging;
    const auto value = [this, period](const char* prefix, const char* suffix) {
        return cotab.text(column(prefix, period, suffix).c_str());
    };
    const auto number = [this, period](const char* prefix, const char* suffix) {
        return cotab.number(column(prefix, period, suffix).c_str());
    };
    const auto isNamed = [this, period](const char* prefix) {
        return cotab.isSet(column(prefix, period, "NAM").c_str());
    };
    const auto file = [&value](const char* prefix) { return runsFile(value(prefix, "NAM")); };
    const QString storedRank = value("PLTFL", "HVL");
    // AERMOD plots only a rank its RECTABLE lists for the period (E203).
    const QString plotRank = isShortTerm && IsEmptyOrNull(storedRank) ? QString("1ST") : storedRank;
    if (keyword == "RECTABLE") {
        QString ranks = value("RECT", "1") + ' ' + value("RECT", "2") + ' ' + value("RECT", "3");
        if (isShortTerm && isNamed("PLTFL") && !RanksCover(ranks, RankNumber(plotRank))) {
            ranks = ranks == "  " ? plotRank + "  " : ranks + ' ' + plotRank;
        }
        if (isShortTerm && ranks != "  ") {
            lines << head + ' ' + ranks;
        }
    } else if (keyword == "MAXTABLE") {
        if (isShortTerm && !cotab.isEmpty(column("MAXT", period).c_str())) {
            lines << head + ' ' + FixedNumber("%6.0f", cotab.number(column("MAXT", period).c_str()));
        }
    } else if (keyword == "PLOTFILE" && isNamed("PLTFL")) {
        lines << head + "  ALL  " + (isShortTerm ? plotRank : QString(" ")) + ' ' + file("PLTFL");
    } else if (keyword == "POSTFILE" && isNamed("PSTFL")) {
        const QString format = value("PSTFL", "FST");
        lines << head + "  ALL  " + (IsEmptyOrNull(format) ? QString("PLOT") : format) + ' ' + file("PSTFL");
    } else if (const PeriodFile* periodFile = periodFileOf(keyword); periodFile && isNamed(periodFile->prefix)) {
        const QString place = "Output Specs, Averaging Period " + QString::number(period) + ", ";
        if (!isShortTerm) {
            leaveOut(place + periodFile->fileLabel, "left out of the input: AERMOD writes " + keyword
                                                        + " of short-term averages alone");
            return true;
        }
        // The threshold or count is the line's own: an empty one is never written as 0.
        const std::string valueColumn = column(periodFile->prefix, period, periodFile->suffix);
        if (!cotab.isSet(valueColumn.c_str())) {
            return failValue(place + periodFile->valueLabel, "no value is stored, and AERMOD's " + keyword + " needs it");
        }
        if (!readsStored(valueColumn.c_str(), place + periodFile->valueLabel)) {
            return false;
        }
        const double threshold = number(periodFile->prefix, periodFile->suffix);
        if (keyword == "MAXIFILE") {
            lines << head + "  ALL  " + FixedNumber("%9.3f", threshold) + ' ' + file(periodFile->prefix);
        } else if (keyword == "TOXXFILE") {
            lines << head + SeparatedField(FixedNumber("%12.6f", threshold)) + ' ' + file(periodFile->prefix);
        } else {
            // AERMOD's RANKFILE takes no source group: the number of values follows the period.
            lines << head + ' ' + FixedNumber("%12.6f", threshold) + ' ' + file(periodFile->prefix);
        }
    }
    return true;
}

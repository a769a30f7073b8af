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

} // namespace

void RunInputWriter::outputPathway()
{
    lines << "OU STARTING";
    for (const QString keyword : {"RECTABLE", "MAXTABLE", "PLOTFILE"}) {
        for (int period = 1; period <= 3; ++period) {
            periodFileLines(keyword, period);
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
            periodFileLines(keyword, period);
        }
    }
    keptOutputLines();
    const QString pollutant = cotab.text("POLLUTID");
    const bool isDailyPollutant = pollutant == "NO2" || pollutant == "SO2";
    if (cotab.isSet("DMXFL1") && isDailyPollutant) {
        lines << "   MAXDAILY " + cotab.text("MAXDGRP") + ' ' + runsFile(cotab.text("DMXFL1"));
    }
    if (cotab.isSet("MSHRFL1") && isDailyPollutant) {
        lines << "   MXDYBYYR " + cotab.text("MAXDHRGRP") + ' ' + runsFile(cotab.text("MSHRFL1"));
    }
    if (cotab.isSet("SUMMFIL")) {
        lines << "   SUMMFILE " + runsFile(cotab.text("SUMMFIL"));
    }
    const QString form = cotab.text("FILEFORM");
    lines << "   FILEFORM " + (form == "FIX" || form == "EXP" ? form : QString("FIX"));
    if (cotab.bit("NOHEADER")) {
        lines << "   NOHEADER ALL";
    }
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

void RunInputWriter::periodFileLines(const QString& keyword, int period)
{
    const QString averaging = cotab.text(column("AVERTIME", period).c_str());
    if (IsEmptyOrNull(averaging)) {
        return;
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
    } else if (keyword == "MAXIFILE" && isShortTerm && isNamed("MAXFL")) {
        lines << head + "  ALL  " + FixedNumber("%9.3f", number("MAXFL", "THR")) + ' ' + file("MAXFL");
    } else if (keyword == "POSTFILE" && isNamed("PSTFL")) {
        const QString format = value("PSTFL", "FST");
        lines << head + "  ALL  " + (IsEmptyOrNull(format) ? QString("PLOT") : format) + ' ' + file("PSTFL");
    } else if (keyword == "TOXXFILE" && isShortTerm && isNamed("TOXXFL")) {
        lines << head + SeparatedField(FixedNumber("%12.6f", number("TOXXFL", "CUT"))) + ' ' + file("TOXXFL");
    } else if (keyword == "RANKFILE" && isShortTerm && isNamed("RANKFL")) {
        // AERMOD's RANKFILE takes no source group: the number of values follows the period.
        lines << head + ' ' + FixedNumber("%12.6f", number("RANKFL", "CUT")) + ' ' + file("RANKFL");
    }
}

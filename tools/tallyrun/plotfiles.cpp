/*
 * Turns one run's results into the text lines of a plot file and works out that file's name;
 * nothing is written to disk here. plotFileLines starts with the lines from header, which takes
 * its shared texts from analysisTitle and runIdentification, and then adds rows in receptor order.
 * It only reads the pass, so the moment of the call matters: YAV holds sums until the year is
 * closed, and an annual plot needs the averages that follow.
 */
#include "plotfiles.h"

#include "fixedformat.h"

namespace tallyrun {
namespace {

constexpr std::size_t kNameWidth = 80;

const char* const kColumns =
    "*        X             Y              CONC    ZELEV    ZHILL    ZFLAG    AVE     GRP       "
    "RANK     NET ID   DATE(CONC)";
const char* const kUnderline =
    "* ____________  ____________  ____________   ______   ______   ______  ______  ________  "
    "________  ________  ___________";

std::vector<std::string> header(const PassContext& pass, const RunDefinition& run, PlotKind kind,
                                const std::string& runDate)
{
    std::vector<std::string> lines = {"* " + analysisTitle(pass, runDate),
                                      "* " + trimRight(pass.header.IDENTIFIER),
                                      "* run  mrun scen substance", "* " + runIdentification(run)};
    // The 1-hour and 24-hour headings share their texts and differ by one blank, which trails the
    // column line in the first and leads both lines in the second.
    switch (kind) {
    case PlotKind::OneHour:
        lines.push_back(std::string(kColumns) + " ");
        lines.push_back(kUnderline);
        break;
    case PlotKind::TwentyFourHour:
        lines.push_back(std::string(" ") + kColumns);
        lines.push_back(std::string(" ") + kUnderline);
        break;
    case PlotKind::Annual:
        lines.push_back(FixedLine()
                            .text("* ")
                            .blanks(1)
                            .textField(" X", 12)
                            .blanks(1)
                            .textField("Y", 12)
                            .blanks(1)
                            .textField("CONC", 12)
                            .blanks(4)
                            .textField("Z", 10)
                            .text("  AVRG")
                            .str());
        // The widths repeat those of the heading above (3, 12, 1, 12, 1, 12, 4, 10, 2, 4), so a
        // column changed in one must be changed in the other.
        lines.push_back("*  " + std::string(12, '_') + " " + std::string(12, '_') + " "
                        + std::string(12, '_') + "    " + std::string(10, '_') + "  "
                        + std::string(4, '_'));
        break;
    }
    return lines;
}

} // namespace

std::string analysisTitle(const PassContext& pass, const std::string& runDate)
{
    return "Brevolan V3 multi-run analysis of " + trimRight(pass.control.INPFIL) + "  " + runDate;
}

std::string runIdentification(const RunDefinition& run)
{
    return FixedLine()
        .integerField(run.RUNID, 5)
        .integerField(run.MRUNID, 5)
        .blanks(2)
        .textField(run.SCENARIO, 5)
        .blanks(2)
        .textField(run.SUBSTANCE, 40)
        .str();
}

std::string plotFileName(const std::string& OUTFIL, PlotKind kind, int y)
{
    const std::string report = trimRight(OUTFIL);
    // The last four characters are dropped whatever they are: "out.lst" gives "out" and so
    // "out_1.plf" for the 1-hour plot. A path of four characters or fewer leaves an empty base,
    // and the name is the suffix alone.
    const std::string base = report.size() > 4 ? report.substr(0, report.size() - 4) : "";
    // Only the annual name carries y, which gives each year its own file; the other two kinds
    // replace this suffix.
    std::string suffix = "_yr_" + std::to_string(y) + ".plf";
    if (kind == PlotKind::OneHour) {
        suffix = "_1.plf";
    } else if (kind == PlotKind::TwentyFourHour) {
        suffix = "_2.plf";
    }
    return (base + suffix).substr(0, kNameWidth);
}

std::vector<std::string> plotFileLines(const PassContext& pass, int n, PlotKind kind,
                                       const std::string& runDate)
{
    const RunStatistics& run = pass.statistics.run(n);
    std::vector<std::string> lines = header(pass, pass.runs[n], kind, runDate);
    const Receptors& receptors = pass.receptors;
    for (std::size_t r = 0; r < receptors.X.size(); ++r) {
        // The run's arrays and the receptor coordinates share the index r, so the chosen array
        // must be at least as long as receptors.X.
        const double value = kind == PlotKind::OneHour ? run.MAXREC[r]
            : kind == PlotKind::TwentyFourHour         ? run.MAXDAY[r]
                                                       : run.YAV[r];
        // Written as a negated test so that a NaN is skipped too; value <= 0 would let it through.
        if (!(value > 0)) {
            continue;
        }
        FixedLine row;
        row.blanks(1)
            .fixedField(receptors.X[r], 13, 1)
            .blanks(1)
            .fixedField(receptors.Y[r], 13, 1)
            .blanks(1)
            .fixedField(value, 13, 5)
            .blanks(2);
        switch (kind) {
        case PlotKind::OneHour:
            row.fixedField(receptors.Z[r], 12, 1).text("  1-HR  ").integerField(run.MAXRECT[r], 10);
            break;
        case PlotKind::TwentyFourHour:
            row.fixedField(receptors.Z[r], 12, 1).text("  24-HR  ").integerField(run.MAXDAYT[r], 10);
            break;
        case PlotKind::Annual:
            row.fixedField(receptors.Z[r], 12, 5).text("  Annual");
            break;
        }
        lines.push_back(row.str());
    }
    return lines;
}

} // namespace tallyrun

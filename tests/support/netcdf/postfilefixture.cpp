/*
 * Writes POSTFILEs, period plot files and message lines in AERMOD's layouts. PostfileWriter opens
 * its file on construction, writes the text header there if one is due, then appends one hour per
 * writeHour call, in call order, and closes the file on destruction. Its text form shares
 * writeHeader and writeLine with writePeriodPlotFile, so both kinds keep the same columns; the
 * binary form builds its records itself. fixtureReceptors and postfileDates supply receptors and
 * dates to feed them.
 */
#include "postfilefixture.h"

#include "dateroutines.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// The header of a PLOT POSTFILE or a plot file, as AERMOD 24142 writes it.
void writeHeader(std::FILE* file, const std::string& what, std::size_t receptors, const char* dateTitle)
{
    std::fprintf(file, "* AERMOD (24142 ): %-68s     12/15/26\n", "Brevolan fixture");
    std::fprintf(file, "* AERMET ( 21112): %-68s     06:35:07\n", "");
    std::fprintf(file, "* MODELING OPTIONS USED:   RegDFAULT  CONC  ELEV  RURAL\n");
    std::fprintf(file, "*         %s\n", what.c_str());
    std::fprintf(file, "*         FOR A TOTAL OF %5zu RECEPTORS.\n", receptors);
    std::fprintf(file, "*         FORMAT: (3(1X,F13.5),3(1X,F8.2),2X,A6,2X,A8,2X,I8.8,2X,A8)\n");
    std::fprintf(file, "*        X             Y      AVERAGE CONC    ZELEV    ZHILL    ZFLAG    AVE"
                       "     GRP      %s   NET ID\n", dateTitle);
    std::fprintf(file, "* ____________  ____________  ____________   ______   ______   ______  ______"
                       "  ________  ________  ________\n");
}

// The elevation fills both the ZELEV and ZHILL columns, and ZFLAG is 0. The date column has eight
// digits with leading zeros, so a period of 48 hours appears as 00000048.
void writeLine(std::FILE* file, const FixtureReceptor& receptor, double value, const char* average,
               const std::string& group, int date)
{
    std::fprintf(file, " %13.5f %13.5f %13.5f %8.2f %8.2f %8.2f  %6s  %-8s  %08d  %-8s\n", receptor.x,
                 receptor.y, value, receptor.elevation, receptor.elevation, 0.0, average,
                 group.c_str(), date, receptor.network.c_str());
}

} // namespace

PostfileWriter::PostfileWriter(const std::filesystem::path& path, Form form, std::string group,
                               std::vector<FixtureReceptor> receptors, bool hasHeader)
    : file(std::fopen(path.c_str(), "wb")), form(form), group(std::move(group)),
      receptors(std::move(receptors))
{
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    // The group and receptors parameters have been moved from, so the body reads the members
    // through this. Eight blanks are appended before the cut, which gives a group field of eight
    // characters whatever the name's length.
    if (form == Form::Plot && hasHeader) {
        writeHeader(file, "POST/PLOT FILE OF CONCURRENT  1-HR VALUES FOR SOURCE GROUP: "
                              + (this->group + "        ").substr(0, 8),
                    this->receptors.size(), "  DATE  ");
    }
}

PostfileWriter::~PostfileWriter()
{
    std::fclose(file);
}

void PostfileWriter::writeHour(int date, std::span<const double> values)
{
    // Takes one value per receptor, so values must hold at least as many as receptors.
    if (form == Form::Plot) {
        for (std::size_t r = 0; r < receptors.size(); ++r) {
            writeLine(file, receptors[r], values[r], "1-HR", group, date);
        }
        return;
    }
    // Fortran's sequential unformatted layout puts the payload's byte count before and after it: 4
    // for the date, 4 for the period, 8 for the group and 8 per value, so three values give 40.
    // The two counts do not include themselves.
    const std::int32_t length = std::int32_t(16 + 8 * values.size());
    const std::int32_t average = 1;
    char id[8];
    // A short group is padded with blanks, not zero bytes, and a long one is cut at eight.
    std::memset(id, ' ', sizeof id);
    std::memcpy(id, group.data(), std::min(group.size(), sizeof id));
    std::fwrite(&length, 4, 1, file);
    std::fwrite(&date, 4, 1, file);
    std::fwrite(&average, 4, 1, file);
    std::fwrite(id, 1, sizeof id, file);
    std::fwrite(values.data(), 8, values.size(), file);
    std::fwrite(&length, 4, 1, file);
}

void writePeriodPlotFile(const std::filesystem::path& path, const std::string& group,
                         const std::vector<FixtureReceptor>& receptors, int hours)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    writeHeader(file, "PLOT FILE OF PERIOD VALUES AVERAGED ACROSS   0 YEARS FOR SOURCE GROUP: "
                          + (group + "        ").substr(0, 8),
                receptors.size(), "NUM HRS ");
    for (const FixtureReceptor& receptor : receptors) {
        writeLine(file, receptor, 0.5, "PERIOD", group, hours);
    }
    std::fclose(file);
}

std::vector<FixtureReceptor> fixtureReceptors(std::size_t count)
{
    std::vector<FixtureReceptor> receptors;
    const std::size_t columns = 10;
    for (std::size_t r = 0; r < count; ++r) {
        // Receptor 23 falls in column 3, row 2: x 500300, y 4100200, elevation 230.
        receptors.push_back({500000.0 + 100.0 * double(r % columns),
                             4100000.0 + 100.0 * double(r / columns), 10.0 * double(r), "GRID1"});
    }
    return receptors;
}

std::vector<int> postfileDates(int first, std::size_t hours)
{
    std::vector<int> dates;
    int stamp = 2000000000 + first; // the fixture's dates lie in this century
    for (std::size_t h = 0; h < hours; ++h) {
        // Drops the century again, so 2024010124 is returned as 24010124.
        dates.push_back(stamp % 100000000);
        stamp = DATEADD(stamp, 1);
    }
    return dates;
}

std::string aermodMessageLine(const std::string& pathway, char type, const std::string& code,
                              int line, const std::string& module, const std::string& text,
                              const std::string& parameter)
{
    // The precisions cut the texts to their fields, so a line has 93 characters, or a few more
    // when the line number needs over eight.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%-2.2s %c%-3.3s%8d %12.12s: %-50.50s %12.12s",
                  pathway.c_str(), type, code.c_str(), line, module.c_str(), text.c_str(),
                  parameter.c_str());
    return buffer;
}

std::string skippedHourMessage(bool isCalm, int stamp)
{
    return isCalm ? aermodMessageLine("MX", 'I', "440", 0, "CHKCLM",
                                      "Calm Hour Identified in Meteorology Data File at", std::to_string(stamp))
                  : aermodMessageLine("MX", 'I', "460", 0, "METQA",
                                      "Missing Hour Identified in Meteor. Data File at", std::to_string(stamp));
}

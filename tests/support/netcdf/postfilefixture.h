#pragma once
// POSTFILEs and plot files as the public AERMOD writes them (its output.f and calc2.f
// formats), for the converter's tests, the AERMOD stand-in and the benchmark. Values are
// written hour by hour, so a year of many receptors never has to be in memory.

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct FixtureReceptor {
    double x = 0.0;
    double y = 0.0;
    double elevation = 0.0;
    std::string network = "GRID1"; // blank for a discrete receptor
};

// One POSTFILE of a source group, averaging period 1, written hour by hour.
class PostfileWriter {
public:
    enum class Form { Unformatted, Plot };

    // receptors are needed by the PLOT form only; its header lines are left out with
    // hasHeader false (AERMOD's NOHEADER).
    PostfileWriter(const std::filesystem::path& path, Form form, std::string group,
                   std::vector<FixtureReceptor> receptors = {}, bool hasHeader = true);
    ~PostfileWriter();
    PostfileWriter(const PostfileWriter&) = delete;
    PostfileWriter& operator=(const PostfileWriter&) = delete;

    // One hour: its date YYMMDDHH and, for each output type in turn, a value per receptor.
    void writeHour(int date, std::span<const double> values);

private:
    std::FILE* file = nullptr;
    Form form;
    std::string group;
    std::vector<FixtureReceptor> receptors;
};

// A plot file of period values (PLOTFILE PERIOD): the receptors with their averages.
void writePeriodPlotFile(const std::filesystem::path& path, const std::string& group,
                         const std::vector<FixtureReceptor>& receptors, int hours);

// A grid of receptors 100 m apart, columns x then rows y, elevation 10 r.
std::vector<FixtureReceptor> fixtureReceptors(std::size_t count);

// hours AERMOD dates YYMMDDHH one hour apart, from the first.
std::vector<int> postfileDates(int first, std::size_t hours);

// A line of AERMOD's message file (ERRORFIL) in its layout: pathway, type and code, input
// line, module, the code's text (50 columns) and the parameter, as in
// "MX I440       0       CHKCLM: Calm Hour Identified in Meteorology Data File at     2024010105"
// (Fortran right-aligns the module and the parameter in their fields).
std::string aermodMessageLine(const std::string& pathway, char type, const std::string& code,
                              int line, const std::string& module, const std::string& text,
                              const std::string& parameter);
// The message file's line of a calm hour (I440) or an hour of missing meteorology (I460) at
// the stamp YYYYMMDDHH.
std::string skippedHourMessage(bool isCalm, int stamp);

#pragma once
// AERMOD's POSTFILEs and plot files, as the public program writes them.
//
// A POSTFILE holds one source group's value at every receptor for every hour (averaging
// period 1). Unformatted, each hour is one sequential record, which gfortran frames with its
// length as a 4-byte integer before and after: the date YYMMDDHH and the averaging period
// (4-byte integers), the 8-character group id, then 8-byte reals, receptor by receptor for
// each output type in turn (CONC first when the run has it). In PLOT form each hour is one
// line a receptor: x, y, a value per output type, elevation, hill height, flagpole height,
// the averaging period, the group, the date and the network id (blank for a discrete
// receptor), after header lines that begin with '*'. A plot file of period values has the
// same lines with the hour count in place of the date; it gives the receptors' coordinates,
// which the unformatted POSTFILE lacks. Both take the machine's byte order (little-endian).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct PlotReceptor {
    double x = 0.0;
    double y = 0.0;
    double elevation = 0.0;
};

struct ReceptorList {
    std::vector<PlotReceptor> receptors;
    std::string problem; // why the file cannot be used; empty when it can
};

// The receptors of a plot file in the order AERMOD numbers them.
ReceptorList readPlotReceptors(const std::filesystem::path& path);

enum class PostfileForm { Unformatted, Plot };

// Reads a POSTFILE hour by hour, from its start.
class PostfileReader {
public:
    // receptors: the run's receptors in AERMOD's order, as its plot file gives them. A record
    // of the unformatted form holds a value for each of them for each output type; the first
    // type's are the ones read. A PLOT line names its receptor as the plot file prints it. A
    // file of other receptors (another count, order or place) cannot be read: its values would
    // land on the wrong receptors.
    PostfileReader(const std::filesystem::path& path, std::vector<PlotReceptor> receptors);
    ~PostfileReader();
    PostfileReader(const PostfileReader&) = delete;
    PostfileReader& operator=(const PostfileReader&) = delete;

    // Why the file cannot be read further; empty while it can.
    const std::string& problem() const { return failure; }
    PostfileForm form() const { return layout; }
    // The hours the file holds by its size: the unformatted form only; 0 for PLOT.
    std::size_t hourCount() const;
    // The values of its first hour: receptors times output types (unformatted), or the lines
    // that carry its first date (PLOT). 0 for a file without an hour.
    std::size_t valuesPerHour() const { return firstHourValues; }

    // Where the values of the hours read go: as floats, h * stride words from the first
    // for the h-th hour, each multiplied by scale, in the machine's byte order or in the
    // big-endian order of a classic netCDF file.
    struct Output {
        std::uint32_t* first = nullptr;
        std::size_t stride = 0;
        double scale = 1.0;
        bool isBigEndian = false;
    };

    // Reads up to `hours` further hours: appends each hour's date as AERMOD wrote it
    // (YYMMDDHH) to dates and puts its values as the output says. Returns the hours read,
    // fewer than asked at the end of the file, at a damaged hour, at a line of another
    // receptor or at a value that is no float once scaled (problem() then says where).
    std::size_t read(std::size_t hours, std::vector<int>& dates, const Output& output);

private:
    std::size_t readUnformatted(std::size_t hours, std::vector<int>& dates, const Output& output);
    std::size_t readPlot(std::size_t hours, std::vector<int>& dates, const Output& output);
    void fail(const std::string& why);
    bool readPlotLine(std::string& line);
    bool isAtReceptor(double x, double y, std::size_t receptor);
    void checkFirstPlotHour();

    std::size_t receptorCount;
    std::vector<PlotReceptor> plotReceptors; // the PLOT form's only
    std::FILE* file = nullptr;
    PostfileForm layout = PostfileForm::Unformatted;
    std::uintmax_t fileBytes = 0;
    std::size_t recordBytes = 0;   // an unformatted record without its two length fields
    std::size_t hoursRead = 0;
    std::size_t linesRead = 0; // of the PLOT form
    std::size_t firstHourValues = 0;
    std::string failure;
};

// A date YYMMDDHH as the hour stamp YYYYMMDDHH: the century that puts the year within 50
// years of referenceYear (the first year of the run); 0 for a number of more than eight
// digits or below 0.
int widenPostfileDate(int date, int referenceYear);

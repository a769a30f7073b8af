#pragma once
// Checked access to netCDF result files: every status goes through CHECK_ERR, which writes the
// library's text to the program's log and turns a failure into -1.
//
// netCDF-C counts dimension and variable ids from 0, so 0 is a real id: "no variable" is an
// empty std::optional<int>, never 0.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RunLog;

// An open netCDF file; closed when it goes out of scope, on every path.
class NcFile {
public:
    NcFile() = default;
    explicit NcFile(int ncid) : id(ncid) {}
    ~NcFile();
    NcFile(NcFile&& other) noexcept;
    NcFile& operator=(NcFile&& other) noexcept;
    NcFile(const NcFile&) = delete;
    NcFile& operator=(const NcFile&) = delete;

    int ncid() const { return id; }
    bool isOpen() const { return id >= 0; }
    // The library's status of the close; 0 when the file was not open.
    int close();

private:
    int id = -1;
};

// How PROCNC_OPEN opens a file: for writing, or read-only plain or in the library's shared
// mode (Tallyrun's processes read one file side by side).
enum class NcOpen { Write, Read, ReadShared };

// 0 stays 0; any other status writes " " + the library's text (80 columns) to the log and
// gives -1.
int CHECK_ERR(int status, RunLog& log);
// Opens the file named by the path (trailing blanks are not part of the name). A failure is
// logged through CHECK_ERR and gives a file that is not open; so is a classic file whose
// header is damaged or claims more than the file holds, with a line saying so.
NcFile PROCNC_OPEN(std::string_view path, NcOpen mode, RunLog& log);
// Closes the file through CHECK_ERR; the file is not open afterwards. Returns 0 or -1.
int PROCNC_CLOSE(NcFile& file, RunLog& log);

// Reads a text attribute into value, cut or blank-padded to width characters, with NUL
// characters turned into blanks. Returns the library's status (NC_ENOTVAR for an empty
// variable id); on a failure value is left as it was.
int getTextAttribute(int ncid, std::optional<int> varid, const char* name, std::size_t width,
                     std::string& value);

// The lengths of a result file's dimensions "time", "rec" and "src"; 0 for one it lacks.
struct ResultDimensions {
    std::size_t TIMELEN = 0;
    std::size_t NREC = 0;
    std::size_t NSRC = 0;
};
// Looks the three dimensions up by name: a damaged file may hold names longer than any
// buffer. False after CHECK_ERR when an inquiry fails for another reason than a missing name.
bool readResultDimensions(int ncid, ResultDimensions& dimensions, RunLog& log);

// The variables the programs read, looked up by name; none for a variable the file lacks.
struct ResultVariableIds {
    std::optional<int> x, y, z, val, time, timevar;
    std::vector<std::optional<int>> sources; // "src1", "src2", ... by source slot
};
// False after CHECK_ERR when an inquiry fails for another reason than a missing variable.
bool findResultVariables(int ncid, std::size_t sourceSlots, ResultVariableIds& ids,
                         RunLog& log);
// What is wrong with the variables found, for a log line; empty when each has its type and
// its dimensions in order: "x", "y" and "z" real over "rec", "val" real over "time", "src"
// and "rec", "timevar" integer over "time" (reads with a start and count per dimension
// would run past their arrays on another shape), and "val" and "timevar" are there.
std::string resultVariablesProblem(int ncid, const ResultVariableIds& ids);

// The line "<count> <noun> in data file", or "No <noun> in data file" and false for 0.
bool logDataCount(std::size_t count, std::string_view noun, RunLog& log);

// Reads values.size() values of a one-dimensional variable from its start; nothing for no
// values. A missing variable (NC_ENOTVAR) or a failed read goes through CHECK_ERR, whose
// result this is; the values are then as the library left them.
int readWholeVariable(int ncid, std::optional<int> varid, std::vector<float>& values,
                      RunLog& log);
int readWholeVariable(int ncid, std::optional<int> varid, std::vector<std::int32_t>& values,
                      RunLog& log);

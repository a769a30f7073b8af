#pragma once
// The Multi Run Output File of each run (its report) and the multi-run plot files beside
// it, written as each year and each pass of the run ends. The main program's scenario
// views read them by line offsets, so their layouts are kept to the column.

#include "passcontext.h"
#include "replacefile.h"

#include <string>

namespace tallyrun {

class MultiRunReport : public PassObserver
{
public:
    // runDate: "dd-Mon-yy" and three blanks, for the run headers and plot files.
    MultiRunReport(const std::filesystem::path& workDir, std::string runDate);

    bool yearEnd(const PassContext& pass, int y) override;
    bool passEnd(const PassContext& pass) override;
    // Replaces the reports and plot files of earlier runs only now: a run stopped part-way
    // leaves them whole.
    bool finish(RunLog& log) override;

private:
    bool writeFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                   bool isAppended, RunLog& log);

    std::filesystem::path workDir;
    std::string runDate;
    StagedFiles written;
};

// Today's local date in the report's form, "14-Dec-26" and three blanks.
std::string localRunDate();

} // namespace tallyrun

#pragma once
// A run of the public AERMOD as Postcast finds it: a plot file of its receptors and one
// POSTFILE a source, holding emission times a value per gram a second that tells source,
// hour and receptor apart.

#include "conversion.h"
#include "postfilefixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct FixtureRun {
    std::vector<std::string> ids{"STK1", "STK2", "AR1"};
    std::vector<double> emissions{2.0, 0.5, 4.0};
    std::size_t receptors = 4;
    int firstDate = 24123101; // YYMMDDHH
    std::size_t hours = 30;
    double offset = 0.0;      // added to every value per gram a second
    PostfileWriter::Form form = PostfileWriter::Form::Unformatted;
    std::string prefix;       // of the file names, so two runs can share a folder
    // Hours (from 0) AERMOD's message file lists as calm or missing; with neither the run
    // names no message file.
    std::vector<std::size_t> calmHours, missingHours;
};

// The value per gram a second of source s at the hour and receptor, counted from 0.
inline double unitValue(const FixtureRun& run, std::size_t source, std::size_t hour,
                        std::size_t receptor)
{
    return run.offset + 0.5 * double(source + 1) + 0.01 * double(hour) + 0.001 * double(receptor);
}

// Writes the run's files into the folder; the conversion names them and a new result file
// folder/base.nc1.
inline Conversion writeFixtureRun(const std::filesystem::path& folder, const FixtureRun& run)
{
    Conversion conversion;
    conversion.resultFile = folder / "base.nc1";
    conversion.firstYear = 2000 + run.firstDate / 1000000;
    conversion.receptorFile = folder / (run.prefix + "receptors.plt");
    conversion.title = "Fixture run";
    conversion.valUnits = "MICROGRAMS/M**3";
    const std::vector<FixtureReceptor> receptors = fixtureReceptors(run.receptors);
    writePeriodPlotFile(conversion.receptorFile, "P0000001", receptors, int(run.hours));
    const std::vector<int> dates = postfileDates(run.firstDate, run.hours);
    for (std::size_t s = 0; s < run.ids.size(); ++s) {
        const auto path = folder / (run.prefix + run.ids[s] + ".pst");
        PostfileWriter writer(path, run.form, "P000000" + std::to_string(s + 1), receptors);
        std::vector<double> values(run.receptors);
        for (std::size_t h = 0; h < run.hours; ++h) {
            for (std::size_t r = 0; r < run.receptors; ++r) {
                values[r] = run.emissions[s] * unitValue(run, s, h, r);
            }
            writer.writeHour(dates[h], values);
        }
        conversion.sources.push_back({run.ids[s], run.emissions[s], path});
    }
    if (!run.calmHours.empty() || !run.missingHours.empty()) {
        conversion.messageFile = folder / (run.prefix + "aermod.msg");
        std::ofstream messages(conversion.messageFile);
        for (const auto& [hours, isCalm] : {std::pair{&run.calmHours, true}, std::pair{&run.missingHours, false}}) {
            for (const std::size_t h : *hours) {
                messages << skippedHourMessage(isCalm, 2000000000 + dates[h]) << '\n';
            }
        }
    }
    return conversion;
}

// A POSTFILE of the public AERMOD in either form, and a plot file of its receptors, read as
// Postcast reads them: the file is written where the reader finds it, as AERMOD leaves it.

#include "postfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_postfile_" + std::to_string(::getpid()));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // Also the file's own receptors, so a PLOT POSTFILE of one hour reads past its first line.
    const std::vector<PlotReceptor> own = readPlotReceptors(path).receptors;
    for (const std::vector<PlotReceptor>& receptors :
         {std::vector<PlotReceptor>(1), std::vector<PlotReceptor>(3), own}) {
        // A few blocks of five hours, in both byte orders.
        PostfileReader reader(path, receptors);
        std::vector<int> dates;
        std::vector<std::uint32_t> values(5 * receptors.size());
        for (int block = 0; block < 4; ++block) {
            dates.clear();
            if (reader.read(5, dates, {values.data(), receptors.size(), 2.0, block % 2 == 1}) < 5) {
                break;
            }
        }
    }
    return 0;
}

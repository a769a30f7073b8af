// The analysis specification anltmp.cnt: a read error is an orderly end.

#include "analysisspec.h"
#include "runlog.h"
#include "runstop.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RunLog log("/dev/null");
    static const bool isOpen = log.open();
    (void)isOpen;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        sievekit::readAnalysisSpec(in, log);
    } catch (const sievekit::ReadError&) {
    }
    return 0;
}

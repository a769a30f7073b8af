// procnc.cnt and the run list it names, read from the same bytes.

#include "controlfile.h"
#include "runlist.h"
#include "runlog.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static RunLog log("/dev/null");
    static const bool isOpen = log.open();
    (void)isOpen;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream control(text);
    std::string problem;
    tallyrun::readControlFile(control, &problem);
    std::istringstream runList(text);
    tallyrun::readRunList(runList, 3, 10, log);
    return 0;
}

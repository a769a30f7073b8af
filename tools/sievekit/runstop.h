// How a run ends early. Thrown inside the program's units and turned into the exit code by
// run(); nothing leaves run() as an exception.
#pragma once

#include "runlog.h"
#include "sievekit.h"

#include <stdexcept>

namespace sievekit {

// An input file that cannot be read as its layout requires.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A foreseen stop; its reason, if any, is already in the log.
struct RunStop {
    int exitCode = kStoppedExit;
};

// Input the analysis refuses rather than give a wrong result: the line goes to the log and
// the run ends as a foreseen stop, without an output file.
struct Refusal {
    LogRecord record;
};

}  // namespace sievekit

#pragma once
// A full disk for a test, without root: the work runs in a child process whose files may not
// grow past a limit (RLIMIT_FSIZE), where a write past it fails with EFBIG as on a full disk.

#include <cstdint>
#include <functional>

// Runs work in a forked child with the limit and returns its result, the child's exit code
// (0-255); -1 when the child ended by a signal or could not be started.
int runWithFileSizeLimit(std::uint64_t limitBytes, const std::function<int()>& work);

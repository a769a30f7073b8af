#pragma once
// The public EPA programs for tests without Qt, found as publicprograms.h finds them: the
// folder named by BREVOLAN_EPA_BIN, else the build's default; a missing program skips the
// test with a one-line reason, or fails it when BREVOLAN_REQUIRE_PUBLIC is 1 (make accept).

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

std::filesystem::path publicProgramFolder();
// The program's path, or empty when the folder lacks it.
std::filesystem::path publicProgramFile(const std::string& name);
bool isPublicProgramNeeded();
std::string missingPublicProgramReason(const std::string& name);

// Runs the program with the arguments in the folder, its standard output and error into
// files there; its exit code, -1 when it did not exit normally.
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder);

#define SKIP_WITHOUT_PUBLIC_PROGRAM_FILE(name)                                             \
    do {                                                                                   \
        if (publicProgramFile(name).empty()) {                                             \
            if (isPublicProgramNeeded()) {                                                 \
                FAIL() << missingPublicProgramReason(name);                                \
            }                                                                              \
            GTEST_SKIP() << missingPublicProgramReason(name);                              \
        }                                                                                  \
    } while (false)

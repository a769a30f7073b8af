#pragma once
// Writes a whole file to a unique temporary file beside it and renames it into place, so
// a reader, or another program writing the same file, never sees it half-written.

#include "textout.h"

#include <filesystem>
#include <string>
#include <vector>

// False when the file could not be written whole; the old file then stays as it was.
bool replaceFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                 LineEnd lineEnd);

// Files written in pieces and put in place only when the whole work is done: each target
// is written to a temporary file beside it and renamed over it by commit(), so a run that
// stops part-way leaves every earlier file as it was. Uncommitted temporaries are removed.
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes the lines to the target's temporary file, after what it holds when appended.
    // False when they could not be written.
    bool write(const std::filesystem::path& target, const std::vector<std::string>& lines,
               LineEnd lineEnd, bool isAppended);
    // Renames every temporary over its target, in the order first written. False, with the
    // failed target in failedTarget, when one could not be renamed.
    bool commit();
    const std::filesystem::path& failedTarget() const { return failed; }

private:
    struct Staged {
        std::filesystem::path target;
        std::filesystem::path temporary;
    };
    std::vector<Staged> files;
    std::filesystem::path failed;
};

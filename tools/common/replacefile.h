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

// A file written under a temporary of a fixed name beside its target, by any writer, and
// renamed over the target by commit(), so the target is replaced whole or not at all. A
// temporary that a writer killed on its way left behind is removed here, by the next writer
// of the target; an uncommitted temporary is removed.
class ReplacementFile {
public:
    ReplacementFile(std::filesystem::path target, std::filesystem::path fixedTemporary);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Empty when no temporary could be made beside the target.
    const std::filesystem::path& temporary() const { return temporaryPath; }
    // False, with the system's error, when the rename failed; the temporary is then removed.
    bool commit(std::error_code& error);

private:
    std::filesystem::path target;
    std::filesystem::path temporaryPath;
};

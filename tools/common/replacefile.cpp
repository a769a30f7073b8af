/*
 * Puts new content in place by filling a temporary beside the target and renaming it over the
 * target. The one-shot function does all of this in a single call, while the staging class keeps a
 * list of target and temporary pairs that grows with writes and shrinks as commit() renames them.
 * The fixed-name class leaves the writing to its caller. Both destructors delete what was not
 * renamed.
 */
#include "replacefile.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new empty file beside the target whose name no other writer can be given.
std::filesystem::path uniqueTemporary(const std::filesystem::path& path)
{
    std::string name = path.string() + ".XXXXXX";
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        return {};
    }
    // mkstemp creates the file for its owner alone, and the rename would carry that mode over to
    // the target.
    fchmod(descriptor, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    close(descriptor);
    return name;
}

} // namespace

bool replaceFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                 LineEnd lineEnd)
{
    const std::filesystem::path temporary = uniqueTemporary(path);
    if (temporary.empty()) {
        return false;
    }
    TextOut out;
    bool isWritten = out.open(temporary, lineEnd);
    for (const std::string& line : lines) {
        out.line(line);
    }
    // close() stands first so that it runs even when open() failed.
    isWritten = out.close() && isWritten;
    std::error_code error;
    if (isWritten) {
        std::filesystem::rename(temporary, path, error);
    }
    if (!isWritten || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

StagedFiles::~StagedFiles()
{
    for (const Staged& file : files) {
        std::error_code error;
        std::filesystem::remove(file.temporary, error);
    }
}

bool StagedFiles::write(const std::filesystem::path& target, const std::vector<std::string>& lines,
                        LineEnd lineEnd, bool isAppended)
{
    auto staged = std::find_if(files.begin(), files.end(),
                               [&](const Staged& file) { return file.target == target; });
    if (staged == files.end()) {
        const std::filesystem::path temporary = uniqueTemporary(target);
        if (temporary.empty()) {
            return false;
        }
        // Listed before anything is written, so the destructor removes the temporary even if the
        // write fails.
        staged = files.insert(files.end(), {target, temporary});
    }
    TextOut out;
    bool isWritten = out.open(staged->temporary, lineEnd,
                              isAppended ? TextOut::Mode::Append : TextOut::Mode::Replace);
    for (const std::string& line : lines) {
        out.line(line);
    }
    return out.close() && isWritten;
}

bool StagedFiles::commit()
{
    // A renamed entry leaves the list at once. After a failure the earlier targets stay replaced,
    // and the failed entry and those behind it remain for the destructor.
    for (auto file = files.begin(); file != files.end(); file = files.erase(file)) {
        std::error_code error;
        std::filesystem::rename(file->temporary, file->target, error);
        if (error) {
            failed = file->target;
            return false;
        }
    }
    return true;
}

ReplacementFile::ReplacementFile(std::filesystem::path target, std::filesystem::path fixedTemporary)
    : target(std::move(target)), temporaryPath(std::move(fixedTemporary))
{
    std::error_code error;
    // Removing a file that does not exist is no error, so only a leftover that cannot be deleted
    // empties the path.
    std::filesystem::remove(temporaryPath, error);
    if (error) {
        temporaryPath.clear();
    }
}

ReplacementFile::~ReplacementFile()
{
    if (!temporaryPath.empty()) {
        std::error_code error;
        std::filesystem::remove(temporaryPath, error);
    }
}

bool ReplacementFile::commit(std::error_code& error)
{
    std::filesystem::rename(temporaryPath, target, error);
    if (!error) {
        // The name is fixed, so the destructor could otherwise delete a later writer's temporary.
        temporaryPath.clear();
    }
    return !error;
}

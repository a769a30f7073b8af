/*
 * Locates the public programs through environment variables and runs them as child processes.
 * publicProgramFolder picks the folder, publicProgramFile checks the program in it, and runProgram
 * takes such a path and returns the exit code. Unset and empty variables count the same
 * throughout.
 */
#include "publicprogramfile.h"

#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

std::filesystem::path publicProgramFolder()
{
    const std::string named = environment("BREVOLAN_EPA_BIN");
    return named.empty() ? environment("BREVOLAN_EPA_BIN_DEFAULT") : named;
}

std::filesystem::path publicProgramFile(const std::string& name)
{
    const std::filesystem::path folder = publicProgramFolder();
    if (folder.empty()) {
        return {};
    }
    const std::filesystem::path program = folder / name;
    std::error_code error;
    const bool isProgram = std::filesystem::is_regular_file(program, error)
        && ::access(program.c_str(), X_OK) == 0;
    // Absolute because runProgram changes the working directory before execv, where a relative
    // path would no longer lead to the program.
    return isProgram ? std::filesystem::absolute(program) : std::filesystem::path();
}

bool isPublicProgramNeeded()
{
    return environment("BREVOLAN_REQUIRE_PUBLIC") == "1";
}

std::string missingPublicProgramReason(const std::string& name)
{
    const std::string folder = publicProgramFolder().string();
    return "public " + name + " not in " + (folder.empty() ? "BREVOLAN_EPA_BIN" : folder)
        + ": acceptance by the public program not checked";
}

int runProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& folder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before chdir, so a relative folder is still resolved from the parent's working
        // directory.
        const int out = ::open((folder / "program.stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open((folder / "program.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Exit code 127 reports a failed setup or a failed execv; _exit keeps the child from
        // flushing stdio buffers copied from the parent.
        if (::chdir(folder.c_str()) != 0 || out < 0 || err < 0 || ::dup2(out, 1) < 0
            || ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        // execv needs the list to end with a null pointer; the first entry is the program itself.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

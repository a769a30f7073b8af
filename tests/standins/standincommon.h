#pragma once
// What the stand-ins share: switches read from the environment (their command lines are
// fixed by the programs they stand in for), the ways they fail, and text-file helpers.
//   STANDIN_EXIT_CODE   exit code (default 0)
//   STANDIN_CRASH       1: end by a segmentation fault instead of exiting
//   STANDIN_RUN_MS      milliseconds to stay running before the end (default 0)
//   STANDIN_ONLY_SLOT   the failure switches apply only to this process number or folder
//   STANDIN_RECORD_FILE absolute path: one line per start is appended there, the program
//                       name, its arguments and its working folder, separated by '|'

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace standin {

inline int number(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

inline bool isSet(const char* name)
{
    return number(name, 0) != 0;
}

// Whether the failure switches apply to this process number or folder.
inline bool failsHere(int slot)
{
    const int only = number("STANDIN_ONLY_SLOT", 0);
    return only == 0 || only == slot;
}

inline std::vector<std::string> readLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Paths in control and input files may carry either separator.
inline std::filesystem::path pathOf(std::string text)
{
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// The blank-separated words of a line.
inline std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

// Writes a file whole, its name as an input file gives it.
inline void writeFile(const std::string& name, const std::string& content)
{
    std::ofstream out(pathOf(name), std::ios::binary);
    out << content;
}

inline void record(int argc, char* argv[])
{
    const char* file = std::getenv("STANDIN_RECORD_FILE");
    if (file == nullptr || *file == '\0') {
        return;
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << std::filesystem::path(argv[0]).filename().string();
    for (int i = 1; i < argc; ++i) {
        out << '|' << argv[i];
    }
    out << '|' << std::filesystem::current_path().string() << '\n';
}

inline void waitChosenTime()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(number("STANDIN_RUN_MS", 0)));
}

// The chosen end: a crash (no core file) or the chosen exit code.
inline int end(int slot)
{
    if (!failsHere(slot)) {
        return 0;
    }
    if (isSet("STANDIN_CRASH")) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The default action, not a sanitizer's handler that would turn the crash into an exit.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    }
    return number("STANDIN_EXIT_CODE", 0);
}

inline std::string upperText(std::string text)
{
    for (char& c : text) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace standin

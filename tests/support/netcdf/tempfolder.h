#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes out of scope. Console-program tests run their program inside one.

#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }

private:
    std::filesystem::path folder;
};

// Whole file as bytes; empty when it cannot be read.
std::string readFileText(const std::filesystem::path& path);
// Creates or replaces the file with exactly these bytes.
void writeFileText(const std::filesystem::path& path, const std::string& text);

// The build's program folder: BREVOLAN_BIN_DIR, else build/bin beside the tests' build/tests,
// for a test program run by hand.
std::filesystem::path buildProgramFolder();

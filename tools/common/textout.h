#pragma once
// A text file written line by line with the line end its readers expect. Every write is
// checked, so a full disk is reported instead of leaving a short file behind a success.

#include <cstdio>
#include <filesystem>
#include <string_view>

enum class LineEnd { Lf, CrLf };

class TextOut {
public:
    enum class Mode { Replace, Append };

    TextOut() = default;
    ~TextOut();
    TextOut(TextOut&& other) noexcept;
    TextOut& operator=(TextOut&& other) noexcept;
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    // Creates the file or replaces its content (Append keeps it). False when it cannot.
    bool open(const std::filesystem::path& path, LineEnd lineEnd, Mode mode = Mode::Replace);
    bool isOpen() const { return file != nullptr; }
    void line(std::string_view text);
    void flush();
    // True when the file was open and every write, the flush and the close succeeded.
    bool close();
    // False once a write has failed.
    bool good() const { return !failed; }

private:
    std::FILE* file = nullptr;
    LineEnd lineEnd = LineEnd::Lf;
    bool failed = false;
};

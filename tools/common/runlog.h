#pragma once
// A console program's log (procnc.log, fuselot.log, analysis.log) and its free-format
// records: text as it stands, numbers in the fixed widths of Fortran list-directed output.

#include "textout.h"

#include <filesystem>
#include <string>
#include <string_view>

// One log record built item by item. A record that starts with a text starts with a blank.
class LogRecord {
public:
    LogRecord& text(std::string_view item);
    // 12 columns, right-aligned.
    LogRecord& integer(long long item);
    // 15 columns: 7 significant digits, fixed from 0.1 to below 1E7 and for 0, else 0.dE+ee.
    LogRecord& single(float item);
    // 24 columns: 15 significant digits, fixed from 0.1 to below 1E15 and for 0, else 0.dE+eee.
    LogRecord& doublePrecision(double item);
    const std::string& str() const { return record; }

private:
    std::string record;
};

class RunLog {
public:
    explicit RunLog(std::filesystem::path path, LineEnd lineEnd = LineEnd::Lf);

    // Creates the log or replaces its content; it stays open until close().
    bool open();
    void close();
    bool isOpen() const { return out.isOpen(); }
    // Writes one line and flushes it, so the main program can follow the log. A log that is
    // not open is replaced by this line: opened, written and closed again.
    void line(std::string_view text);
    void record(const LogRecord& item) { line(item.str()); }
    const std::filesystem::path& path() const { return file; }

private:
    std::filesystem::path file;
    LineEnd lineEnd;
    TextOut out;
};

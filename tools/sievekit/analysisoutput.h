// The analysis output file: fixed-column records written through large buffers, since an
// all-receptor run over a year writes tens of millions of lines. The receptor rows of an hour
// are formatted on a thread of its own, behind a short queue, while the analysis goes on; a
// full buffer is written on a further thread while the next one fills.
#pragma once

#include "boundedqueue.h"

#include <cstdio>
#include <filesystem>
#include <future>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sievekit {

// Appends `value` right-aligned in `width` columns; a value that does not fit fills the
// field with asterisks.
void appendInteger(std::string& line, long long value, int width);
// Appends `value` in fixed notation with `decimals` digits, right-aligned in `width`
// columns, asterisks when it does not fit.
void appendFixed(std::string& line, double value, int width, int decimals);

class AnalysisOutput {
public:
    // Writes into a temporary file beside `path`; commit() renames it over `path`.
    explicit AnalysisOutput(std::filesystem::path path);
    ~AnalysisOutput();
    AnalysisOutput(const AnalysisOutput&) = delete;
    AnalysisOutput& operator=(const AnalysisOutput&) = delete;

    bool isOpen() const { return file != nullptr; }

    void title(std::string_view baseFile);
    // Kinds 1 and 3 name the selected receptors, kind 2 the receptors of the file.
    void header(int kind, int hours, int receptors);
    void valueRow(int receptor, int stamp, double value);
    void frequencyRow(int receptor, int exceedances, int periods);
    void stampRow(int stamp);
    // Receptor rows repeat the same number and coordinates every hour: the caller formats
    // that part once with receptorPrefix() and passes it back here.
    static std::string receptorPrefix(int receptor, float x, float y);
    // One row per value, after its prefix; the prefixes must stay until commit().
    void receptorRows(std::span<const std::string> prefixes, std::vector<double> values);
    void attributionStart(int entries, std::span<const int> receptors);
    void sourceRow(std::string_view id, double emission, std::span<const double> contributions);

    // Flushes, closes and renames into place; false when any write failed.
    bool commit();

private:
    // Text for the formatting thread: rows already made, then receptor rows to make.
    struct Block {
        std::string text;
        std::span<const std::string> prefixes;
        std::vector<double> values;
    };

    void endLine();
    // Hands the rows made so far and the receptor rows to make to the formatting thread.
    void handOver(std::span<const std::string> prefixes = {}, std::vector<double> values = {});
    // Stops the formatting thread once it has made every row handed over.
    void finishFormatting();
    void format();
    void flushFormatted();
    // Waits for the buffer on its way to the file.
    void finishWrite();

    std::filesystem::path path;
    std::filesystem::path temporaryPath;
    std::FILE* file = nullptr;
    std::string buffer;  // rows of the caller's thread not yet handed over
    BoundedQueue<Block> blocks;
    std::thread formatter;
    // The formatting thread's own from here.
    std::string formatted;
    std::string writing;  // the buffer on its way to the file
    std::future<bool> pendingWrite;
    bool hasFailed = false;
};

}  // namespace sievekit

// The analysis output file: fixed-column records written through large buffers, since an
// all-receptor run over a year writes tens of millions of lines. The receptor rows of the
// hours are formatted on a few threads side by side, each hour on one, behind short queues,
// while the analysis goes on; a further thread writes the formatted hours in their order.
#pragma once

#include "boundedqueue.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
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
    // Text for a formatting thread: rows already made, then receptor rows to make.
    struct Block {
        std::string text;
        std::span<const std::string> prefixes;
        std::vector<double> values;
    };
    // A formatting thread with its blocks to format and the texts it made of them, in order.
    struct Formatter {
        Formatter();
        BoundedQueue<Block> blocks;
        BoundedQueue<std::string> texts;
        std::thread thread;
    };

    void endLine();
    // Renames the written file into place; false, with any older file kept, when it fails.
    bool putInPlace();
    // Hands the rows made so far and the receptor rows to make to the next formatting thread.
    void handOver(std::span<const std::string> prefixes = {}, std::vector<double> values = {});
    // Stops the threads once every row handed over is made and written.
    void finishFormatting();
    void format(Formatter& formatter);
    // Writes the formatters' texts in the order of their blocks.
    void write();

    std::filesystem::path path;
    std::filesystem::path temporaryPath;
    std::FILE* file = nullptr;
    std::string buffer;  // rows of the caller's thread not yet handed over
    // Block n goes to formatter n % count, so the writer takes their texts in turn.
    std::vector<std::unique_ptr<Formatter>> formatters;
    std::size_t handedOver = 0;
    std::thread writer;
    std::atomic<bool> hasFailed = false;
};

}  // namespace sievekit

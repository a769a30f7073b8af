// Merges the pieces of a split one-year run with Fuselot and times it beside ncrcat
// concatenating the same pieces and a plain copy of their bytes.
//   fuselot_bench [receptors sources hours pieces repetitions]   (default 2000 20 8760 4 5)

#include "benchtiming.h"
#include "fuselot.h"

#include "dateroutines.h"
#include "resultfixture.h"
#include "tempfolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Makes consecutive result pieces in a temporary folder, lists them in a control file, and runs
// Fuselot there as a child process. Each repetition restores the base file, then times Fuselot,
// ncrcat and a byte copy in turn, so that ratios are formed between neighbours in time. Fuselot
// works from the control file in its working directory, while ncrcat gets full paths as arguments.
// A Fuselot failure ends the program with 1; a missing or failing ncrcat only drops its figures.
double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void copyBytes(const std::vector<std::filesystem::path>& pieces, const std::filesystem::path& to)
{
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    std::vector<char> buffer(1 << 20);
    for (const auto& piece : pieces) {
        std::ifstream in(piece, std::ios::binary);
        // The last, short block makes read() fail, yet gcount() still tells how much arrived. A
        // piece of 2.5 MiB gives two full blocks and then half a one; the next read yields 0 and
        // ends the loop. Testing read() alone would lose the tail.
        while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) {
            out.write(buffer.data(), in.gcount());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t receptors = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    const std::size_t sources = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20;
    const std::size_t hours = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 8760;
    const std::size_t pieceCount = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 4;
    const std::size_t repetitions = argc > 5 ? std::strtoul(argv[5], nullptr, 10) : 5;
    // strtoul gives 0 for text that is no number, so such arguments end here too. Fewer hours than
    // pieces would leave a piece without hours, and the stamps.back() below needs at least one.
    if (receptors == 0 || sources == 0 || pieceCount == 0 || hours < pieceCount) {
        std::printf("usage: fuselot_bench [receptors sources hours pieces repetitions]\n");
        return 0;
    }
    TempFolder folder;
    std::vector<std::string> ids;
    for (std::size_t n = 1; n < sources; ++n) {
        ids.push_back("STACK" + std::to_string(n));
    }
    ids.push_back("");
    std::vector<std::filesystem::path> pieces;
    // The first name is the working copy of piece 1, which is why the loop below adds names only
    // from piece 2 on. Bare file names suffice, as runChild changes into the folder first.
    std::vector<std::string> control = {"base.nc1"};
    int stamp = 2019010101;
    const double writeSeconds = secondsOf([&] {
        for (std::size_t k = 1; k <= pieceCount; ++k) {
            // The remainder goes to the first pieces, one hour each: 8760 hours in 4 pieces are
            // 2190 apiece, while 10 hours in 4 would be 3, 3, 2 and 2.
            const std::size_t pieceHours = hours / pieceCount + (k <= hours % pieceCount ? 1 : 0);
            ResultFixture piece =
                makeResultFixture(receptors, ids, hourlyStamps(stamp, pieceHours));
            // Carries the time on from the last stamp of this piece, so the next piece follows it
            // instead of starting again at the same hour.
            stamp = DATEADD(piece.stamps.back(), 1);
            pieces.push_back(folder / ("base_" + std::to_string(k) + ".nc1"));
            writeResultFile(pieces.back(), piece);
            if (k > 1) {
                control.push_back(pieces.back().filename().string());
            }
        }
    });
    // The stream is a temporary, destroyed at the end of this statement, so the control file is
    // closed and complete before a child process reads it.
    std::ofstream(folder / "fuselot.cnt") << [&] {
        std::string text;
        for (const std::string& name : control) {
            text += name + "\r\n";
        }
        return text;
    }();
    // Four bytes a value: 2000 x 20 x 8760 values with the defaults make about 1337 MB.
    const double megabytes = double(receptors * sources * hours) * 4.0 / 1048576.0;
    std::printf("fuselot_bench: %zu receptors x %zu sources x %zu hours in %zu pieces, %.0f MB "
                "of values (pieces written in %.1f s), %zu repetitions\n",
                receptors, sources, hours, pieceCount, megabytes, writeSeconds, repetitions);
    std::printf("Fuselot appends pieces 2 to %zu to a copy of piece 1, as after a split run; "
                "ncrcat makes the same file from every piece; the copy copies the appended "
                "pieces\n",
                pieceCount);

    // Found from the benchmark's own place through Linux's /proc: a program in build/bench looks
    // for build/bin/Fuselot. The path is absolute, so it still holds after the child has changed
    // directory.
    const std::filesystem::path fuselot =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "Fuselot";
    // With -O ncrcat overwrites its output without asking, which the second and later repetitions
    // need.
    std::vector<std::string> ncrcat = {"ncrcat", "-O"};
    for (const auto& piece : pieces) {
        ncrcat.push_back(piece.string());
    }
    ncrcat.push_back((folder / "ncrcat.nc1").string());
    std::vector<double> fuselotSeconds, ncrcatSeconds, copySeconds;
    long fuselotPeak = 0, ncrcatPeak = 0;
    for (std::size_t n = 0; n < repetitions; ++n) {
        // Fuselot appends to this file itself, so it must be piece 1 again before each run;
        // otherwise the later pieces would meet a base that already holds them. The copy lies
        // outside the timed part.
        std::filesystem::copy_file(pieces.front(), folder / "base.nc1",
                                   std::filesystem::copy_options::overwrite_existing);
        // Each timed step starts with nothing left to write back, as the copy does.
        ::sync();
        const ChildRun merge = runChild({fuselot.string()}, folder.path());
        if (merge.status != fuselot::kFinished) {
            std::printf("Fuselot ended with %d\n", merge.status);
            return 1;
        }
        fuselotSeconds.push_back(merge.seconds);
        fuselotPeak = std::max(fuselotPeak, merge.peakKb);
        const ChildRun peer = runChild(ncrcat, folder.path());
        if (peer.status == 0) {
            ncrcatSeconds.push_back(peer.seconds);
            ncrcatPeak = std::max(ncrcatPeak, peer.peakKb);
        }
        ::sync();
        copySeconds.push_back(secondsOf([&] {
            // Leaves out the first piece, since Fuselot finds that one already in place and
            // appends only the others.
            copyBytes({pieces.begin() + 1, pieces.end()}, folder / "copy.bin");
        }));
    }
    std::printf("%-46s %8s %8s %8s\n", "", "min", "median", "max");
    printSpread("Fuselot", spreadOf(fuselotSeconds), "s");
    printSpread("copy of the appended bytes", spreadOf(copySeconds), "s");
    printSpread("Fuselot / copy (goal <= 1.2)", ratioSpread(fuselotSeconds, copySeconds), "");
    // ratioSpread pairs the figures by index, so one failed ncrcat run would set times of
    // different repetitions against each other. The comparison is printed only when ncrcat
    // succeeded each time.
    if (ncrcatSeconds.size() == fuselotSeconds.size()) {
        printSpread("ncrcat", spreadOf(ncrcatSeconds), "s");
        printSpread("Fuselot / ncrcat (goal < 1)", ratioSpread(fuselotSeconds, ncrcatSeconds), "");
        std::printf("peak memory: Fuselot %ld MB, ncrcat %ld MB\n", fuselotPeak / 1024,
                    ncrcatPeak / 1024);
    } else {
        std::printf("ncrcat not run (Debian package nco); peak memory: Fuselot %ld MB\n",
                    fuselotPeak / 1024);
    }
    return 0;
}

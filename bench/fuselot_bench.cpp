// Merges the pieces of a split one-year run with Fuselot and times it beside ncrcat
// concatenating the same pieces and a plain copy of their bytes.
//   fuselot_bench [receptors sources hours pieces]   (default 2000 20 8760 4)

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
        while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) {
            out.write(buffer.data(), in.gcount());
        }
    }
}

void print(const char* name, double seconds, double reference)
{
    std::printf("%-24s %10.3f s   ratio to fuselot %6.2f\n", name, seconds, seconds / reference);
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t receptors = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
    const std::size_t sources = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 20;
    const std::size_t hours = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 8760;
    const std::size_t pieceCount = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 4;
    if (receptors == 0 || sources == 0 || pieceCount == 0 || hours < pieceCount) {
        std::printf("usage: fuselot_bench [receptors sources hours pieces]\n");
        return 0;
    }
    TempFolder folder;
    std::vector<std::string> ids;
    for (std::size_t n = 1; n < sources; ++n) {
        ids.push_back("STACK" + std::to_string(n));
    }
    ids.push_back("");
    std::vector<std::filesystem::path> pieces;
    std::vector<std::string> control = {"base.nc1"};
    int stamp = 2019010101;
    const double writeSeconds = secondsOf([&] {
        for (std::size_t k = 1; k <= pieceCount; ++k) {
            const std::size_t pieceHours = hours / pieceCount + (k <= hours % pieceCount ? 1 : 0);
            ResultFixture piece =
                makeResultFixture(receptors, ids, hourlyStamps(stamp, pieceHours));
            stamp = DATEADD(piece.stamps.back(), 1);
            pieces.push_back(folder / ("base_" + std::to_string(k) + ".nc1"));
            writeResultFile(pieces.back(), piece);
            if (k > 1) {
                control.push_back(pieces.back().filename().string());
            }
        }
    });
    std::filesystem::copy_file(pieces.front(), folder / "base.nc1");
    std::ofstream(folder / "fuselot.cnt") << [&] {
        std::string text;
        for (const std::string& name : control) {
            text += name + "\r\n";
        }
        return text;
    }();
    const double megabytes = double(receptors * sources * hours) * 4.0 / 1048576.0;
    std::printf("fuselot_bench: %zu receptors x %zu sources x %zu hours in %zu pieces, %.0f MB "
                "of values (pieces written in %.1f s)\n",
                receptors, sources, hours, pieceCount, megabytes, writeSeconds);
    std::printf("fuselot appends pieces 2 to %zu to a copy of piece 1, as after a split run; "
                "ncrcat and the copy take every piece\n",
                pieceCount);

    int code = 0;
    const double fuselotSeconds = secondsOf([&] { code = fuselot::run(folder.path()); });
    print("fuselot", fuselotSeconds, fuselotSeconds);
    if (code != fuselot::kFinished) {
        std::printf("fuselot ended with %d\n", code);
    }

    std::string ncrcat = "ncrcat -O";
    for (const auto& piece : pieces) {
        ncrcat += " '" + piece.string() + "'";
    }
    ncrcat += " '" + (folder / "ncrcat.nc1").string() + "' > /dev/null 2>&1";
    int ncrcatStatus = 0;
    const double ncrcatSeconds = secondsOf([&] { ncrcatStatus = std::system(ncrcat.c_str()); });
    if (ncrcatStatus == 0) {
        print("ncrcat", ncrcatSeconds, fuselotSeconds);
    } else {
        std::printf("ncrcat                   not run (status %d; Debian package nco)\n",
                    ncrcatStatus);
    }
    print("copy of the bytes",
          secondsOf([&] { copyBytes(pieces, folder / "copy.bin"); }), fuselotSeconds);
    std::printf("fuselot throughput       %10.1f MB/s\n", megabytes / fuselotSeconds);
    return 0;
}

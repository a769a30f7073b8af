#pragma once
// A full disk for a test: a tmpfs of 300 KiB mounted over a folder, filled on request so the
// next write there fails with "No space left on device", as on a real full disk. Mounting
// needs root (CAP_SYS_ADMIN); where it is refused the disk is not ready and skipReason() says
// why, for GTEST_SKIP. The tmpfs is unmounted when the object goes out of scope, what it holds
// then (but the filler) copied back into the folder.

#include <cstdint>
#include <filesystem>
#include <string>

class SmallDisk {
public:
    static constexpr std::uint64_t kSizeBytes = 300 * 1024;

    // Mounts over folder (made when missing); what the folder holds is copied onto the disk.
    explicit SmallDisk(std::filesystem::path folder);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isReady() const { return reason.empty(); }
    const std::string& skipReason() const { return reason; }
    // Fills the disk with a filler file until a write fails, then gives back freeBytes
    // (rounded up to whole pages). False when the disk is not ready or could not be filled.
    bool fill(std::uint64_t freeBytes = 0);
    // Removes the filler.
    void release();

private:
    // Moves what the folder holds aside, for a mount or an unmount.
    std::filesystem::path moveAside() const;
    // Copies what was moved aside back into the folder and removes it.
    std::error_code moveBack(const std::filesystem::path& aside) const;

    std::filesystem::path folder;
    std::filesystem::path filler;
    bool mounted = false;
    std::string reason;
};

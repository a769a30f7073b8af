/*
 * Lays a small tmpfs over a folder and fills it on demand. A mount hides what the folder held, so
 * both constructor and destructor copy the contents to a sibling folder first, change the mount,
 * then copy them back. Readiness and mounting are separate: an empty reason means ready, while the
 * mounted flag alone decides whether there is something to unmount.
 */
#include "smalldisk.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

std::string errnoText(int error)
{
    return std::generic_category().message(error);
}

} // namespace

SmallDisk::SmallDisk(std::filesystem::path mountFolder)
    : folder(std::move(mountFolder)), filler(folder / ".smalldisk-filler")
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path aside = moveAside();
    const std::string options = "size=" + std::to_string(kSizeBytes);
    mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted) {
        reason = "a full disk needs a small tmpfs, and mounting one was refused ("
            + errnoText(errno) + "): run as root";
    }
    // Runs after a refused mount too, as the contents were moved aside either way. The refusal
    // stays the reason if both steps fail.
    if (moveBack(aside) && reason.empty()) {
        reason = "what " + folder.string() + " holds does not fit on a small disk";
    }
}

SmallDisk::~SmallDisk()
{
    if (!mounted) {
        return;
    }
    // The filler goes first, or it would be copied back into the real folder.
    release();
    const std::filesystem::path aside = moveAside();
    // A busy disk refuses a plain unmount; the lazy one detaches it from the tree at once, so the
    // copy back reaches the folder beneath.
    if (::umount(folder.c_str()) != 0) {
        ::umount2(folder.c_str(), MNT_DETACH);
    }
    moveBack(aside);
}

std::filesystem::path SmallDisk::moveAside() const
{
    std::filesystem::path aside = folder;
    // Appends to the name, so /tmp/run gives /tmp/run.aside, beside the mount and not under it.
    aside += ".aside";
    std::error_code error;
    std::filesystem::remove_all(aside, error);
    std::filesystem::create_directory(aside, error);
    std::filesystem::copy(folder, aside, std::filesystem::copy_options::recursive, error);
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
    return aside;
}

std::error_code SmallDisk::moveBack(const std::filesystem::path& aside) const
{
    std::error_code error;
    std::filesystem::copy(aside, folder, std::filesystem::copy_options::recursive, error);
    // Kept apart so that the clean-up cannot overwrite the result of the copy.
    std::error_code ignored;
    std::filesystem::remove_all(aside, ignored);
    return error;
}

bool SmallDisk::fill(std::uint64_t freeBytes)
{
    if (!isReady()) {
        return false;
    }
    const int descriptor = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return false;
    }
    const std::vector<char> block(4096, 'f');
    ssize_t written = 0;
    while ((written = ::write(descriptor, block.data(), block.size())) > 0) {
    }
    const bool isFull = written < 0 && errno == ENOSPC;
    const off_t size = ::lseek(descriptor, 0, SEEK_END);
    // Rounds up to whole blocks: 5000 bytes give (5000 + 4095) / 4096 = 2 blocks, or 8192 bytes. A
    // request larger than the filler empties it.
    const off_t giveBack = off_t((freeBytes + block.size() - 1) / block.size() * block.size());
    const bool isShrunk = ::ftruncate(descriptor, size > giveBack ? size - giveBack : 0) == 0;
    return ::close(descriptor) == 0 && isFull && isShrunk;
}

void SmallDisk::release()
{
    std::error_code ignored;
    std::filesystem::remove(filler, ignored);
}

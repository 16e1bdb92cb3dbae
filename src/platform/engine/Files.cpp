/*
 * Saves files by replacing them whole and reads files from outside under a size limit. A save runs
 * in a fixed order: CreateTemporary opens a new file next to the target, the bytes are written and
 * flushed, the rename puts them in place, SyncFolder flushes the folder, and only then is the hook
 * called. Reading within a folder first checks where the resolved path lies, then hands over to
 * ReadWholeFile. Failed writes throw, while failed reads return none with a reason. The hook is
 * the one piece of state shared between calls.
 */
#include "platform/engine/Files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace roamer {
namespace {

// CreateTemporary builds names with this mark and IsLeftoverTemporary looks for it, so the name's
// layout, mark then process id, dash and 16 hex digits, must change in both together.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr int kTemporaryAttempts = 100;

std::runtime_error WriteError(const std::filesystem::path& path, const char* what, int error) {
    return std::runtime_error(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// The folder a file name is resolved in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// A fresh file beside path, made by this call alone: O_EXCL fails on any name
// that exists, a link included, so nobody else's file or link is ever opened.
int CreateTemporary(const std::filesystem::path& path, unsigned permissions,
                    std::filesystem::path& temporary) {
    // Two draws fill the upper and lower halves of the 64-bit seed.
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        char suffix[48];
        // The longest suffix, with an 11-character process id, takes 33 characters and the
        // terminator, so it fits the 48 bytes.
        std::snprintf(suffix, sizeof suffix, "%.*s%d-%016llx", static_cast<int>(kTemporaryMark.size()),
                      kTemporaryMark.data(), static_cast<int>(::getpid()),
                      static_cast<unsigned long long>(random()));
        temporary = path;
        temporary += suffix;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              static_cast<mode_t>(permissions));
        // Only a name that is already taken is worth another try. Other errors, such as a missing
        // folder, go straight back with errno as open left it.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // Set again so that the caller, which reads errno, reports why every attempt failed.
    errno = EEXIST;
    return -1;
}

// Makes a rename in the folder durable. Some file systems cannot sync a
// folder at all (EINVAL); there the rename is as durable as it gets.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

std::atomic<SavedFileHook> savedFileHook{nullptr};

} // namespace

// Swaps in one step and hands back the earlier hook, so a caller can put it back later.
SavedFileHook SetSavedFileHook(SavedFileHook hook) {
    return savedFileHook.exchange(hook);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned permissions) {
    std::filesystem::path temporary;
    const int fd = CreateTemporary(path, permissions, temporary);
    if (fd < 0)
        throw WriteError(temporary, "cannot create", errno);
    // Keeps errno before unlink can overwrite it. The error is returned, not thrown, so that the
    // write loop and the flush can still close fd first.
    auto fail = [&](const char* what) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return WriteError(temporary, what, error);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so the message would otherwise show a
            // stale reason.
            if (n == 0)
                errno = ENOSPC;
            const std::runtime_error error = fail("cannot write");
            ::close(fd);
            throw error;
        }
        // A write may take fewer bytes than asked, so the next round continues after those already
        // taken.
        done += static_cast<std::size_t>(n);
    }
    // The bytes must be on disk before the rename; otherwise a power cut could leave the new name
    // pointing at missing contents.
    if (::fsync(fd) != 0) {
        const std::runtime_error error = fail("cannot flush");
        ::close(fd);
        throw error;
    }
    // Closing can still report a delayed write error. The descriptor is not closed a second time,
    // since its number may already belong to another file.
    if (::close(fd) != 0)
        throw fail("cannot flush");
    // Both names are in one folder, so this is a replacement within one file system, and a reader
    // sees either the old file or the new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw WriteError(path, "cannot replace", error);
    }
    if (!SyncFolder(FolderOf(path)))
        throw WriteError(FolderOf(path), "cannot flush the folder of", errno);
    // Loaded once, so a change of hook from another thread cannot come between the test and the
    // call.
    if (const SavedFileHook hook = savedFileHook.load())
        hook(path);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes,
                                         std::string* why) {
    auto refuse = [&](std::string reason) -> std::optional<std::string> {
        if (why != nullptr)
            *why = std::move(reason);
        return std::nullopt;
    };
    // Non-blocking, so that a pipe planted under a file's name cannot hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return refuse("cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the one that is read
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(path.string() + " is not a regular file");
    }
    // Refuses before reserving memory. A file of exactly maxBytes is accepted.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return refuse(path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return refuse("cannot read " + path.string() + ": " + std::strerror(error));
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return refuse(path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error)
        return false;
    const std::filesystem::path base = std::filesystem::canonical(folder, error);
    if (error)
        return false;
    // Compares whole path components, not characters: for the folder /data/scenes, /data/scenes/a
    // passes but /data/scenes2/a stops at the second component. The folder itself gives false, as
    // nothing of the path is left over.
    const auto [baseEnd, resolvedAt] =
        std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    return baseEnd == base.end() && resolvedAt != resolved.end();
}

bool IsLeftoverTemporary(std::string_view fileName) {
    const std::size_t mark = fileName.rfind(kTemporaryMark);
    if (mark == std::string_view::npos)
        return false;
    // For "a.tmp-4242-00000000deadbeef" the rest is 21 characters with its dash at 4, which leaves
    // the 16 required. A second dash fails the hex test below.
    const std::string_view rest = fileName.substr(mark + kTemporaryMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 16)
        return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != dash && std::isxdigit(static_cast<unsigned char>(rest[i])) == 0)
            return false;
    return true;
}

std::optional<std::string> ReadFileInFolder(const std::filesystem::path& folder, const std::string& name,
                                            std::string_view folderName, std::string& why) {
    // An absolute name replaces the folder in this join, which the inside check below then
    // catches.
    const std::filesystem::path file = folder / name;
    std::error_code ignored;
    // Tested first, because IsInsideFolder also says false for a missing file and the reason given
    // would be wrong.
    if (!std::filesystem::is_regular_file(file, ignored)) {
        why = "no such file under " + std::string(folderName);
        return std::nullopt;
    }
    if (!IsInsideFolder(file, folder)) {
        why = "lies outside " + std::string(folderName);
        return std::nullopt;
    }
    return ReadWholeFile(file, kMaxOutsideFileBytes, &why);
}

} // namespace roamer

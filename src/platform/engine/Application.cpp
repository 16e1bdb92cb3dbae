/*
 * Ties the game to its machine: the locked data directory, the local clock, the browser and the
 * display settings. The constructor creates the directory, takes the lock and then clears leftover
 * temporary files; the descriptor in lockFile stays open until the destructor, since closing it
 * gives up the lock. Trouble with the directory is logged and the game goes on without a lock, but
 * a lock held by another copy throws. DefaultDataDirectory chooses a path without needing an
 * Application, so it can supply the constructor's argument.
 */
#include "platform/engine/Application.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

extern char** environ;

namespace roamer {

Application::Application(std::filesystem::path dataDirectory, Log& log)
    : dataDirectory(std::move(dataDirectory)),
      log(log) {
    currentResolution = nativeResolution;
    std::error_code error;
    if (!std::filesystem::exists(this->dataDirectory, error)) {
        // The folders above are the system's business; ours is the player's alone.
        if (const std::filesystem::path parent = this->dataDirectory.parent_path(); !parent.empty())
            std::filesystem::create_directories(parent, error);
        // EEXIST is no failure: the folder may have appeared since the check above.
        if (::mkdir(this->dataDirectory.c_str(), 0700) != 0 && errno != EEXIST) {
            log.Error("cannot create the data directory " + this->dataDirectory.string() + ": " +
                      std::strerror(errno));
            return;
        }
    }
    const std::filesystem::path lockPath = this->dataDirectory / "roamer.lock";
    // Close-on-exec, so a browser started from the game never holds the lock after it.
    lockFile = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // flock needs no write access, so a read-only descriptor can carry the lock as well.
    if (lockFile < 0) // a read-only folder may still hold the lock file of an earlier run
        lockFile = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lockFile < 0) {
        log.Error("cannot lock the data directory " + this->dataDirectory.string() + ": " +
                  std::strerror(errno));
        return;
    }
    // LOCK_NB makes a second copy fail at once with EWOULDBLOCK instead of hanging until the first
    // one ends.
    if (::flock(lockFile, LOCK_EX | LOCK_NB) != 0) {
        // Kept because close may overwrite errno. The close is done by hand, as the destructor
        // does not run when a constructor throws.
        const int reason = errno;
        ::close(lockFile);
        lockFile = -1;
        if (reason == EWOULDBLOCK)
            throw std::runtime_error("another copy of the game is running on the data directory " +
                                     this->dataDirectory.string() + "; close it first");
        log.Error("cannot lock the data directory " + this->dataDirectory.string() + ": " +
                  std::strerror(reason));
        return;
    }
    // Only the holder of the lock may clear what a killed save left behind.
    for (std::filesystem::directory_iterator entry(this->dataDirectory, error), end; !error && entry != end;
         entry.increment(error))
        if (std::error_code ignored;
            IsLeftoverTemporary(entry->path().filename().string()) && entry->is_regular_file(ignored))
            std::filesystem::remove(entry->path(), ignored);
}

Application::~Application() {
    if (lockFile >= 0)
        ::close(lockFile);
}

DateTime Application::Now() const {
    if (fixedDate) {
        // FromParts drops the fixed date's own time of day and puts noon in its place.
        return DateTime::FromParts(fixedDate->Year(), fixedDate->Month(), fixedDate->Day(), 12)
            .value_or(*fixedDate);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, while FromParts takes the full year and months
    // from 1.
    return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec)
        .value_or(DateTime{});
}

bool Application::OpenURL(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    const std::size_t schemeLength = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    bool clean = schemeLength > 0 && url.size() > schemeLength; // something after the scheme
    // Spaces and control characters refuse the whole address. The cast matters: where char is
    // signed, bytes from 0x80 up would be negative and count as below a space.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            clean = false;
    if (!clean) {
        log.Error("refused to open the address \"" + std::string(url) +
                  "\": only http and https addresses open");
        return false;
    }
    // Recorded before the opener runs, so the list holds the address even when no opener is set.
    openedUrls.emplace_back(url);
    if (urlOpener)
        urlOpener(openedUrls.back());
    return true;
}

void Application::SetResolution(int width, int height, bool full) {
    currentResolution.width = width;
    currentResolution.height = height;
    fullScreen = full;
}

// An environment variable that is set but empty counts as unset. The first two paths are only
// named here and left for the constructor to create; the temporary fallback is created and checked
// on the spot.
std::filesystem::path Application::DefaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "open-lane-roamer";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local/share/open-lane-roamer";
    std::error_code error;
    const std::filesystem::path shared = std::filesystem::temp_directory_path(error);
    std::filesystem::path fallback =
        (error ? std::filesystem::path("/tmp") : shared) / ("open-lane-roamer-" + std::to_string(::getuid()));
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot create the data directory " + fallback.string() + ": " +
                                 std::strerror(errno));
    struct stat info {};
    // lstat looks at the entry itself, so a link fails the directory test even when it points to a
    // folder. This check is what makes accepting EEXIST above possible.
    if (::lstat(fallback.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw std::runtime_error("the data directory " + fallback.string() +
                                 " is not a folder of this user's own; set HOME or XDG_DATA_HOME, or pass "
                                 "--data-dir");
    // 077 masks the rights of group and others: a folder left at 0755 is tightened to 0700, and
    // one already at 0700 is not touched.
    if ((info.st_mode & 077) != 0 && ::chmod(fallback.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make the data directory " + fallback.string() +
                                 " private: " + std::strerror(errno));
    return fallback;
}

void Application::OpenWithSystemBrowser(const std::string& url) {
    // posix_spawnp takes pointers to writable characters, hence the local copies. They need to
    // last only for the call, as the child gets its own.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        // Waited for off the frame: the opener may take its time handing over to the browser.
        std::thread([pid] {
            // A signal can interrupt the wait before the child has ended, so only EINTR tries
            // again; any other result ends the thread.
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
}

} // namespace roamer

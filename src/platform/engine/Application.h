#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/DateTime.h"

namespace roamer {

class Log;

// What the game asks of the device: its private data directory, the local
// date, opening an address in the browser, quitting.
//
// One game per data directory: the first holds a lock on it (a file
// "roamer.lock" in it, released by the system when the game ends, however it
// ends), and a second copy refuses to start, since two writers would take
// turns replacing each other's saves and the player could not tell whose
// progress survived. A directory that cannot hold the lock file (read-only)
// is used without it, as nobody can save there anyway.
class Application {
public:
    // Throws std::runtime_error when another game holds the directory.
    Application(std::filesystem::path dataDirectory, Log& log);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The persistent data directory, as text (the save files append their
    // names to it by plain concatenation).
    std::string persistentDataPath() const { return dataDirectory.string(); }
    const std::filesystem::path& DataDirectory() const { return dataDirectory; }

    // The device's local date and time; settable for scripts and tests, in
    // which case the time of day is 12:00.
    DateTime Now() const;
    void SetLocalDate(std::optional<DateTime> date) { fixedDate = date; }

    // Opens an http or https address in the system browser. Anything else is
    // refused (logged, returns false): an address from data must never be
    // able to start a program or open a local file.
    bool OpenURL(std::string_view url);
    // How addresses are opened; the default only records them (tests, headless).
    std::function<void(const std::string&)> urlOpener;
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }

    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }
    void ClearQuit() { quitRequested = false; }

    // Screen resolution and graphics quality, as the settings apply them.
    struct Resolution {
        int width = 1280;
        int height = 720;
        int refreshRate = 60;
    };
    Resolution nativeResolution;
    Resolution currentResolution;
    bool fullScreen = true;
    void SetResolution(int width, int height, bool full);
    int qualityLevel = 3;
    std::vector<std::string> qualityNames{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};

    // $XDG_DATA_HOME/open-lane-roamer, else ~/.local/share/open-lane-roamer,
    // else open-lane-roamer-<uid> under the system's temporary directory: that
    // one is shared with every user, so it is made for this user alone and
    // refused (throws) when someone else's or a link.
    static std::filesystem::path DefaultDataDirectory();
    // Opens with xdg-open, started directly (no shell); a thread of its own
    // waits for it, so no finished opener is left behind as a zombie.
    static void OpenWithSystemBrowser(const std::string& url);

private:
    std::filesystem::path dataDirectory;
    Log& log;
    int lockFile = -1;
    std::optional<DateTime> fixedDate;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
};

} // namespace roamer

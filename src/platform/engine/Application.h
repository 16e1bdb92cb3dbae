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
class Application {
public:
    Application(std::filesystem::path dataDirectory, Log& log);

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

    static std::filesystem::path DefaultDataDirectory();
    // Opens with xdg-open, started directly (no shell), not waited for.
    static void OpenWithSystemBrowser(const std::string& url);

private:
    std::filesystem::path dataDirectory;
    Log& log;
    std::optional<DateTime> fixedDate;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
};

} // namespace roamer

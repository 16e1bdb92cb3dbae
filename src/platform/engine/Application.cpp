#include "platform/engine/Application.h"

#include <cctype>
#include <cstdlib>
#include <ctime>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/engine/Log.h"

extern char** environ;

namespace roamer {

Application::Application(std::filesystem::path dataDirectory, Log& log)
    : dataDirectory(std::move(dataDirectory)),
      log(log) {
    std::error_code error;
    std::filesystem::create_directories(this->dataDirectory, error);
    if (error)
        log.Error("cannot create the data directory " + this->dataDirectory.string() + ": " +
                  error.message());
    currentResolution = nativeResolution;
}

DateTime Application::Now() const {
    if (fixedDate) {
        return DateTime::FromParts(fixedDate->Year(), fixedDate->Month(), fixedDate->Day(), 12)
            .value_or(*fixedDate);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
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
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            clean = false;
    if (!clean) {
        log.Error("refused to open the address \"" + std::string(url) +
                  "\": only http and https addresses open");
        return false;
    }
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

std::filesystem::path Application::DefaultDataDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
        return std::filesystem::path(xdg) / "open-lane-roamer";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".local/share/open-lane-roamer";
    return std::filesystem::temp_directory_path() / "open-lane-roamer";
}

void Application::OpenWithSystemBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        // Reap it without blocking the frame; the browser outlives it anyway.
        ::waitpid(pid, nullptr, WNOHANG);
    }
}

} // namespace roamer

#pragma once

#include <filesystem>
#include <string>

namespace roamer {

class Log;

// The service account's settings. The values here are only what a build
// without assets/ads.json falls back to; the file, or an override from the
// command line, is where a real identifier belongs.
struct AdSettings {
    std::string gameId = "0000000";
    bool testMode = true;
};

// Reads {"gameId": "...", "testMode": bool} from the file; fields it lacks
// keep their defaults. A missing file is normal; a damaged one is reported
// once and the defaults stand.
AdSettings LoadAdSettings(const std::filesystem::path& file, Log& log);

} // namespace roamer

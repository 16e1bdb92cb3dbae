/*
 * Reads the settings file one field at a time, so a wrong type costs only that field its value and
 * logs an error, while the other still loads.
 */
#include "platform/ads/AdSettings.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace roamer {

AdSettings LoadAdSettings(const std::filesystem::path& file, Log& log) {
    AdSettings settings;
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text)
        return settings;
    // Exceptions are off: text that does not parse gives a discarded value, which is no object, so
    // the check below catches both cases.
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object()) {
        log.Error(file.string() + ": not a JSON object; advertising settings left at their defaults");
        return settings;
    }
    // A bare 1234567 is accepted too and becomes the text "1234567".
    if (const auto it = json.find("gameId"); it != json.end()) {
        if (it->is_string())
            settings.gameId = it->get<std::string>();
        else if (it->is_number_integer())
            settings.gameId = std::to_string(it->get<long long>());
        else
            log.Error(file.string() + ": gameId must be text");
    }
    if (const auto it = json.find("testMode"); it != json.end()) {
        if (it->is_boolean())
            settings.testMode = it->get<bool>();
        else
            log.Error(file.string() + ": testMode must be true or false");
    }
    return settings;
}

} // namespace roamer

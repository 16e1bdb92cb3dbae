// Reads the save files of a data directory the way the game does, without
// starting the game (which would write them), and prints what they hold:
//
//   roamer_savecheck DATA_DIR
//   {"profile": {...} or null or {"error": ...}, "settings": ..., "prefs": ..., "leftovers": N}
//
// Exits 1 when a file that exists cannot be read whole. The crash-consistency
// harness (crash_consistency.py beside this file) runs it after every kill.

#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameSaverController.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonValue.h"

int main(int argc, char** argv) {
    using roamer::GameSaverController;
    using roamer::Json;
    if (argc != 2) {
        std::cerr << "usage: roamer_savecheck DATA_DIR\n";
        return 2;
    }
    const std::filesystem::path data = argv[1];
    Json report = Json::object();
    bool whole = true;
    const std::pair<const char*, std::string_view> saves[] = {
        {"profile", GameSaverController::kProfileFile}, {"settings", GameSaverController::kSettingsFile}};
    for (const auto& [key, name] : saves) {
        const std::string text =
            GameSaverController::FileAsJson(data.string() + std::string(name), key[0] == 'p');
        report[key] = Json::parse(text);
        whole = whole && !(report[key].is_object() && report[key].contains("error"));
    }
    const std::filesystem::path prefs = data / "prefs.json";
    report["prefs"] = nullptr;
    if (std::filesystem::exists(prefs)) {
        std::string error;
        Json parsed;
        const auto text = roamer::ReadWholeFile(prefs, roamer::kMaxOutsideFileBytes, &error);
        if (text && roamer::ParseJsonBounded(*text, 8, parsed, error) && parsed.is_object())
            report["prefs"] = parsed;
        else {
            report["prefs"] = Json{{"error", error.empty() ? "not an object" : error}};
            whole = false;
        }
    }
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        leftovers += roamer::IsLeftoverTemporary(entry.path().filename().string()) ? 1 : 0;
    report["leftovers"] = leftovers;
    std::cout << report.dump() << '\n';
    return whole ? 0 : 1;
}

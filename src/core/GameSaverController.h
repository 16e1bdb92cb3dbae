#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameSettings.h"
#include "core/PlayerData.h"

namespace roamer {

// Reads and writes the two save files in the persistent data directory. Each
// file holds one record as CBOR: a map naming the record's type ("$type") and
// holding its fields by name in their design order; lists as arrays, an
// absent list as null.
//
// Loading: no file -> "Error file not found on path: ..." and none; a file that
// does not decode to a record of the expected type (empty, truncated, foreign,
// the other record's file, a field of the wrong type) -> "Has error maybe no
// file {0}" with the reason, and a fresh all-zero record; never a crash.
//
// Saving writes the game manager's own record to a temporary file and renames
// it over the old one, so a crash or a full disk mid-save leaves the previous
// save whole. A failed write throws (after nothing was replaced); the
// operation that asked for the save stops there and the engine logs it.
class GameSaverController {
public:
    static constexpr std::string_view kProfileFile = "/openLaneRoamerPD2.txt";
    static constexpr std::string_view kSettingsFile = "/openLaneRoamerGSD1.txt";

    static void SavePlayer();
    static std::shared_ptr<PlayerData> LoadPlayer();
    static void SaveGameSettings();
    static std::shared_ptr<GameSettings> LoadGameSettings();

    static std::string ProfilePath();
    static std::string SettingsPath();

    // The byte format, on its own (tests, the fuzzer, the save inspector).
    static std::string EncodePlayer(PlayerData& record);
    static std::string EncodeSettings(GameSettings& record);
    // Decodes bytes into `into`; an empty string on success, else the reason.
    // `isNull` is set when the file held an empty record.
    static std::string DecodePlayer(std::string_view bytes, PlayerData& into, bool& isNull);
    static std::string DecodeSettings(std::string_view bytes, GameSettings& into, bool& isNull);
    // A save file as JSON text (the scenario runner's `profile`/`settings`):
    // "null" when there is no file, {"error": ...} when it cannot be read.
    static std::string FileAsJson(const std::string& path, bool isProfile);
};

} // namespace roamer

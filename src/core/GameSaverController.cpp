#include "core/GameSaverController.h"

#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonValue.h"

namespace roamer {
namespace {

const JsonOptions& SaveOptions() {
    static const JsonOptions options{.recordTypes = true, .writeRef = {}, .readRef = {}};
    return options;
}

template <class Record> std::string Encode(Record& record) {
    const Json json = ToJson(FieldRef{&record, &TypeOpsOf<Record>()}, SaveOptions());
    const std::vector<std::uint8_t> bytes = Json::to_cbor(json);
    return std::string(bytes.begin(), bytes.end());
}

template <class Record> std::string Decode(std::string_view bytes, Record& into, bool& isNull) {
    isNull = false;
    Json json;
    try {
        json = Json::from_cbor(bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        return e.what();
    }
    if (json.is_null()) {
        isNull = true;
        return {};
    }
    Record read;
    std::string error = FromJson(json, FieldRef{&read, &TypeOpsOf<Record>()}, SaveOptions());
    if (!error.empty())
        return std::string(Record::kTypeName) + (error.front() == ':' ? error : "." + error);
    into = std::move(read);
    return {};
}

template <class Record> std::shared_ptr<Record> Load(const std::string& path) {
    Log& log = Engine::Current().log;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        log.Info("Error file not found on path: " + path);
        return nullptr;
    }
    auto fresh = std::make_shared<Record>();
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        log.Error("Has error maybe no file cannot open " + path);
        return fresh;
    }
    auto read = std::make_shared<Record>();
    bool isNull = false;
    if (const std::string error = Decode(*bytes, *read, isNull); !error.empty()) {
        log.Error("Has error maybe no file " + error);
        return fresh;
    }
    return isNull ? nullptr : read;
}

template <class Record> void Save(const std::string& path, Record* record) {
    if (record == nullptr)
        throw std::runtime_error("no record to save to " + path);
    WriteFileAtomically(path, Encode(*record));
}

} // namespace

std::string GameSaverController::ProfilePath() {
    return Engine::Current().application.persistentDataPath() + std::string(kProfileFile);
}

std::string GameSaverController::SettingsPath() {
    return Engine::Current().application.persistentDataPath() + std::string(kSettingsFile);
}

void GameSaverController::SavePlayer() {
    GameManager* manager = GameManager::instance.Get();
    Save(ProfilePath(), manager != nullptr ? manager->GetPlayerData().get() : nullptr);
}

void GameSaverController::SaveGameSettings() {
    GameManager* manager = GameManager::instance.Get();
    Save(SettingsPath(), manager != nullptr ? manager->GetGameSettings().get() : nullptr);
}

std::shared_ptr<PlayerData> GameSaverController::LoadPlayer() {
    return Load<PlayerData>(ProfilePath());
}

std::shared_ptr<GameSettings> GameSaverController::LoadGameSettings() {
    return Load<GameSettings>(SettingsPath());
}

std::string GameSaverController::EncodePlayer(PlayerData& record) {
    return Encode(record);
}
std::string GameSaverController::EncodeSettings(GameSettings& record) {
    return Encode(record);
}

std::string GameSaverController::DecodePlayer(std::string_view bytes, PlayerData& into, bool& isNull) {
    return Decode(bytes, into, isNull);
}

std::string GameSaverController::DecodeSettings(std::string_view bytes, GameSettings& into, bool& isNull) {
    return Decode(bytes, into, isNull);
}

std::string GameSaverController::FileAsJson(const std::string& path, bool isProfile) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return "null";
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes)
        return Json{{"error", "cannot open " + path}}.dump();
    bool isNull = false;
    auto render = [&](auto& record) -> std::string {
        const std::string error = Decode(*bytes, record, isNull);
        if (!error.empty())
            return Json{{"error", error}}.dump();
        if (isNull)
            return "null";
        return ToJson(FieldRef{&record, &TypeOpsOf<std::remove_reference_t<decltype(record)>>()}).dump();
    };
    if (isProfile) {
        PlayerData record;
        return render(record);
    }
    GameSettings record;
    return render(record);
}

} // namespace roamer

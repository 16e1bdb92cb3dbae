/*
 * Turns the manager's profile and settings records into CBOR files and back, with one set of
 * templates serving both record types. A save encodes the record in memory, moves a damaged old
 * file out of the way, then writes the new one. A load answers with none, a fresh record or the
 * decoded one, and marks the path when the contents turn out to be damaged. That mark, held in a
 * service of the engine, links the two directions: it tells the next save which file to keep.
 */
#include "core/GameSaverController.h"

#include <ctime>
#include <filesystem>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonValue.h"

namespace roamer {
namespace {

// Writing and reading share these options: the type name stored with a record is what lets a load
// refuse the other record's file.
const JsonOptions& SaveOptions() {
    static const JsonOptions options{.recordTypes = true, .writeRef = {}, .readRef = {}};
    return options;
}

// A profile is a few hundred bytes; a file of megabytes is damage.
constexpr std::size_t kMaxSaveBytes = std::size_t{4} << 20;
constexpr int kMaxKeptCopies = 100;

// The save files of this engine's run that could not be read. The first save
// over one moves it aside, so whatever of it can still be recovered is kept.
struct DamagedSaves : EngineService {
    explicit DamagedSaves(Engine&) {}
    std::set<std::string> paths;
};

// "20261226-071502", the real time, so copies from different runs sort by date.
std::string DateStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// base, or base-2, base-3...: the first name nothing has yet; empty when all are taken.
std::string FreeName(const std::string& base) {
    std::string name = base;
    // Tries base, then base-2 up to base-100, which makes kMaxKeptCopies names in all.
    for (int copy = 2; copy <= kMaxKeptCopies + 1; ++copy) {
        std::error_code error;
        // symlink_status does not follow links, so a dangling link counts as taken, and so does a
        // name whose status cannot be read.
        if (std::filesystem::symlink_status(name, error).type() == std::filesystem::file_type::not_found)
            return name;
        name = base;
        name += "-";
        name += std::to_string(copy);
    }
    return {};
}

void MoveDamagedAside(const std::string& path) {
    Engine& engine = Engine::Current();
    auto& damaged = engine.Service<DamagedSaves>().paths;
    std::error_code error;
    // Erasing the path is also the test for it, so one mark leads to one attempt. A failure
    // further down is logged and does not stop the save.
    if (damaged.erase(path) == 0 || !std::filesystem::exists(path, error))
        return;
    const std::string aside = FreeName(path + ".damaged-" + DateStamp());
    if (aside.empty()) {
        engine.log.Error("cannot keep the damaged save " + path + ": too many kept copies beside it");
        return;
    }
    std::filesystem::rename(path, aside, error);
    if (error)
        engine.log.Error("cannot keep the damaged save " + path + " as " + aside + ": " + error.message());
    else
        engine.log.Info("kept the damaged save " + path + " as " + aside);
}

template <class Record> std::string Encode(Record& record) {
    const Json json = ToJson(FieldRef{&record, &TypeOpsOf<Record>()}, SaveOptions());
    const std::vector<std::uint8_t> bytes = Json::to_cbor(json);
    return std::string(bytes.begin(), bytes.end());
}

template <class Record> std::string Decode(std::string_view bytes, Record& into, bool& isNull) {
    isNull = false;
    Json json;
    if (std::string error; !ParseCborBounded(bytes, kMaxSaveNesting, json, error))
        return error;
    if (json.is_null()) {
        isNull = true;
        return {};
    }
    // Decoding goes to a local record that is moved over at the end, so a failure or a stored null
    // leaves `into` as it was.
    Record read;
    std::string error = FromJson(json, FieldRef{&read, &TypeOpsOf<Record>()}, SaveOptions());
    // An error "Credits: x" becomes "PlayerData.Credits: x"; one that starts with a colon concerns
    // the record itself, so ": x" becomes "PlayerData: x".
    if (!error.empty())
        return std::string(Record::kTypeName) + (error.front() == ':' ? error : "." + error);
    into = std::move(read);
    return {};
}

// None means no file or a stored null; a fresh record means the file was there but could not be
// used. Callers can tell the two apart.
template <class Record> std::shared_ptr<Record> Load(const std::string& path) {
    Log& log = Engine::Current().log;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        log.Info("Error file not found on path: " + path);
        return nullptr;
    }
    auto fresh = std::make_shared<Record>();
    std::string why;
    const std::optional<std::string> bytes = ReadWholeFile(path, kMaxSaveBytes, &why);
    auto& damaged = Engine::Current().Service<DamagedSaves>().paths;
    if (!bytes) {
        log.Error("Has error maybe no file " + why);
        // A file too big to be a save is damage; one that merely cannot be
        // opened now is left alone.
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error && size > kMaxSaveBytes)
            damaged.insert(path);
        return fresh;
    }
    auto read = std::make_shared<Record>();
    bool isNull = false;
    if (const std::string error = Decode(*bytes, *read, isNull); !error.empty()) {
        log.Error("Has error maybe no file " + error);
        damaged.insert(path);
        return fresh;
    }
    // A file that reads again loses its mark, so the next save replaces it without keeping a copy.
    damaged.erase(path);
    return isNull ? nullptr : read;
}

template <class Record> void Save(const std::string& path, Record* record) {
    if (record == nullptr)
        throw std::runtime_error("no record to save to " + path);
    // Encoding comes first, so a record that fails to encode leaves the disk untouched. Moving
    // aside must precede the write, or it would rename the new save instead of the damaged one.
    const std::string bytes = Encode(*record);
    MoveDamagedAside(path);
    WriteFileAtomically(path, bytes);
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
    // Without a manager or a profile this passes null and Save throws. The temporary shared_ptr
    // lives to the end of the statement, so the record stays alive while it is encoded.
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
    std::string why;
    const std::optional<std::string> bytes = ReadWholeFile(path, kMaxSaveBytes, &why);
    if (!bytes)
        return Json{{"error", why}}.dump();
    bool isNull = false;
    auto render = [&](auto& record) -> std::string {
        // Calls Decode directly, not Load, so inspecting a file logs nothing here and does not
        // change what the next save does with it.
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

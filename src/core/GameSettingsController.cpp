/*
 * Applies the choices made on the settings screen and keeps the manager's settings record in step
 * with them. A change rule finds its drop-down, fetches a copy of the manager's record, applies
 * the selected index if it is in range, then stores the index and hands the whole copy back. The
 * resolution rule also depends on the native size that SetListOfResolutions copies from the
 * manager, so the list has to be built before it runs. Writing the settings file is a separate
 * step, while a new plate goes to the profile at once.
 */
#include "core/GameSettingsController.h"

#include <array>
#include <vector>

#include "core/GameManager.h"
#include "core/GameSaverController.h"
#include "core/PlayerData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FloatChars.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"

namespace roamer {
namespace {

// Resolution options by index: native, then 90 %, 80 % and 70 % of it.
constexpr std::array<double, 4> kShrink{0.0, 0.1, 0.2, 0.3};
// Entry i labels the size that kShrink[i] produces, so the two arrays must keep the same order and
// length.
constexpr std::array<std::string_view, 4> kResolutionNames{"HI (", "MED(", "LO (", "VLO ("};

// Up to 15 significant digits, no decimal point for whole values, and never
// the locale's decimal comma: 1229.4, 1728.
std::string GeneralFormat(double value) {
    std::array<char, 32> buffer{};
    const auto result = GeneralToChars(buffer.data(), buffer.data() + buffer.size(), value, 15);
    return {buffer.data(), result.ptr};
}

// The index must be 0 to 3; it is not checked here. A native 1920x1080 gives "HI (1920x1080)" for
// 0 and "MED(1728x972)" for 1, while 1366x768 gives "MED(1229.4x691.2)", since the text keeps the
// fraction.
std::string ResolutionText(int index, int width, int height) {
    const auto i = static_cast<std::size_t>(index);
    std::string text(kResolutionNames[i]);
    if (index == 0) {
        text += std::to_string(width) + "x" + std::to_string(height);
    } else {
        const double w = width;
        const double h = height;
        text += GeneralFormat(w + w * -kShrink[i]) + "x" + GeneralFormat(h + h * -kShrink[i]);
    }
    return text + ")";
}

// The same products as the texts, truncated toward zero: 1229.4 sets 1229.
int ShrunkSize(int index, int size) {
    // Index 0 shrinks by nothing and returns the size itself. For 768 at index 1 this is 768 -
    // 76.8 = 691.2, which becomes 691. The index is not checked, so callers test it first.
    const double s = size;
    return static_cast<int>(s - s * kShrink[static_cast<std::size_t>(index)]);
}

// The count is exclusive: with a count of 4, the values 0 to 3 pass, and -1 and 4 do not.
bool InRange(int value, int count) {
    return value >= 0 && value < count;
}

} // namespace

void GameSettingsController::Reflect(Reflector& r) {
    // Read back on every reflection, so a script's `get` sees what is in
    // force now without a copy being made every frame.
    RefreshApplied();
    r("gameSettings", gameSettings)("standardRes", standardRes)("dropdownResolution", dropdownResolution)(
        "dropdownGraphics", dropdownGraphics)("dropdownDrivingMode", dropdownDrivingMode)(
        "dropdownGearbox", dropdownGearbox)("dropdownAcceleration", dropdownAcceleration)(
        "dropdownDrivingStyle", dropdownDrivingStyle)("nrInmatriculare", nrInmatriculare)("applied", applied);
    // These strings are the names the operations are called by, so renaming a method must leave
    // them alone or change the callers too.
    r.Op("SetListOfResolutions", this, &GameSettingsController::SetListOfResolutions);
    r.Op("ResolutionChanged", this, &GameSettingsController::ResolutionChanged);
    r.Op("GraphicsChanged", this, &GameSettingsController::GraphicsChanged);
    r.Op("DrivingModeChanged", this, &GameSettingsController::DrivingModeChanged);
    r.Op("GearboxChanged", this, &GameSettingsController::GearboxChanged);
    r.Op("AccelerationChanged", this, &GameSettingsController::AccelerationChanged);
    r.Op("DrivingStyleChanged", this, &GameSettingsController::DrivingStyleChanged);
    r.Op("SaveNumarInmatriculare", this, &GameSettingsController::SaveNumarInmatriculare);
    r.Op("LoadGameSettings", this, &GameSettingsController::LoadGameSettings);
    r.Op("SaveChanges", this, &GameSettingsController::SaveChanges);
    r.Op("QuitGame", this, &GameSettingsController::QuitGame);
}

void GameSettingsController::Start() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return;
    if (const auto profile = manager->GetPlayerData())
        SetNrInmatriculare(*profile);
    // The manager applies the stored settings to the screen only at its own
    // start. A main menu entered again later has a screen of its own, still
    // blank: ask the manager to fill it in the same way.
    const Dropdown* resolution = dropdownResolution.Get();
    // An empty option list is the sign of a screen not yet filled. Without a settings record the
    // manager has not started, and its own start will do the filling. The drop-down is fetched
    // without Option, so a missing one is not reported here.
    if (manager->GetGameSettings() && resolution != nullptr && resolution->options.empty())
        manager->LoadGameSettings();
}

void GameSettingsController::SetListOfResolutions() {
    const GameManager* manager = GameManager::instance.Get();
    Dropdown* dropdown = Option(dropdownResolution, "dropdownResolution");
    if (manager == nullptr || dropdown == nullptr)
        return;
    // ResolutionChanged computes from this copy, not from the manager's value, so the texts and
    // the applied sizes share one base.
    standardRes = manager->standardRes;
    std::vector<std::string> texts;
    texts.reserve(kResolutionNames.size());
    for (int i = 0; i < static_cast<int>(kResolutionNames.size()); ++i)
        texts.push_back(ResolutionText(i, standardRes.width, standardRes.height));
    // Indexes 0 to 3 must address these four texts, so a second build
    // replaces the first instead of appending four more; the selection stays.
    dropdown->options.clear();
    dropdown->AddOptions(std::move(texts));
}

void GameSettingsController::ResolutionChanged() {
    const Dropdown* dropdown = Option(dropdownResolution, "dropdownResolution");
    if (dropdown == nullptr)
        return;
    FetchSettings();
    const int w = standardRes.width;
    const int h = standardRes.height;
    // A stored zero stays zero; only a height or width that already holds a size is brought up to
    // the current native one.
    if (gameSettings.standardHeight != 0)
        gameSettings.standardHeight = h;
    if (gameSettings.standardWidth != 0)
        gameSettings.standardWidth = w;
    const int v = dropdown->value;
    // The size is worked out from the native one, not the current one, so repeated changes do not
    // shrink the screen further. With 1920x1080, index 2 sets 1536x864 whatever was set before.
    // The range test also guards the kShrink lookup.
    if (InRange(v, static_cast<int>(kShrink.size())))
        Engine::Current().application.SetResolution(ShrunkSize(v, w), ShrunkSize(v, h), true);
    gameSettings.resolutionIndex = v;
    StoreSettings();
}

void GameSettingsController::GraphicsChanged() {
    Engine& engine = Engine::Current();
    engine.log.Info("Hit graph change");
    const Dropdown* dropdown = Option(dropdownGraphics, "dropdownGraphics");
    if (dropdown == nullptr)
        return;
    FetchSettings();
    const int v = dropdown->value;
    // The engine has only the levels it names.
    if (InRange(v, static_cast<int>(engine.application.qualityNames.size())))
        engine.application.qualityLevel = v;
    gameSettings.qualityIndex = v;
    StoreSettings();
}

void GameSettingsController::DrivingModeChanged() {
    const Dropdown* dropdown = Option(dropdownDrivingMode, "dropdownDrivingMode");
    if (dropdown == nullptr)
        return;
    FetchSettings();
    const int v = dropdown->value;
    // The cast relies on the drop-down listing its options in the order of the MobileController
    // values.
    if (InRange(v, 4))
        VehicleSettings::Get().mobileController = static_cast<MobileController>(v);
    gameSettings.drivingModeIndex = v;
    StoreSettings();
}

void GameSettingsController::GearboxChanged() {
    const Dropdown* dropdown = Option(dropdownGearbox, "dropdownGearbox");
    if (dropdown == nullptr)
        return;
    FetchSettings();
    const int v = dropdown->value;
    // Index 0 is the automatic gearbox, so the flag is true for 0 and false for 1; any other index
    // leaves it unchanged.
    if (InRange(v, 2))
        VehicleSettings::Get().useAutomaticGear = v == 0;
    gameSettings.gearboxIndex = v;
    StoreSettings();
}

void GameSettingsController::AccelerationChanged() {
    const Dropdown* dropdown = Option(dropdownAcceleration, "dropdownAcceleration");
    if (dropdown == nullptr)
        return;
    FetchSettings();
    const int v = dropdown->value;
    // The index runs opposite to the flag here as well: 0 turns the button on, 1 turns it off.
    if (InRange(v, 2))
        VehicleSettings::Get().useAccelerationButton = v == 0;
    gameSettings.accelerationIndex = v;
    StoreSettings();
}

void GameSettingsController::DrivingStyleChanged() {
    const Dropdown* dropdown = Option(dropdownDrivingStyle, "dropdownDrivingStyle");
    if (dropdown == nullptr)
        return;
    FetchSettings();
    const int v = dropdown->value;
    // As with the driving mode, the option order must match the order of the HandlingPreset
    // values.
    if (InRange(v, 3))
        VehicleSettings::Get().handlingPreset = static_cast<HandlingPreset>(v);
    gameSettings.drivingStyleIndex = v;
    StoreSettings();
}

void GameSettingsController::SetNrInmatriculare(const PlayerData& data) {
    if (Text* label = nrInmatriculare.Get())
        label->SetText(data.NumarInmatriculare);
}

void GameSettingsController::SaveNumarInmatriculare(std::string text) {
    // The label is set before the text is moved into the profile, because the string's content
    // can't be relied on after the move. The label changes even when there is no profile to save
    // to.
    if (Text* label = nrInmatriculare.Get())
        label->SetText(text);
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return;
    const auto profile = manager->GetPlayerData();
    if (!profile)
        return;
    // Written straight into the manager's profile: SetPlayerData does not
    // copy the plate, it only saves.
    profile->NumarInmatriculare = std::move(text);
    manager->SetPlayerData(*profile);
}

void GameSettingsController::LoadGameSettings() {
    if (GameManager* manager = GameManager::instance.Get())
        manager->LoadGameSettings();
}

void GameSettingsController::SaveChanges() {
    // This writes the manager's record, not the copy in gameSettings, and throws if there is no
    // manager or no record.
    GameSaverController::SaveGameSettings();
}

void GameSettingsController::QuitGame() {
    Engine::Current().application.Quit();
}

// Returns null after logging the object's path and the field name. The change rules then stop
// before fetching, so a missing drop-down alters neither the settings in force nor the record.
Dropdown* GameSettingsController::Option(const Ref<Dropdown>& dropdown, std::string_view field) const {
    Dropdown* found = dropdown.Get();
    if (found == nullptr)
        Engine::Current().log.Error("GameSettingsController on " + gameObject().Path() + ": " +
                                    std::string(field) + " is not set");
    return found;
}

// Each rule starts from the manager's record as it is now: the manager may
// have replaced it (a reload at the end of a taxi fare) since the last rule.
void GameSettingsController::FetchSettings() {
    const GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return;
    // The whole record is copied because StoreSettings hands the whole record back: a stale copy
    // would undo changes made elsewhere to the other fields. Without a manager or a record, the
    // previous copy stays in use.
    if (const auto record = manager->GetGameSettings())
        gameSettings = *record;
}

void GameSettingsController::StoreSettings() const {
    if (GameManager* manager = GameManager::instance.Get())
        manager->SetGameSettings(gameSettings);
}

// These values can differ from gameSettings: with three quality levels, a selected index of 7 is
// stored in the record, but qualityLevel here still shows the level in force before.
void GameSettingsController::RefreshApplied() {
    Engine& engine = Engine::Current();
    const Application& application = engine.application;
    const VehicleSettings& vehicle = VehicleSettings::Get();
    applied.screenWidth = application.currentResolution.width;
    applied.screenHeight = application.currentResolution.height;
    applied.fullScreen = application.fullScreen;
    applied.qualityLevel = application.qualityLevel;
    applied.mobileController = vehicle.mobileController;
    applied.useAutomaticGear = vehicle.useAutomaticGear;
    applied.useAccelerationButton = vehicle.useAccelerationButton;
    applied.handlingPreset = vehicle.handlingPreset;
}

} // namespace roamer

#pragma once

#include <string>
#include <string_view>

#include "core/GameSettings.h"
#include "core/ScreenResolution.h"
#include "platform/engine/Component.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer {

class Dropdown;
class Text;
struct PlayerData;

// What the settings are in force as right now: the engine's screen and
// quality, the vehicle package's driving settings. Not saved, not a setting of
// its own: the settings screen reads it back from the engine and the package
// each time it is reflected, so scripts can see what a change rule applied (the
// package's settings are a service, not a component a selector could reach).
struct AppliedSettings {
    static constexpr std::string_view kTypeName = "AppliedSettings";

    int screenWidth = 0;
    int screenHeight = 0;
    bool fullScreen = false;
    int qualityLevel = 0;
    MobileController mobileController = MobileController::TouchScreen;
    bool useAutomaticGear = false;
    bool useAccelerationButton = false;
    HandlingPreset handlingPreset = HandlingPreset::SemiArcade;

    friend bool operator==(const AppliedSettings&, const AppliedSettings&) = default;
    void Reflect(Reflector& r) {
        r("screenWidth", screenWidth)("screenHeight", screenHeight)("fullScreen", fullScreen)(
            "qualityLevel", qualityLevel)("mobileController", mobileController)(
            "useAutomaticGear", useAutomaticGear)("useAccelerationButton",
                                                  useAccelerationButton)("handlingPreset", handlingPreset);
    }
};

// The settings screen of the main menu, on the object tagged
// "MainMenuController". Each of its six drop-downs has a change rule that
// applies the selected index at once (screen size, graphics quality, the
// vehicle package's driving settings) and writes it into the game manager's
// settings record; only SaveChanges writes the settings file. The game manager
// runs the same rules when it applies the stored settings at start.
//
// The change rules take no argument: each reads its own drop-down's index, so
// a drop-down may call them with or without its value. An index outside what
// a rule handles is stored but applies nothing.
class GameSettingsController : public Component {
    ROAMER_COMPONENT(GameSettingsController)

public:
    GameSettings gameSettings;    // the manager's record as the last change rule fetched it
    ScreenResolution standardRes; // the native size the resolution texts were built from
    Ref<Dropdown> dropdownResolution;
    Ref<Dropdown> dropdownGraphics;
    Ref<Dropdown> dropdownDrivingMode;
    Ref<Dropdown> dropdownGearbox;
    Ref<Dropdown> dropdownAcceleration;
    Ref<Dropdown> dropdownDrivingStyle;
    Ref<Text> nrInmatriculare; // optional: shows the plate text

    void Reflect(Reflector& r) override;
    void Start() override;

    // Builds the four resolution texts from the manager's native resolution.
    void SetListOfResolutions();

    void ResolutionChanged();
    void GraphicsChanged();
    void DrivingModeChanged();
    void GearboxChanged();
    void AccelerationChanged();
    void DrivingStyleChanged();

    void SetNrInmatriculare(const PlayerData& data);
    // The plate as typed, empty included; saves the profile at once.
    void SaveNumarInmatriculare(std::string text);
    void LoadGameSettings();
    void SaveChanges();
    void QuitGame();

private:
    // The drop-down behind a change rule; reports a missing one.
    Dropdown* Option(const Ref<Dropdown>& dropdown, std::string_view field) const;
    void FetchSettings();
    void StoreSettings() const;
    void RefreshApplied();

    AppliedSettings applied;
};

} // namespace roamer

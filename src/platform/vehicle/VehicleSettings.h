#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace roamer {

class GameObject;

enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };
enum class HandlingPreset { SemiArcade = 0, Simulation = 1, Drift = 2 };
enum class SpeedUnit { KMH = 0, MPH = 1 };

// The vehicle package's global settings, one per engine (VehicleSettings::Get()).
// The blow-off clips and wheel templates are content, read from
// assets/vehicle/settings.json when the settings are first used.
class VehicleSettings : public EngineService {
public:
    explicit VehicleSettings(Engine& engine);
    static VehicleSettings& Get();

    MobileController mobileController = MobileController::SteeringWheel;
    bool useAutomaticGear = true;
    bool useAccelerationButton = true;  // throttle by a button (on) or a slider (off)
    HandlingPreset handlingPreset = HandlingPreset::Simulation;
    SpeedUnit speedUnit = SpeedUnit::KMH;
    std::vector<std::string> blowoffClips;  // sound clip names
    std::vector<Ref<GameObject>> wheelTemplates;  // interchangeable wheels
};

}  // namespace roamer

ROAMER_ENUM(roamer::MobileController, {"TouchScreen", 0}, {"Gyro", 1}, {"SteeringWheel", 2}, {"Joystick", 3})
ROAMER_ENUM(roamer::HandlingPreset, {"SemiArcade", 0}, {"Simulation", 1}, {"Drift", 2})
ROAMER_ENUM(roamer::SpeedUnit, {"KMH", 0}, {"MPH", 1})

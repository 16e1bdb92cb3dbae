#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace roamer {

class GameObject;

enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };
enum class HandlingPreset { SemiArcade = 0, Simulation = 1, Drift = 2 };
enum class SpeedUnit { KMH = 0, MPH = 1 };

// How a handling preset drives: factors on the tyres' grip and the aids the
// car controller adds. Each car's own wheel friction is the base the factors
// scale, so a preset changes every car the same way.
struct HandlingSettings {
    float forwardGrip = 1.0f;       // x the wheels' forward friction stiffness
    float frontSidewaysGrip = 1.0f; // x the front wheels' sideways stiffness
    float rearSidewaysGrip = 1.0f;  // x the rear wheels' sideways stiffness
    float steerHelp = 0.0f;         // per second: how fast yaw is pulled to what the steering asks
    float antiRoll = 5000.0f;       // N per unit of compression difference across an axle
    float downforce = 0.0f;         // N per (m/s)^2
    bool tractionControl = true;    // the drive never asks more than the tyres' grip
    bool antiLockBrakes = true;     // the brakes never ask more than the tyres' grip
};

// The vehicle package's global settings, one per engine (VehicleSettings::Get()).
// The blow-off clips and wheel templates are content, read from
// assets/vehicle/settings.json when the settings are first used; that file may
// also tune the handling presets ("handling": {"Drift": {"rearSidewaysGrip": 0.5}}).
class VehicleSettings : public EngineService {
public:
    explicit VehicleSettings(Engine& engine);
    static VehicleSettings& Get();

    MobileController mobileController = MobileController::SteeringWheel;
    bool useAutomaticGear = true;
    bool useAccelerationButton = true; // throttle by a button (on) or a slider (off)
    HandlingPreset handlingPreset = HandlingPreset::Simulation;
    SpeedUnit speedUnit = SpeedUnit::KMH;
    std::vector<std::string> blowoffClips;       // sound clip names
    std::vector<Ref<GameObject>> wheelTemplates; // interchangeable wheels

    // semi-arcade: strong grip, steering help and a stiff, planted car;
    // simulation: the tyres as they are; drift: a loose rear and no traction control.
    std::array<HandlingSettings, 3> presets;
    const HandlingSettings& Handling() const;
    // The clip at an index of blowoffClips, or empty text outside it.
    std::string_view BlowoffClip(int index) const;

private:
    void Load(Engine& engine);
};

} // namespace roamer

ROAMER_ENUM(roamer::MobileController, {"TouchScreen", 0}, {"Gyro", 1}, {"SteeringWheel", 2}, {"Joystick", 3})
ROAMER_ENUM(roamer::HandlingPreset, {"SemiArcade", 0}, {"Simulation", 1}, {"Drift", 2})
ROAMER_ENUM(roamer::SpeedUnit, {"KMH", 0}, {"MPH", 1})

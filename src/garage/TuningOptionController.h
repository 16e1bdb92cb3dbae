#pragma once

// One tuning part for sale: its id (what owned-car records store), name,
// price, category and the figures it changes on a car. Pure data: the shop
// entry (TuningOptionHolderController) sells it, the garage installs it on the
// chosen car's list, and the car's tuning manager applies it when the car
// starts.

#include <string>

#include "platform/engine/Component.h"

namespace roamer {

class ParticleSystem;

class TuningOptionController : public Component {
    ROAMER_COMPONENT(TuningOptionController)

public:
    enum class CategorieTuningOption { ChipTuning = 0, Engine = 1, Transmission = 2, Drivetrain = 3 };
    enum class SubcategorieTuningOption {
        AirFilter = 0,
        Injectors = 1,
        Turbo = 2,
        Intercooler = 3,
        Radiator = 4,
        ForgedInternals = 5,
        Exhaust = 6,
        Suspension = 7,
    };

    int id = 0;
    std::string denumire;
    float powerGain = 0.0f;
    float weightReduction = 0.0f;
    float weightGain = 0.0f;
    float powerMultiplication = 1.0f;
    bool isAgressivRemap = false;
    float engineHeatRate = 1.0f;
    float price = 200.0f;
    CategorieTuningOption catTuningOption = CategorieTuningOption::ChipTuning;
    SubcategorieTuningOption subcatTuningOption = SubcategorieTuningOption::AirFilter;
    Ref<ParticleSystem> fumEvacuare;
    float suspensionDist = 0.0f;
    float forceAppDistance = 0.0f;
    float camberAngle = 0.0f; // kept for the catalogue; no car applies it
    float spring = 0.0f;
    float damping = 0.0f;
    float targetPos = 0.0f;

    void Reflect(Reflector& r) override;

    // The torque this option adds: an aggressive remap counts its gain
    // powerMultiplication times.
    float EffectivePowerGain() const { return powerGain * (isAgressivRemap ? powerMultiplication : 1.0f); }
};

} // namespace roamer

ROAMER_ENUM(roamer::TuningOptionController::CategorieTuningOption, {"ChipTuning", 0}, {"Engine", 1},
            {"Transmission", 2}, {"Drivetrain", 3})
ROAMER_ENUM(roamer::TuningOptionController::SubcategorieTuningOption, {"AirFilter", 0}, {"Injectors", 1},
            {"Turbo", 2}, {"Intercooler", 3}, {"Radiator", 4}, {"ForgedInternals", 5}, {"Exhaust", 6},
            {"Suspension", 7})

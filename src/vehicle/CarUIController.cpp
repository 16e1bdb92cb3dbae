#include "vehicle/CarUIController.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer {
namespace {

constexpr float kRpmPerDegree = 50.0f;
constexpr float kFullBoost = 30.0f;
constexpr float kGaugeSweep = 270.0f; // degrees of the fuel and temperature gauges
constexpr float kHottestEngine = 110.0f;
constexpr float kMilesPerKilometre = 0.62f;

void SetNeedle(const Ref<GameObject>& needle, float z) {
    GameObject* object = needle.Get();
    if (object == nullptr)
        return;
    Transform& t = object->transform();
    const glm::vec3 angles = t.eulerAngles();
    t.SetEulerAngles({angles.x, angles.y, z});
}

} // namespace

void CarUIController::Reflect(Reflector& r) {
    r("RPMNeedle", RPMNeedle);
    r("KMHNeedle", KMHNeedle);
    r("fuelNeedle", fuelNeedle);
    r("waterNeedle", waterNeedle);
    r("TurboNeedle", TurboNeedle);
    r("KMHLabel", KMHLabel);
    r("speedIndexMultiplication", speedIndexMultiplication);
    r("rpmIndexMultiplication", rpmIndexMultiplication);
    r("targetSpeedUntilSpeedMultiplicationAvailable", targetSpeedUntilSpeedMultiplicationAvailable);
    r("valoareMinimaDeMultiplicare", valoareMinimaDeMultiplicare);
    r("vitezaDeScadereAceasuluiInFunctieDeSpeed", vitezaDeScadereAceasuluiInFunctieDeSpeed);
    r("boostRotationAngles", boostRotationAngles);
    r("RPMNeedleRotation", RPMNeedleRotation);
    r("KMHNeedleRotation", KMHNeedleRotation);
    r("fuelNeedleRotation", fuelNeedleRotation);
    r("heatNeedleRotation", heatNeedleRotation);
    r("vehicleController", vehicleController);
    // vehicleSettings is the package's service, not a value a scene can hold.
    r.Op("GetValues", this, &CarUIController::GetValues);
}

void CarUIController::Start() {
    vehicleController = GetComponent<VehicleController>();
    if (VehicleController* car = vehicleController.Get())
        car->useDamage = false;
}

void CarUIController::GetValues() {
    const VehicleController* car = vehicleController.Get();
    if (car == nullptr)
        return;
    if (vehicleSettings == nullptr)
        vehicleSettings = &VehicleSettings::Get();

    RPMNeedleRotation = car->engineRPM / kRpmPerDegree * rpmIndexMultiplication;
    SetNeedle(RPMNeedle, -RPMNeedleRotation);

    ShowSpeed(car->speed);
    KMHNeedleRotation = SpeedNeedleRotation(car->speed, vehicleSettings->speedUnit == SpeedUnit::MPH);
    SetNeedle(KMHNeedle, -KMHNeedleRotation);

    if (car->useTurbo)
        SetNeedle(TurboNeedle, car->turboBoost / kFullBoost * boostRotationAngles);

    // An empty tank capacity has no fraction to show; the needle stays put
    // rather than turning to an undefined angle.
    if (car->fuelTankCapacity != 0.0f) {
        fuelNeedleRotation = car->fuelTank / car->fuelTankCapacity * kGaugeSweep;
        SetNeedle(fuelNeedle, -fuelNeedleRotation);
    }

    heatNeedleRotation = car->engineHeat / kHottestEngine * kGaugeSweep;
    SetNeedle(waterNeedle, -heatNeedleRotation);
}

float CarUIController::SpeedNeedleRotation(float v, bool milesPerHour) const {
    const float m = speedIndexMultiplication;
    if (milesPerHour)
        return v * kMilesPerKilometre * m;
    // Past the target speed the scale shrinks with speed down to its floor,
    // so a dial fits a car's whole range while staying readable in town.
    const float target = targetSpeedUntilSpeedMultiplicationAvailable;
    float f = m;
    if (v > target) {
        f = m - (v * m / target - m) / vitezaDeScadereAceasuluiInFunctieDeSpeed;
        if (f <= valoareMinimaDeMultiplicare)
            f = valoareMinimaDeMultiplicare;
    }
    return f * v;
}

void CarUIController::ShowSpeed(float speed) {
    Text* label = KMHLabel.Get();
    // Beyond any real speed (or not a number) there are no digits to round to.
    if (label == nullptr || !(std::fabs(speed) < 1e9f))
        return;
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, std::llround(speed));
    if (error != std::errc())
        return;
    const std::string_view reading(digits, static_cast<std::size_t>(end - digits));
    // Written only on a change, so the label costs no allocation per frame.
    if (label->text != reading)
        label->text.assign(reading);
}

} // namespace roamer

#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class Text;
class VehicleController;
class VehicleSettings;

// The needles and speed label of the car's own dashboard, following the
// vehicle controller beside it. Needles turn about their scene z axis; their
// x and y angles stay as they are. Every needle reads clockwise (negative z)
// except the turbo needle, which turns the other way and only on a car with a
// turbo. Absent needles and label are skipped.
class CarUIController : public Component {
    ROAMER_COMPONENT(CarUIController)

public:
    Ref<GameObject> RPMNeedle;
    Ref<GameObject> KMHNeedle;
    Ref<GameObject> fuelNeedle;
    Ref<GameObject> waterNeedle;
    Ref<GameObject> TurboNeedle;
    Ref<Text> KMHLabel;
    float speedIndexMultiplication = 1.0f; // degrees per km/h up to the target speed
    float rpmIndexMultiplication = 1.0f;
    float targetSpeedUntilSpeedMultiplicationAvailable = 80.0f; // km/h
    float valoareMinimaDeMultiplicare = 1.0f; // lowest degrees per km/h above the target speed
    float vitezaDeScadereAceasuluiInFunctieDeSpeed = 2.0f;
    float boostRotationAngles = 270.0f; // degrees at full boost

private:
    float RPMNeedleRotation = 0.0f;
    float KMHNeedleRotation = 0.0f;
    float fuelNeedleRotation = 0.0f;
    float heatNeedleRotation = 0.0f;
    Ref<VehicleController> vehicleController;
    // The package's global settings live as long as the engine, which
    // outlives every component; fetched on first use.
    VehicleSettings* vehicleSettings = nullptr;

public:
    void Reflect(Reflector& r) override;
    // Takes the controller beside it and switches its damage deformation off.
    void Start() override;
    void Update() override { GetValues(); }

    void GetValues();

private:
    // Degrees of the road speed needle (before its sign) at v km/h; miles per
    // hour read the plain scale at 0.62 of v.
    float SpeedNeedleRotation(float v, bool milesPerHour) const;
    void ShowSpeed(float speed);
};

} // namespace roamer

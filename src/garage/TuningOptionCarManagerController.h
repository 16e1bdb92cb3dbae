#pragma once

// The tuning manager on every drivable car: the car's installed tuning options
// and, once when the car object starts, their effect on the car (torque, mass,
// engine heat rate, turbo, exhaust parts and smoke, suspension).
//
// Every option is applied on top of the car's own figures, so torque and mass
// add up, heat rates multiply and the last suspension option wins. Installing
// an option later only changes the list: the figures change on the next car
// object that starts with it. The city and test-drive cars are copies of a
// started display copy: they carry its own figures from before its options
// (ownFigures) and start again from those, so every option counts once, and
// their copied exhaust parts are replaced, not doubled.

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/physics/WheelCollider.h"

namespace roamer {

class CarDetailController;
class GameObject;
class Rigidbody;
class TuningOptionController;
class VehicleController;

// One wheel's suspension as the car has it without options.
struct OwnSuspension {
    static constexpr std::string_view kTypeName = "OwnSuspension";
    float suspensionDistance = 0.0f;
    float forceAppPointDistance = 0.0f;
    JointSpring suspensionSpring;
    void Reflect(Reflector& r) {
        r("suspensionDistance", suspensionDistance)("forceAppPointDistance", forceAppPointDistance)(
            "suspensionSpring", suspensionSpring);
    }
};

// The figures options change, as the car had them before its first options.
// A reflected field, so that a copy of the car takes them along.
struct OwnFigures {
    static constexpr std::string_view kTypeName = "OwnFigures";
    bool taken = false;
    float engineTorque = 0.0f;
    float engineHeatRate = 1.0f;
    bool useTurbo = false;
    bool turboSwitch = false;
    float mass = 0.0f;
    float debitStartSize = 0.0f;
    float debitEmissionRate = 0.0f;
    std::vector<OwnSuspension> wheels; // in the controller's order
    void Reflect(Reflector& r) {
        r("taken", taken)("engineTorque", engineTorque)("engineHeatRate", engineHeatRate)(
            "useTurbo", useTurbo)("turboSwitch", turboSwitch)("mass", mass)("debitStartSize", debitStartSize)(
            "debitEmissionRate", debitEmissionRate)("wheels", wheels);
    }
};

class TuningOptionCarManagerController : public Component {
    ROAMER_COMPONENT(TuningOptionCarManagerController)

public:
    // Option objects of the garage's TuningOptions, in installation order.
    std::vector<Ref<GameObject>> optiuniDeTuning;
    // The car's exhaust outlets: each object is the parent an exhaust part goes under.
    std::vector<Ref<GameObject>> exhaustPositions;
    std::vector<Ref<GameObject>> exhaustInstances;
    Ref<VehicleController> carController;
    Ref<Rigidbody> carBody;
    OwnFigures ownFigures;

    // The hidden child that holds the car's own copies of its options.
    static constexpr std::string_view kCarriedPartsName = "FittedParts";

    void Reflect(Reflector& r) override;
    void Start() override;

    void SetOptionsOnCar();

    // The installed options are the garage's catalogue objects, which go with
    // the garage scene. A car about to leave it takes its own copies along,
    // under a hidden child, and its list points at them from then on, so the
    // copies made of it in the next scene still know their parts.
    void CarryParts();

    // The option data of the installed list, in order; entries whose object
    // is gone or carries no option are left out.
    std::vector<TuningOptionController*> InstalledOptions() const;

private:
    void TakeOrRestoreOwnFigures(CarDetailController* details);
    void RemoveCopiedExhausts(CarDetailController* details);
    void ApplyOption(const TuningOptionController& t, const GameObject& optionObject,
                     CarDetailController* details);
    void FitExhausts(const GameObject& optionObject, CarDetailController* details);
    void ApplySuspension(const TuningOptionController& t);
    static void EnlargeRemapSmoke(CarDetailController& details);
};

} // namespace roamer

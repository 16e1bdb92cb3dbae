#pragma once

// The tuning manager on every drivable car: the car's installed tuning options
// and, once when the car object starts, their effect on the car (torque, mass,
// engine heat rate, turbo, exhaust parts and smoke, suspension).
//
// Every option is applied on top of the figures the car object has when it
// starts, so torque and mass add up, heat rates multiply and the last
// suspension option wins. Installing an option later only changes the list:
// the figures change on the next car object that starts with it. A car copied
// from a started car already carries the applied figures and applies its list
// once more on top; its copied exhaust parts are replaced, not doubled.

#include <vector>

#include "platform/engine/Component.h"

namespace roamer {

class CarDetailController;
class GameObject;
class Rigidbody;
class TuningOptionController;
class VehicleController;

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

    void Reflect(Reflector& r) override;
    void Start() override;

    void SetOptionsOnCar();

    // The option data of the installed list, in order; entries whose object
    // is gone or carries no option are left out.
    std::vector<TuningOptionController*> InstalledOptions() const;

private:
    void RemoveCopiedExhausts(CarDetailController* details);
    void ApplyOption(const TuningOptionController& t, const GameObject& optionObject,
                     CarDetailController* details);
    void FitExhausts(const GameObject& optionObject, CarDetailController* details);
    void ApplySuspension(const TuningOptionController& t);
    static void EnlargeRemapSmoke(CarDetailController& details);
};

} // namespace roamer

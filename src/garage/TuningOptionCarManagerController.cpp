/*
 * Applies a car's installed tuning options to its controller, body, wheels and smoke figures.
 * Start fetches the controller and body; SetOptionsOnCar then records or restores the car's own
 * figures, removes exhaust parts that came with a copy, and applies the options in list order.
 * Because the restore and the removal come first, the whole pass can run again without its effects
 * piling up. CarryParts stands apart: it swaps list entries for copies kept under the car and
 * changes no figures.
 */
#include "garage/TuningOptionCarManagerController.h"

#include <string>

#include "garage/TuningOptionController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarDetailController.h"

namespace roamer {
namespace {

// A remap enlarges only smoke that is still small, so a second remap cannot
// blow it up without bound.
constexpr float kRemapSizeBelow = 20.0f;
constexpr float kRemapSizeFactor = 1.5f;
constexpr float kRemapRateBelow = 4.0f;
constexpr float kRemapRateFactor = 6.0f;

using Categorie = TuningOptionController::CategorieTuningOption;
using Subcategorie = TuningOptionController::SubcategorieTuningOption;

} // namespace

void TuningOptionCarManagerController::Reflect(Reflector& r) {
    // exhaustInstances has to be reflected along with ownFigures: a copied car finds the exhaust
    // parts it inherited only through that list.
    r("optiuniDeTuning", optiuniDeTuning)("exhaustPositions", exhaustPositions)(
        "exhaustInstances", exhaustInstances)("carController",
                                              carController)("carBody", carBody)("ownFigures", ownFigures);
    r.Op("SetOptionsOnCar", this, &TuningOptionCarManagerController::SetOptionsOnCar);
    r.Op("CarryParts", this, &TuningOptionCarManagerController::CarryParts);
}

void TuningOptionCarManagerController::Start() {
    // Both references must be set before the options are applied. The first pass marks the own
    // figures as taken even when the controller or body is null, and a later pass would then
    // restore zero torque or mass.
    carController = GetComponent<VehicleController>();
    carBody = GetComponent<Rigidbody>();
    SetOptionsOnCar();
}

std::vector<TuningOptionController*> TuningOptionCarManagerController::InstalledOptions() const {
    std::vector<TuningOptionController*> options;
    options.reserve(optiuniDeTuning.size());
    for (const Ref<GameObject>& entry : optiuniDeTuning) {
        const GameObject* object = entry.Get();
        if (object == nullptr)
            continue;
        if (auto* t = object->GetComponent<TuningOptionController>())
            options.push_back(t);
    }
    return options;
}

void TuningOptionCarManagerController::SetOptionsOnCar() {
    CarDetailController* details = GetComponent<CarDetailController>();
    TakeOrRestoreOwnFigures(details);
    // Must run before the loop: FitExhausts adds to the same list, so a later removal would
    // destroy the parts just fitted.
    RemoveCopiedExhausts(details);
    for (const TuningOptionController* t : InstalledOptions())
        ApplyOption(*t, t->gameObject(), details);
}

// Taken the first time a car applies options; a copy of that car (or a second
// application on it) goes back to them first, so no option counts twice.
void TuningOptionCarManagerController::TakeOrRestoreOwnFigures(CarDetailController* details) {
    VehicleController* car = carController.Get();
    Rigidbody* body = carBody.Get();
    OwnFigures& own = ownFigures;
    if (!own.taken) {
        own = OwnFigures{};
        own.taken = true;
        if (car != nullptr) {
            own.engineTorque = car->engineTorque;
            own.engineHeatRate = car->engineHeatRate;
            own.useTurbo = car->useTurbo;
            own.turboSwitch = car->turboSwitch;
            for (const VehicleWheel& wheel : car->wheels) {
                const WheelCollider* c = wheel.collider.Get();
                // A wheel without a collider still gets an entry, which keeps the saved list in
                // step with the car's wheels; the restore below pairs the two by index.
                own.wheels.push_back(c == nullptr
                                         ? OwnSuspension{}
                                         : OwnSuspension{c->suspensionDistance, c->forceAppPointDistance,
                                                         c->suspensionSpring});
            }
        }
        if (body != nullptr)
            own.mass = body->mass;
        if (details != nullptr) {
            own.debitStartSize = details->debitStartSize;
            own.debitEmissionRate = details->debitEmissionRate;
        }
        return;
    }
    // The car has applied options before, so its current figures already include them. With an own
    // torque of 400 and one option adding 50, this pass goes back to 400 and ends at 450 instead
    // of 500.
    if (car != nullptr) {
        car->engineTorque = own.engineTorque;
        car->engineHeatRate = own.engineHeatRate;
        car->useTurbo = own.useTurbo;
        car->turboSwitch = own.turboSwitch;
        // Bounded by both lists, since the car may have more or fewer wheels than when the figures
        // were taken.
        for (std::size_t i = 0; i < car->wheels.size() && i < own.wheels.size(); ++i)
            if (WheelCollider* c = car->wheels[i].collider.Get()) {
                c->suspensionDistance = own.wheels[i].suspensionDistance;
                c->forceAppPointDistance = own.wheels[i].forceAppPointDistance;
                c->suspensionSpring = own.wheels[i].suspensionSpring;
            }
    }
    if (body != nullptr)
        body->mass = own.mass;
    if (details != nullptr) {
        details->debitStartSize = own.debitStartSize;
        details->debitEmissionRate = own.debitEmissionRate;
    }
}

void TuningOptionCarManagerController::CarryParts() {
    Transform& car = transform();
    Transform* holder = car.Find(kCarriedPartsName);
    Engine& engine = Engine::Current();
    for (Ref<GameObject>& entry : optiuniDeTuning) {
        const GameObject* option = entry.Get();
        // An option already under this car was carried earlier, so a repeated call makes no second
        // copy of it.
        if (option == nullptr || option->transform().IsChildOf(car))
            continue;
        // The holder is made only when the first part needs it; a car with nothing to carry gets
        // no extra child, and a holder found by name is used again.
        if (holder == nullptr) {
            GameObject* made = engine.CreateGameObject(std::string(kCarriedPartsName), &car);
            // Kept out of sight: only the copies fitted on the outlets show.
            made->SetActive(false);
            holder = &made->transform();
        }
        // The entry is replaced in place, so the installation order survives, and with it which
        // suspension option is applied last.
        entry = engine.Instantiate(*option, holder);
    }
}

// Exhaust parts in the list came with a copy of a started car: they sit on
// this car's outlets already and would double up with the ones fitted now.
void TuningOptionCarManagerController::RemoveCopiedExhausts(CarDetailController* details) {
    if (exhaustInstances.empty())
        return;
    Engine& engine = Engine::Current();
    for (const Ref<GameObject>& part : exhaustInstances)
        if (GameObject* object = part.Get())
            engine.Destroy(object);
    exhaustInstances.clear();
    // The smoke entries belong to the parts just destroyed; FitExhausts fills the list again for a
    // diesel car.
    if (details != nullptr)
        details->evacuari.clear();
}

void TuningOptionCarManagerController::ApplyOption(const TuningOptionController& t,
                                                   const GameObject& optionObject,
                                                   CarDetailController* details) {
    VehicleController* car = carController.Get();
    if (car != nullptr) {
        // Torque adds and heat multiplies: gains of 50 and 30 turn 400 into 480, while heat rates
        // of 1.2 and 1.5 turn 1.0 into 1.8.
        car->engineTorque += t.EffectivePowerGain();
        car->engineHeatRate *= t.engineHeatRate;
    }
    if (Rigidbody* body = carBody.Get()) {
        body->mass += t.weightGain;
        body->mass -= t.weightReduction;
    }
    // The figures above change for every category; the cases add what only certain options do, so
    // a transmission option needs nothing more.
    switch (t.catTuningOption) {
    case Categorie::Engine:
        if (t.subcatTuningOption == Subcategorie::Exhaust)
            FitExhausts(optionObject, details);
        else if (t.subcatTuningOption == Subcategorie::Turbo && car != nullptr)
            // Fitting a turbo gives the car one, and it is switched on.
            car->useTurbo = car->turboSwitch = true;
        break;
    case Categorie::ChipTuning:
        if (t.isAgressivRemap && details != nullptr)
            EnlargeRemapSmoke(*details);
        break;
    case Categorie::Drivetrain:
        if (t.subcatTuningOption == Subcategorie::Suspension)
            ApplySuspension(t);
        break;
    case Categorie::Transmission:
        break;
    }
}

// One copy of the part per outlet, keeping the part's own placement under it.
// Only a diesel car's record drives exhaust smoke; a petrol car's part smokes
// not at all.
void TuningOptionCarManagerController::FitExhausts(const GameObject& optionObject,
                                                   CarDetailController* details) {
    Engine& engine = Engine::Current();
    // True only when details exist, which is why the diesel branch below uses them without another
    // null check.
    const bool isDiesel = details != nullptr && details->isDiesel;
    for (const Ref<GameObject>& position : exhaustPositions) {
        GameObject* outlet = position.Get();
        if (outlet == nullptr)
            continue;
        GameObject* part = engine.Instantiate(optionObject, &outlet->transform());
        exhaustInstances.emplace_back(part);
        // The smoke is taken from the new copy, not from the option object, so that what is driven
        // or switched off is the part on this outlet.
        const auto* copy = part->GetComponent<TuningOptionController>();
        ParticleSystem* smoke = copy != nullptr ? copy->fumEvacuare.Get() : nullptr;
        if (smoke == nullptr)
            continue;
        if (isDiesel)
            details->evacuari.emplace_back(smoke);
        else
            smoke->gameObject().SetActive(false);
    }
}

void TuningOptionCarManagerController::ApplySuspension(const TuningOptionController& t) {
    VehicleController* car = carController.Get();
    if (car == nullptr)
        return;
    for (const VehicleWheel& wheel : car->wheels) {
        WheelCollider* collider = wheel.collider.Get();
        if (collider == nullptr)
            continue;
        // These values replace the collider's own instead of adding to them, so a zero in the
        // option is written as zero too.
        collider->suspensionDistance = t.suspensionDist;
        collider->forceAppPointDistance = t.forceAppDistance;
        collider->suspensionSpring.spring = t.spring;
        collider->suspensionSpring.damper = t.damping;
        collider->suspensionSpring.targetPosition = t.targetPos;
    }
}

void TuningOptionCarManagerController::EnlargeRemapSmoke(CarDetailController& details) {
    // A size of 10 becomes 15 after one remap and 22.5 after a second, and a third leaves it
    // alone. A rate of 1 becomes 6 at once and then stays.
    if (details.debitStartSize < kRemapSizeBelow)
        details.debitStartSize *= kRemapSizeFactor;
    if (details.debitEmissionRate < kRemapRateBelow)
        details.debitEmissionRate *= kRemapRateFactor;
}

} // namespace roamer

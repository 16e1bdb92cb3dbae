#include "platform/vehicle/Vehicles.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/VehicleController.h"

namespace roamer {
namespace {

// The scene-wide active player vehicle, one per engine.
class PlayerVehicle : public EngineService {
public:
    explicit PlayerVehicle(Engine&) {}
    Ref<VehicleController> active;
};

}  // namespace

VehicleController* Vehicles::Spawn(const VehicleController& original, glm::vec3 position, glm::quat rotation,
                                   bool asPlayerVehicle, bool controllable, bool engineRunning) {
    Engine& engine = Engine::Current();
    GameObject* copy = engine.Instantiate(original.gameObject(), position, rotation);
    if (copy == nullptr) return nullptr;
    if (asPlayerVehicle) copy->tag = "Player";
    // The template may be a hidden car (the garage's choice): the copy drives.
    copy->SetActive(true);
    auto* vehicle = copy->GetComponent<VehicleController>();
    if (vehicle == nullptr) return nullptr;
    // A copy of a car in motion starts at rest where it is put.
    Physics::PlaceAtRest(*copy, position, rotation);
    vehicle->canControl = controllable;
    if (engineRunning) vehicle->StartEngine();
    else vehicle->KillEngine();
    if (asPlayerVehicle) SetActivePlayerVehicle(vehicle);
    return vehicle;
}

VehicleController* Vehicles::ActivePlayerVehicle() {
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->Service<PlayerVehicle>().active.Get() : nullptr;
}

void Vehicles::SetActivePlayerVehicle(VehicleController* vehicle) {
    Engine::Current().Service<PlayerVehicle>().active = vehicle;
}

bool Vehicles::CheckVehicle(const VehicleController* vehicle) {
    if (vehicle != nullptr) return true;
    Engine::Current().log.Error("Vehicle is missing");
    return false;
}

void Vehicles::WakeUp(VehicleController* vehicle) {
    if (vehicle != nullptr) vehicle->WakeUp();
}

}  // namespace roamer

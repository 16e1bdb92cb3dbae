/*
 * Puts cars where the scene needs them and remembers which one the player drives. Spawn copies a
 * template and sets up the copy, while EnterVolume and LeaveVolumes work out a spot beside or
 * inside trigger volumes and hand it to PlaceAtRest, which also wakes the car. The state kept
 * between calls is one reference in a per-engine service, written by SetActivePlayerVehicle and
 * read by ActivePlayerVehicle. The helpers at the top supply the geometry: the car's box, the
 * overlap test and the ground height.
 */
#include "platform/vehicle/Vehicles.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace roamer {
namespace {

// The scene-wide active player vehicle, one per engine.
class PlayerVehicle : public EngineService {
public:
    explicit PlayerVehicle(Engine&) {}
    // A Ref and not a plain pointer, so that Get answers null after the car is destroyed and
    // nobody has to clear it.
    Ref<VehicleController> active;
};

// The world box around the car's solid colliders; false when it has none in the world.
bool BodyBounds(const VehicleController& vehicle, glm::vec3& min, glm::vec3& max) {
    // min and max are written only once a part with bounds is found, so a caller must not read
    // them after a false answer.
    const Rigidbody* body = vehicle.Body();
    if (body == nullptr)
        return false;
    bool any = false;
    for (const Collider* part : body->Parts()) {
        glm::vec3 lo, hi;
        if (!part->GetWorldBounds(lo, hi))
            continue;
        // The first box found replaces min and max, which arrive uninitialised; later ones only
        // widen them.
        min = any ? glm::min(min, lo) : lo;
        max = any ? glm::max(max, hi) : hi;
        any = true;
    }
    return any;
}

bool Overlap(glm::vec3 minA, glm::vec3 maxA, glm::vec3 minB, glm::vec3 maxB) {
    // Boxes that just touch count as overlapping: 0..2 and 2..5 on one axis do, 0..2 and 2.1..5 do
    // not.
    return glm::all(glm::lessThanEqual(minA, maxB)) && glm::all(glm::lessThanEqual(minB, maxA));
}

// The ground under a point, looking down from a little above it; the point's own height without ground.
float GroundBelow(const VehicleController& vehicle, glm::vec3 point) {
    const Rigidbody* body = vehicle.Body();
    RaycastHit hit;
    // Starting 2 above and casting 50 down reaches 48 below the point: for a height of 10 the ray
    // runs from 12 to -38.
    const glm::vec3 from = point + glm::vec3(0, 2, 0);
    if (body != nullptr &&
        PhysicsWorld::Get().CastWheelRay(from, {0, -1, 0}, 50.0f, *body, vehicle.gameObject().layer, hit))
        return hit.point.y;
    return point.y;
}

bool OwnVolume(const VehicleController& vehicle, const Collider& volume) {
    return &volume.gameObject() == &vehicle.gameObject() || volume.transform().IsChildOf(vehicle.transform());
}

} // namespace

VehicleController* Vehicles::Spawn(const VehicleController& original, glm::vec3 position, glm::quat rotation,
                                   bool asPlayerVehicle, bool controllable, bool engineRunning) {
    Engine& engine = Engine::Current();
    GameObject* copy = engine.Instantiate(original.gameObject(), position, rotation);
    if (copy == nullptr)
        return nullptr;
    if (asPlayerVehicle)
        copy->tag = "Player";
    // The template may be a hidden car (the garage's choice): the copy drives.
    copy->SetActive(true);
    auto* vehicle = copy->GetComponent<VehicleController>();
    if (vehicle == nullptr)
        return nullptr;
    // A copy of a car in motion starts at rest where it is put.
    Physics::PlaceAtRest(*copy, position, rotation);
    vehicle->canControl = controllable;
    if (engineRunning)
        vehicle->StartEngine();
    else
        vehicle->KillEngine();
    // Registered last, so a spawn that returned null above leaves the previous player car active.
    if (asPlayerVehicle)
        SetActivePlayerVehicle(vehicle);
    return vehicle;
}

VehicleController* Vehicles::ActivePlayerVehicle() {
    Engine* engine = Engine::CurrentOrNull();
    // Works without a running engine too and then answers null, unlike the setter, which needs a
    // current one.
    return engine != nullptr ? engine->Service<PlayerVehicle>().active.Get() : nullptr;
}

void Vehicles::SetActivePlayerVehicle(VehicleController* vehicle) {
    Engine::Current().Service<PlayerVehicle>().active = vehicle;
}

bool Vehicles::CheckVehicle(const VehicleController* vehicle) {
    if (vehicle != nullptr)
        return true;
    Engine::Current().log.Error("Vehicle is missing");
    return false;
}

void Vehicles::WakeUp(VehicleController* vehicle) {
    if (vehicle != nullptr)
        vehicle->WakeUp();
}

void Vehicles::PlaceAtRest(VehicleController& vehicle, glm::vec3 position, glm::quat rotation) {
    Physics::PlaceAtRest(vehicle.gameObject(), position, rotation);
    // A car that was asleep would otherwise not update its wheels at the new place.
    vehicle.WakeUp();
}

bool Vehicles::EnterVolume(VehicleController& vehicle, const Collider& volume) {
    glm::vec3 lo, hi;
    if (!volume.GetWorldBounds(lo, hi))
        return false;
    glm::vec3 spot = (lo + hi) * 0.5f;
    // The ray starts from the centre's height: a volume from 0 to 4 has its centre at 2, so ground
    // is looked for from 4 down to -46.
    spot.y = GroundBelow(vehicle, spot);
    PlaceAtRest(vehicle, spot, vehicle.transform().rotation());
    glm::vec3 carLo, carHi;
    // Tested after the move, so on false the car already stands at the new spot and is not put
    // back.
    return BodyBounds(vehicle, carLo, carHi) && Overlap(carLo, carHi, lo, hi);
}

bool Vehicles::LeaveVolumes(VehicleController& vehicle,
                            const std::function<bool(const Collider&)>& travelsWithCar) {
    const auto notCounted = [&](const Collider* c) {
        return OwnVolume(vehicle, *c) || (travelsWithCar && travelsWithCar(*c));
    };
    std::vector<Collider*> touching;
    Physics::TouchingTriggers(vehicle.gameObject(), touching);
    // Volumes on the car itself or its children move along with it, so counting them would make
    // every spot look occupied.
    std::erase_if(touching, notCounted);
    if (touching.empty())
        return true;
    glm::vec3 carLo, carHi;
    // Without a box there is nothing to test spots with; the car stays where it is.
    if (!BodyBounds(vehicle, carLo, carHi))
        return false;
    const Transform& t = vehicle.transform();
    const glm::vec3 here = t.position();
    const glm::vec3 ways[] = {t.right(), -t.right(), t.forward(), -t.forward()};
    std::vector<Collider*> there;
    // Distance is the outer loop, so the nearest ring wins; within a ring the order is right,
    // left, front, back. At most 400 spots are tried.
    for (float distance = 1.0f; distance <= 100.0f; distance += 1.0f) {
        for (const glm::vec3& way : ways) {
            // Flattened before normalizing, so a car on a slope still moves the full distance over
            // the ground: a forward of (0, 0.6, 0.8) becomes (0, 0, 1).
            const glm::vec3 offset = glm::normalize(glm::vec3(way.x, 0.0f, way.z)) * distance;
            there.clear();
            // The car keeps its rotation, so its present box, shifted by the offset, has the right
            // size at the new spot.
            Physics::TriggersInBox(carLo + offset, carHi + offset, there);
            std::erase_if(there, notCounted);
            if (!there.empty())
                continue;
            glm::vec3 spot = here + offset;
            spot.y = GroundBelow(vehicle, spot);
            PlaceAtRest(vehicle, spot, t.rotation());
            return true;
        }
    }
    return false;
}

} // namespace roamer

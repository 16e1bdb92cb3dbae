#include "traffic/TrafficCarActivationController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "traffic/TrafficSupport.h"

namespace roamer {

namespace {

// Whether `other`'s box comes within `gap` of the box of `car`.
bool Overlap(const GameObject& car, const GameObject& other, float gap) {
    CarBox a, b;
    return CarBoxOf(car, a) && CarBoxOf(other, b) && OverlapDepth(a, b, 0.5f * gap) > 0.0f;
}

void AddOnce(std::vector<Ref<GameObject>>& list, GameObject& car) {
    const Ref<GameObject> handle(&car);
    if (std::find(list.begin(), list.end(), handle) == list.end())
        list.push_back(handle);
}

} // namespace

void TrafficCarActivationController::Reflect(Reflector& r) {
    r("seeTrafficOnStayCollision", seeTrafficOnStayCollision)("followPlayerVehicle", followPlayerVehicle);
}

void TrafficCarActivationController::Awake() {
    seeTrafficOnStayCollision = true;
    box = GetComponent<BoxCollider>();
    WaitOnGameManager(*this, kStayWindowSeconds, [volume = Ref<TrafficCarActivationController>(this)] {
        if (TrafficCarActivationController* still = volume.Get())
            still->seeTrafficOnStayCollision = false;
    });
}

void TrafficCarActivationController::Start() {
    CollectWithTag(kTrafficCarTag, traffic);
    // Room for every car, so switching cars off never allocates in a frame.
    switchedOff.reserve(traffic.size() + 16);
}

void TrafficCarActivationController::FixedUpdate() {
    if (followPlayerVehicle)
        Follow();
    ClearWherePlayerLanded();
    SwitchOnCarsBackInside();
}

void TrafficCarActivationController::Follow() {
    const VehicleController* player = Vehicles::ActivePlayerVehicle();
    if (player == nullptr)
        return;
    transform().SetPosition(player->transform().position());
}

bool TrafficCarActivationController::Contains(glm::vec3 world) const {
    const BoxCollider* volume = box.Get();
    if (volume == nullptr)
        return false;
    const glm::vec3 local = transform().InverseTransformPoint(world) - volume->center;
    const glm::vec3 half = 0.5f * volume->size;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

void TrafficCarActivationController::SwitchOnCarsBackInside() {
    for (std::size_t i = 0; i < switchedOff.size();) {
        GameObject* car = switchedOff[i].Get();
        // Gone, or switched on by something else: no longer this volume's to wait for.
        const bool forgotten = car == nullptr || car->activeSelf();
        const bool back = !forgotten && Contains(car->transform().position()) && !SpotTaken(*car);
        if (!forgotten && !back) {
            ++i;
            continue;
        }
        if (back)
            car->SetActive(true);
        switchedOff[i] = switchedOff.back();
        switchedOff.pop_back();
    }
}

bool TrafficCarActivationController::SpotTaken(const GameObject& car) const {
    for (const Ref<GameObject>& other : traffic) {
        const GameObject* o = other.Get();
        if (o != nullptr && o != &car && o->activeInHierarchy() && Overlap(car, *o, kClearMargin))
            return true;
    }
    const VehicleController* player = Vehicles::ActivePlayerVehicle();
    return player != nullptr && Overlap(car, player->gameObject(), kClearMargin);
}

// Driving, the physics keeps the player's car out of traffic; put down, it
// can land inside a car, and the two would be shoved apart or lock. Such a
// car steps aside by being switched off until the spot is clear.
void TrafficCarActivationController::ClearWherePlayerLanded() {
    const VehicleController* vehicle = Vehicles::ActivePlayerVehicle();
    GameObject* now = vehicle != nullptr ? &vehicle->gameObject() : nullptr;
    if (now == nullptr) {
        player = nullptr;
        return;
    }
    const glm::vec3 at = now->transform().position();
    const bool landed = player.Get() != now || glm::distance(at, playerAt) > kJumpDistance;
    player = now;
    playerAt = at;
    if (!landed)
        return;
    for (const Ref<GameObject>& other : traffic) {
        GameObject* car = other.Get();
        if (car == nullptr || car == now || !car->activeSelf() || !Overlap(*car, *now, 0.0f))
            continue;
        car->SetActive(false);
        AddOnce(switchedOff, *car);
    }
}

void TrafficCarActivationController::OnTriggerEnter(Collider& other) {
    Engine::Current().log.Info("is aici");
    GameObject& car = other.gameObject();
    if (!IsTrafficCar(car))
        return;
    car.SetActive(true);
    // A car made after the volume started can take a spot too.
    AddOnce(traffic, car);
}

void TrafficCarActivationController::OnTriggerStay(Collider& other) {
    if (seeTrafficOnStayCollision && IsTrafficCar(other.gameObject()))
        other.gameObject().SetActive(true);
}

void TrafficCarActivationController::OnTriggerExit(Collider& other) {
    GameObject& car = other.gameObject();
    if (!IsTrafficCar(car))
        return;
    car.SetActive(false);
    AddOnce(switchedOff, car);
}

} // namespace roamer

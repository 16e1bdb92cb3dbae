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

// Whether `other` stands on the spot of a car at `at` facing `forward`.
bool OnSpot(const GameObject& other, glm::vec3 at, glm::vec3 forward, glm::vec3 right) {
    const glm::vec3 offset = other.transform().position() - at;
    return std::abs(glm::dot(offset, forward)) < TrafficCarActivationController::kClearAlong &&
           std::abs(glm::dot(offset, right)) < TrafficCarActivationController::kClearAcross;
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
    const Transform& t = car.transform();
    const glm::vec3 at = t.position();
    const glm::vec3 forward = t.forward();
    const glm::vec3 right = t.right();
    for (const Ref<GameObject>& other : traffic) {
        const GameObject* o = other.Get();
        if (o != nullptr && o != &car && o->activeInHierarchy() && OnSpot(*o, at, forward, right))
            return true;
    }
    const VehicleController* player = Vehicles::ActivePlayerVehicle();
    return player != nullptr && OnSpot(player->gameObject(), at, forward, right);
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

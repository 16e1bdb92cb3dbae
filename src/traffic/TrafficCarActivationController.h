#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace roamer {

class BoxCollider;

// A trigger volume that switches traffic cars on as they enter it and off as
// they leave it. During its first second of life, cars that stay inside are
// switched on as well; after that, staying changes nothing. A car switched
// off is out of the running scene (no frame step, no physics, no contacts)
// and keeps its fields.
//
// Since a car switched off has no contacts, its entering could never be seen
// by contact: traffic that left would stay off for good. So every physics
// step the volume tests the cars it switched off against its box, and one
// that is inside again has entered: it is switched on, unless another car
// (traffic or the player's) stands on its spot, in which case it waits until
// the spot is clear. A map's volume may ride with the player's car.
class TrafficCarActivationController : public Component {
    ROAMER_COMPONENT(TrafficCarActivationController)

public:
    static constexpr float kStayWindowSeconds = 1.0f;
    // The spot a returning car needs clear, about its centre: along and across it.
    static constexpr float kClearAlong = 6.0f;
    static constexpr float kClearAcross = 2.2f;

    bool seeTrafficOnStayCollision = false;
    // Keeps the volume centred on the active player vehicle, before every physics step.
    bool followPlayerVehicle = false;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The cars this volume switched off that have not come back yet.
    std::size_t WaitingCount() const { return switchedOff.size(); }
    // Whether a world point lies inside the volume's box.
    bool Contains(glm::vec3 world) const;

private:
    void Follow();
    void SwitchOnCarsBackInside();
    bool SpotTaken(const GameObject& car) const;

    Ref<BoxCollider> box;
    std::vector<Ref<GameObject>> switchedOff;
    // Every traffic car of the scene at start, and the player's car, may take a returning car's spot.
    std::vector<Ref<GameObject>> traffic;
};

} // namespace roamer

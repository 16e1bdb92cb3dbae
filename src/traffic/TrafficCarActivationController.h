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
// the spot is clear: the room round its box, not just a strip along its lane,
// since a car may stand across the lane or the player's car may have been
// put down there. Bodies woken inside each other are shoved apart by the
// physics, and a car that keeps driving into the one it is inside stays
// locked there.
//
// For the same reason, when the player's car appears or is put down
// somewhere new (the map's start, the home jump, a house spawn), traffic
// cars its box lands in are switched off and wait, like cars that left,
// until the player's car has cleared their spot. A map's volume may ride
// with the player's car.
class TrafficCarActivationController : public Component {
    ROAMER_COMPONENT(TrafficCarActivationController)

public:
    static constexpr float kStayWindowSeconds = 1.0f;
    // The gap a returning car needs all round its box.
    static constexpr float kClearMargin = 0.5f;
    // A player's car further than this from where it stood at the last step was put down, not driven.
    static constexpr float kJumpDistance = 5.0f;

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
    void ClearWherePlayerLanded();
    bool SpotTaken(const GameObject& car) const;

    Ref<BoxCollider> box;
    std::vector<Ref<GameObject>> switchedOff;
    // Every traffic car of the scene at start, and the player's car, may take a returning car's spot.
    std::vector<Ref<GameObject>> traffic;
    // The player's car at the last step and where it stood.
    Ref<GameObject> player;
    glm::vec3 playerAt{0.0f};
};

} // namespace roamer

#pragma once

#include "platform/render/ChaseCamera.h"

namespace roamer {

class PhysicsWorld;
class Rigidbody;

// The solid world between the player's car and its camera: the closest
// collider on the line (buildings, poles, other cars, the ground), passing
// through triggers, the "Ignore Raycast" layer and the car's own body.
class CarViewBlocker : public ViewBlocker {
public:
    CarViewBlocker(PhysicsWorld& world, const Rigidbody* own) : world(world), own(own) {}
    float ClearDistance(glm::vec3 origin, glm::vec3 direction, float distance) const override;

private:
    PhysicsWorld& world;
    const Rigidbody* own;
};

} // namespace roamer

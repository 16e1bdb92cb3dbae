#include "traffic/PietonController.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "platform/engine/Engine.h"

namespace roamer {

namespace {
constexpr float kSamePointSquared = 9.9999994e-11f;
constexpr float kSameWaySquared = 1e-10f; // a hundredth of a millimetre, squared
} // namespace

void PietonController::Reflect(Reflector& r) {
    r("path", path)("movementSpeed", movementSpeed)("index", index)("nextPos", nextPos);
}

void PietonController::Start() {
    if (path == nullptr || path->empty())
        return;
    if (const GameObject* first = path->front().Get())
        nextPos = first->transform().position();
}

void PietonController::Update() {
    if (path == nullptr || path->empty())
        return;
    if (!landed) {
        // Read once: a pedestrian's place is worked out through its parents.
        const glm::vec3 position = transform().position();
        if (!AtNextPos(position)) {
            WalkTowardsNextPos(position);
            return;
        }
    }
    if (index >= static_cast<int>(path->size()) - 1) {
        Engine::Current().Destroy(&gameObject());
        return;
    }
    TakeNextPoint();
}

bool PietonController::AtNextPos(glm::vec3 position) const {
    const glm::vec3 offset = position - nextPos;
    return glm::dot(offset, offset) < kSamePointSquared;
}

void PietonController::WalkTowardsNextPos(glm::vec3 position) {
    Transform& t = transform();
    const glm::vec3 toward = nextPos - position;
    const float distance = glm::length(toward);
    const float step = movementSpeed * Engine::Current().time.deltaTime;
    if (distance <= step) {
        t.SetPosition(nextPos);
        landed = true;
    } else {
        t.SetPosition(position + toward * (step / distance));
    }
    FaceAlong(toward);
}

// Facing where it goes, a person stays upright: only the way over the
// ground counts. Looking at the point itself leaned a pedestrian over
// towards a point above or below its feet, and on landing, with the point
// read back through its parents a hair away, tipped it whichever way that
// hair pointed. The way of the step just taken is never that small.
void PietonController::FaceAlong(glm::vec3 way) {
    const glm::vec2 ground{way.x, way.z};
    if (glm::dot(ground, ground) < kSameWaySquared)
        return;
    transform().SetRotation(glm::angleAxis(std::atan2(ground.x, ground.y), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void PietonController::TakeNextPoint() {
    index += 1;
    landed = false;
    // A point that no longer exists leaves nextPos where it is: the next
    // frame finds the pedestrian there and moves on to the point after.
    if (const GameObject* point = (*path)[static_cast<std::size_t>(index)].Get())
        nextPos = point->transform().position();
    else
        landed = true;
}

} // namespace roamer

#include "traffic/PietonController.h"

#include "platform/engine/Engine.h"

namespace roamer {

namespace {
constexpr float kSamePointSquared = 9.9999994e-11f;
}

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
    t.LookAt(nextPos, glm::vec3(0.0f, 1.0f, 0.0f));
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

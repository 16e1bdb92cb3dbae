#include "vehicle/SmoothFollowController.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace roamer {

void SmoothFollowController::Reflect(Reflector& r) {
    r("Target", Target)("speed", speed)("cameraHeight", cameraHeight);
}

void SmoothFollowController::Update() {
    const GameObject* target = Target.Get();
    if (target == nullptr)
        return;
    const Transform& followed = target->transform();
    // A negative speed would push the camera away; it is read as standing still.
    const float t = std::clamp(speed * Engine::Current().time.deltaTime, 0.0f, 1.0f);
    const glm::vec3 goal = followed.position() + glm::vec3(0.0f, static_cast<float>(cameraHeight), 0.0f);
    Transform& own = transform();
    own.SetPosition(own.position() + (goal - own.position()) * t);
    own.SetEulerAngles({90.0f, followed.eulerAngles().y, 0.0f});
}

} // namespace roamer

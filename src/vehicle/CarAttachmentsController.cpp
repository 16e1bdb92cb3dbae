#include "vehicle/CarAttachmentsController.h"

#include <glm/geometric.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace roamer {
namespace {

// The scene's forward axis fixes the arrows' roll (a target straight along
// it leaves no roll to fix; the look-at then picks one).
constexpr glm::vec3 kRollHint{0.0f, 0.0f, 1.0f};

void Aim(const Ref<GameObject>& arrow, glm::vec3 target) {
    GameObject* object = arrow.Get();
    if (object == nullptr)
        return;
    Transform& t = object->transform();
    const glm::vec3 toward = target - t.position();
    if (glm::dot(toward, toward) < 1e-12f)
        return; // on the target: no direction to show, the arrow stays as it was
    t.LookAt(target, kRollHint);
}

} // namespace

void CarAttachmentsController::Reflect(Reflector& r) {
    r("directionPointer", directionPointer)("inCarDirectionPointer", inCarDirectionPointer)(
        "directionToPoint", directionToPoint)("startToPoint", startToPoint);
    r.Op("StopPointing", this, &CarAttachmentsController::StopPointing);
}

void CarAttachmentsController::Update() {
    if (!startToPoint)
        return;
    const GameObject* target = directionToPoint.Get();
    if (target == nullptr)
        return;
    const glm::vec3 point = target->transform().position();
    Aim(directionPointer, point);
    Aim(inCarDirectionPointer, point);
}

void CarAttachmentsController::StartPointing(GameObject* parkLocation) {
    startToPoint = true;
    directionToPoint = parkLocation;
    ShowArrows(true);
}

void CarAttachmentsController::StopPointing() {
    startToPoint = false;
    ShowArrows(false);
}

void CarAttachmentsController::ShowArrows(bool visible) {
    SetActive(directionPointer, visible);
    SetActive(inCarDirectionPointer, visible);
}

} // namespace roamer

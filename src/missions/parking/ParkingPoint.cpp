/*
 * Keeps isTouched in step with the player's car entering and leaving the trigger, and repaints the
 * renderer from that flag on every Update. The flag alone decides the colour, so when
 * QuestController clears it from outside, the look follows at the next Update.
 */
#include "missions/parking/ParkingPoint.h"

#include "missions/parking/QuestManagaer.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/physics/Collider.h"

namespace roamer {

void ParkingPoint::Reflect(Reflector& r) {
    r("isTouched", isTouched)("StandardMat", StandardMat)("TouchedMat", TouchedMat);
}

void ParkingPoint::Start() {
    look = GetComponent<MeshRenderer>();
    // Overrides a value loaded through Reflect, so a point starts out untouched.
    isTouched = false;
    ShowLook();
}

void ParkingPoint::Update() {
    ShowLook();
}

void ParkingPoint::ShowLook() {
    if (MeshRenderer* renderer = look.Get())
        renderer->color = isTouched ? TouchedMat : StandardMat;
}

void ParkingPoint::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    isTouched = true;
    if (QuestManagaer* manager = QuestManagaer::instance.Get())
        manager->ArrivedOnParkingSpot();
}

void ParkingPoint::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        isTouched = false;
}

} // namespace roamer

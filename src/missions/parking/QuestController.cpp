/*
 * Turns the player's car entering a trigger volume into a quest offer, and its leaving into
 * closing the start modal. The quest itself runs in QuestManagaer, which comes back here to count
 * the covered parking points and to clear them when the quest ends.
 */
#include "missions/parking/QuestController.h"

#include "missions/parking/ParkingPoint.h"
#include "missions/parking/QuestManagaer.h"
#include "platform/physics/Collider.h"
#include "vehicle/CarDetailController.h"

namespace roamer {

void QuestController::Reflect(Reflector& r) {
    r("qustNumber", qustNumber)("timeToElaps", timeToElaps)("offer", offer)("isLocation", isLocation)(
        "parkLocation", parkLocation)("parkingInstance", parkingInstance)("selfController", selfController)(
        "parkingPoints", parkingPoints);
    r.Op("InitiateQuest", this, &QuestController::InitiateQuest);
}

void QuestController::Start() {
    // InitiateQuest hands this reference to the manager, which finds the quest's figures through
    // it.
    selfController = &gameObject();
    if (GameObject* spot = parkingInstance.Get())
        spot->SetActive(false);
}

void QuestController::OnTriggerEnter(Collider& other) {
    const QuestManagaer* manager = QuestManagaer::instance.Get();
    if (manager == nullptr || manager->playerIsInQuest)
        return;
    const GameObject& car = other.gameObject();
    if (!car.CompareTag("Player") || isLocation)
        return;
    if (const auto* detail = car.GetComponent<CarDetailController>(); detail != nullptr && detail->isTaxiCar)
        return;
    InitiateQuest();
}

void QuestController::OnTriggerExit(Collider& other) {
    // Taxis are not filtered out here as they are on entry: closing the modal is asked for
    // whichever player car leaves.
    if (!other.gameObject().CompareTag("Player") || isLocation)
        return;
    if (QuestManagaer* manager = QuestManagaer::instance.Get())
        manager->CloseQuestModal();
}

void QuestController::InitiateQuest() {
    if (QuestManagaer* manager = QuestManagaer::instance.Get())
        manager->StartQuest(qustNumber, parkLocation.Get(), parkingInstance.Get(), selfController.Get());
}

int QuestController::GetParkingPositions() {
    int touched = 0;
    for (const Ref<ParkingPoint>& ref : Points())
        if (const ParkingPoint* point = ref.Get(); point != nullptr && point->isTouched)
            ++touched;
    return touched;
}

void QuestController::ResetParkingPoints() {
    for (const Ref<ParkingPoint>& ref : Points())
        if (ParkingPoint* point = ref.Get())
            point->isTouched = false;
}

// Found again only when the list names other objects than last time.
const std::vector<Ref<ParkingPoint>>& QuestController::Points() {
    // The sizes are compared first, and the loop stops at the first difference, so pointObjects is
    // not indexed past its end.
    bool same = pointObjects.size() == parkingPoints.size();
    for (std::size_t i = 0; same && i < parkingPoints.size(); ++i)
        same = pointObjects[i] == parkingPoints[i].Handle();
    if (same)
        return points;
    points.clear();
    pointObjects.clear();
    for (const Ref<GameObject>& ref : parkingPoints) {
        // The handle is stored even when the object yields no ParkingPoint. That keeps
        // pointObjects as long as parkingPoints: four objects, one without the component, give
        // four handles and three points, and the next call still sees the same list instead of
        // searching again.
        pointObjects.push_back(ref.Handle());
        if (const GameObject* object = ref.Get())
            if (ParkingPoint* point = object->GetComponent<ParkingPoint>())
                points.emplace_back(point);
    }
    return points;
}

} // namespace roamer

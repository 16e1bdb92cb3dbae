#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace roamer {

class ParkingPoint;

// A parking quest's start point: a trigger volume that offers its quest to
// the player's car through the quest manager. Nothing is offered to a taxi,
// to anything not tagged "Player", from a volume with isLocation set, or
// while a quest runs or waits for its pay to be collected. Leaving the volume
// closes the start modal.
//
// The parking spot (parkingInstance) is hidden when the scene starts and
// shown only while the quest runs.
class QuestController : public Component {
    ROAMER_COMPONENT(QuestController)

public:
    int qustNumber = 0;
    float timeToElaps = 0.0f; // countdown units: 0.025 a frame
    int offer = 0;            // credits per covered parking point
    bool isLocation = false;
    Ref<GameObject> parkLocation; // the direction pointer's target
    Ref<GameObject> parkingInstance;
    Ref<GameObject> selfController; // this start point's own object, set at Start
    std::vector<Ref<GameObject>> parkingPoints;

    void Reflect(Reflector& r) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void InitiateQuest();
    // How many of the spot's points the car covers right now. Asked every
    // frame of a quest, so the points are found once.
    int GetParkingPositions();
    void ResetParkingPoints();

private:
    const std::vector<Ref<ParkingPoint>>& Points();

    std::vector<Ref<ParkingPoint>> points;
    std::vector<ObjectHandle> pointObjects; // which objects `points` was found on
};

} // namespace roamer

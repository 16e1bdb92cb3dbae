#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// The direction pointer carried by the player's car: an arrow outside the car
// and one inside it that turn towards a target while a taxi fare or a parking
// quest runs. The fares and quests only start and stop it; one of them runs at
// a time, so the pointer has one user.
class CarAttachmentsController : public Component {
    ROAMER_COMPONENT(CarAttachmentsController)

public:
    Ref<GameObject> directionPointer;      // the outside arrow
    Ref<GameObject> inCarDirectionPointer; // the arrow inside the car
    Ref<GameObject> directionToPoint;      // the current target; kept after StopPointing

private:
    bool startToPoint = false;

public:
    void Reflect(Reflector& r) override;
    // While pointing, both arrows face the target with the scene's forward
    // axis as the roll hint. A target that is gone leaves them as they were.
    void Update() override;

    // A second call simply replaces the target. A null target shows the
    // arrows, which then keep their last direction.
    void StartPointing(GameObject* parkLocation);
    void StopPointing();
    bool IsPointing() const { return startToPoint; }

private:
    void ShowArrows(bool visible);
};

} // namespace roamer

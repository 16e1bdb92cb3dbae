#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// On the minimap camera: eases towards a point high above its target and looks
// straight down, turned with the target's heading so the minimap turns with
// the car. Without a target the camera stays where it is.
class SmoothFollowController : public Component {
    ROAMER_COMPONENT(SmoothFollowController)

public:
    Ref<GameObject> Target;
    float speed = 2.0f;    // share of the remaining way covered per second
    int cameraHeight = 50; // above the target, in scene units

    void Reflect(Reflector& r) override;
    void Update() override;
};

} // namespace roamer

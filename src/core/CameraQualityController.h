#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// Shortens the view distance of the camera on its object for the lower
// graphics quality levels, once, when it starts: level 0 sees 180 units,
// level 1 80, level 2 45; any other level keeps the camera as configured.
class CameraQualityController : public Component {
    ROAMER_COMPONENT(CameraQualityController)

public:
    void Start() override;
};

} // namespace roamer

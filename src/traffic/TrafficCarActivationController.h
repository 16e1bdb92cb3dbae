#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// A trigger volume that switches traffic cars on as they enter it and off as
// they leave it. During its first second of life, cars that stay inside are
// switched on as well; after that, staying changes nothing. A car switched
// off is out of the running scene (no frame step, no physics, no contacts)
// and keeps its fields.
class TrafficCarActivationController : public Component {
    ROAMER_COMPONENT(TrafficCarActivationController)

public:
    static constexpr float kStayWindowSeconds = 1.0f;

    bool seeTrafficOnStayCollision = false;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

} // namespace roamer

#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// One indicator lamp's full light intensity. The car's record dims and lights
// the lamp's Light as a fraction of it.
class BecController : public Component {
    ROAMER_COMPONENT(BecController)

public:
    float intensitate = 15.0f;

    void Reflect(Reflector& r) override;
    // Every lamp shines at the same full intensity in play, whatever its data says.
    void Start() override;
};

} // namespace roamer

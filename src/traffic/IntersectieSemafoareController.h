#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace roamer {

// The cycle timer of a map: a countdown taken down by a fixed amount every
// frame (so a phase is counted in frames: 2500 with the initial values,
// whatever the frame time); when it runs out, every traffic light of the
// scene is asked to change colour at once, in the order they were collected.
class IntersectieSemafoareController : public Component {
    ROAMER_COMPONENT(IntersectieSemafoareController)

public:
    float timeLeft = 5.0f;
    float timeLeftDefault = 5.0f;
    float speedOfSpawning = 0.002f;
    std::vector<Ref<GameObject>> semafoare; // every object tagged "SemaforController", collected at start

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;
};

} // namespace roamer

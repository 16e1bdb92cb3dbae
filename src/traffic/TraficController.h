#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace roamer {

// The pedestrian release timer of a map: a countdown taken down by a fixed
// amount every frame (the first release comes after 1001 frames and every
// later one 2000 frames on, with the initial values, whatever the frame
// time); when it runs out, every spawner releases one pedestrian, in the
// order they were collected.
class TraficController : public Component {
    ROAMER_COMPONENT(TraficController)

public:
    float timeLeft = 1.0f;
    float timeLeftDefault = 2.0f;
    float speedOfSpawning = 0.001f;
    std::vector<Ref<GameObject>>
        pietoniControllers; // every object tagged "PietonSpawner", collected at start

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;
};

} // namespace roamer

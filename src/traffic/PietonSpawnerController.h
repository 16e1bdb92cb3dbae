#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace roamer {

// Owns one walking path and a set of spawn positions, both rebuilt at start
// from the children of pathsGO and posGO. Each release copies one of the
// pedestrian templates under one of the spawn positions and sends it along
// the path at about pietoniMoveSpeed. The draws never pick the last template
// or the last position when there are two or more. A spawner without
// templates or spawn positions releases nothing.
class PietonSpawnerController : public Component {
    ROAMER_COMPONENT(PietonSpawnerController)

public:
    static constexpr float kSpeedSpread = 0.1f;

    SharedList<Ref<GameObject>> path = MakeList<Ref<GameObject>>();
    std::vector<Ref<GameObject>> poses;
    std::vector<Ref<GameObject>> pietoni; // templates, each with a PietonController
    float pietoniMoveSpeed = 0.7f;
    Ref<GameObject> pathsGO;
    Ref<GameObject> posGO;

    void Reflect(Reflector& r) override;
    void Start() override;

    // Creates one pedestrian as a child of the drawn spawn position.
    void ReleasePieton();
};

} // namespace roamer

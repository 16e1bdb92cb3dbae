#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "traffic/SemaforEnum.h"

namespace roamer {

class PathCarController;

// A traffic light: every frame it shows the lamp of its colour and writes the
// colour into the nodes at its stop lines, whatever it is (0 included). A
// change of colour goes through 0.8 s of yellow, during which further
// requests are ignored; a light that is yellow or unset (0) never changes.
class SemaforController : public Component {
    ROAMER_COMPONENT(SemaforController)

public:
    static constexpr float kYellowSeconds = 0.8f;

    Ref<GameObject> rosu;
    Ref<GameObject> galben;
    Ref<GameObject> verde;
    std::vector<Ref<PathCarController>> carPaths;
    SemaforEnum semafor{}; // set per light by the scene

    void Reflect(Reflector& r) override;
    void Update() override;

    // Starts a change of colour (green to red or red to green, through yellow).
    void SetSemaforState();
    void SetCarPaths();

private:
    void ShowLamps(bool red, bool yellow, bool green);
    void TurnYellowThen(SemaforEnum next);
};

} // namespace roamer

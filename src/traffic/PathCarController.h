#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "traffic/SemaforEnum.h"

namespace roamer {

class Collider;
class TraficCarController;

// A path node: a trigger volume on the road. A traffic car entering it has its
// engine power scaled, gets its next node drawn from listOfOptions (unless its
// forceDirection keeps its target) and is stopped when the node is red; a car
// staying in it is released on green, held on red, and left alone on yellow.
// A node without options is a dead end: it turns red when anything enters, so
// cars that reach it stop there. Nothing happens when a collider leaves.
class PathCarController : public Component {
    ROAMER_COMPONENT(PathCarController)

public:
    SemaforEnum semafor = SemaforEnum::verde;
    Ref<GameObject> LPoint; // aiming point of a car's left front wheel
    Ref<GameObject> RPoint; // and of its right front wheel
    std::vector<Ref<PathCarController>> listOfOptions;
    float procentajViteza = 1.0f;
    bool forceDirectionModifier = false;
    bool invertForceDirection = false;
    bool addForceDirection = false;
    Ref<TraficCarController> tcc; // the last traffic car that entered or stayed

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

private:
    // The traffic car behind a tagged collider, or null; the last car seen is
    // reused, so a car staying in the node costs no look-up.
    TraficCarController* CarOf(const Collider& other);
    void ChooseNext(TraficCarController& car);
};

} // namespace roamer

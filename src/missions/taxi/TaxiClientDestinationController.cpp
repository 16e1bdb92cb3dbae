/*
 * Collects destination objects from a parent's children at Start and lets other code reach the
 * list through a tag lookup. Start appends rather than replaces, so a lookup made before it sees
 * only the entries listed in the scene.
 */
#include "missions/taxi/TaxiClientDestinationController.h"

#include "platform/engine/Engine.h"

namespace roamer {

void TaxiClientDestinationController::Reflect(Reflector& r) {
    r("spawnablePos", spawnablePos)("TaxiClientDestinations", TaxiClientDestinations);
}

void TaxiClientDestinationController::Start() {
    if (const GameObject* parent = spawnablePos.Get())
        for (Transform* child : parent->transform().Children())
            TaxiClientDestinations.emplace_back(&child->gameObject());
}

TaxiClientDestinationController* TaxiClientDestinationController::Find() {
    const GameObject* holder = Engine::Current().FindWithTag(kTag);
    return holder != nullptr ? holder->GetComponent<TaxiClientDestinationController>() : nullptr;
}

} // namespace roamer

/*
 * Sets a lamp object active or inactive from the game hour when told to; it has no update of its
 * own, so the caller chooses when.
 */
#include "world/LampSwitchOnController.h"

#include "core/GameManager.h"

namespace roamer {

void LampSwitchOnController::Reflect(Reflector& r) {
    r("light", light);
    r.Op("TurnLights", this, &LampSwitchOnController::TurnLights);
}

void LampSwitchOnController::TurnLights() {
    const GameManager* manager = GameManager::instance.Get();
    GameObject* lamp = light.Get();
    if (manager == nullptr || lamp == nullptr)
        return;
    lamp->SetActive(IsLitAt(manager->hourGameTime));
}

} // namespace roamer

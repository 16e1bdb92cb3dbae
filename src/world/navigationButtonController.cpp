/*
 * Offers ChangeScreen as an operation that logs a line and asks the game manager for the given
 * scene; without a manager, only the line is written.
 */
#include "world/navigationButtonController.h"

#include "core/GameManager.h"
#include "platform/engine/Engine.h"

namespace roamer {

void navigationButtonController::Reflect(Reflector& r) {
    r.Op("ChangeScreen", this, &navigationButtonController::ChangeScreen);
}

void navigationButtonController::ChangeScreen(int scene) {
    Engine::Current().log.Info("void reached");
    if (GameManager* manager = GameManager::instance.Get())
        manager->LoadScene(scene);
}

} // namespace roamer

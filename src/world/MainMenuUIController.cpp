/*
 * Passes a scene index from a menu control to the game manager; without a manager the call does
 * nothing.
 */
#include "world/MainMenuUIController.h"

#include "core/GameManager.h"

namespace roamer {

void MainMenuUIController::Reflect(Reflector& r) {
    r.Op("LoadLevel", this, &MainMenuUIController::LoadLevel);
}

void MainMenuUIController::LoadLevel(int scene) {
    if (GameManager* manager = GameManager::instance.Get())
        manager->LoadScene(scene);
}

} // namespace roamer

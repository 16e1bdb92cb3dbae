#include "world/GameTimerController.h"

#include "core/GameManager.h"
#include "platform/ui/Text.h"

namespace roamer {

void GameTimerController::Reflect(Reflector& r) {
    r("gameTimeText", gameTimeText);
}

void GameTimerController::ShowTime() {
    const GameManager* manager = GameManager::instance.Get();
    Text* label = gameTimeText.Get();
    if (manager == nullptr || label == nullptr)
        return;
    // Written only on a change, so a steady clock costs no allocation per frame.
    if (label->text != manager->gameTimeString)
        label->text = manager->gameTimeString;
}

} // namespace roamer

/*
 * Copies the player's balance from GameManager into a text label, checking on each update and
 * writing only when needed.
 */
#include "core/CreditHolderController.h"

#include <string>

#include "core/GameManager.h"
#include "platform/ui/Text.h"

namespace roamer {

void CreditHolderController::Reflect(Reflector& r) {
    r("credit", credit);
}

void CreditHolderController::Update() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return;
    const auto& profile = manager->GetPlayerData();
    Text* label = credit.Get();
    if (!profile || label == nullptr)
        return;
    // The label is compared too, so a newly assigned one gets its text even if the balance is
    // unchanged.
    if (shown == profile->Credits && shownOn == label)
        return;
    shown = profile->Credits;
    shownOn = label;
    label->text = std::to_string(profile->Credits) + "$";
}

} // namespace roamer

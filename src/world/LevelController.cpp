/*
 * Sells a city map and sends the player off to drive it. Start writes the price label and calls
 * Check, which swaps the buy controls for the drive controls if the profile already lists this Id.
 * BuyLevel takes the credits, records the Id and runs Check again, so the swap has one place.
 */
#include "world/LevelController.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/PointsManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace roamer {

void LevelController::Reflect(Reflector& r) {
    r("Id", Id)("LevelId", LevelId)("price", price)("objsToHide", objsToHide)("objsToShow", objsToShow)(
        "notEnoughMoney", notEnoughMoney)("guiPrice", guiPrice);
    r.Op("BuyLevel", this, &LevelController::BuyLevel);
    r.Op("LoadLevel", this, &LevelController::LoadLevel);
    r.Op("Check", this, &LevelController::Check);
}

std::string LevelController::PriceText(int price) {
    if (price == 0)
        return "Free";
    return std::to_string(price) + "$";
}

void LevelController::Start() {
    if (Text* label = guiPrice.Get())
        label->text = PriceText(price);
    Check();
}

// A missing manager, profile or list counts as not owned.
bool LevelController::IsOwned() const {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return false;
    const auto& profile = manager->GetPlayerData();
    if (!profile || !profile->OwnedLevels)
        return false;
    return std::find(profile->OwnedLevels->begin(), profile->OwnedLevels->end(), Id) !=
           profile->OwnedLevels->end();
}

// Shown before hidden, so an object on both lists ends hidden.
void LevelController::Check() {
    // For a map not owned nothing is touched, so the scene's own setup has to start with the buy
    // controls up.
    if (!IsOwned())
        return;
    for (const Ref<GameObject>& object : objsToShow)
        if (GameObject* shown = object.Get())
            shown->SetActive(true);
    for (const Ref<GameObject>& object : objsToHide)
        if (GameObject* hidden = object.Get())
            hidden->SetActive(false);
}

// Profile, balance and wallet are all checked before anything changes, so a refused purchase
// leaves the profile as it was. A free map goes the same way: price 0 passes with a balance of 0,
// and the map is owned once its Id is listed.
void LevelController::BuyLevel() {
    Engine& engine = Engine::Current();
    GameManager* manager = GameManager::instance.Get();
    const auto profile = manager != nullptr ? manager->GetPlayerData() : nullptr;
    if (!profile) {
        engine.log.Error("LevelController: " + gameObject().Path() + " has no profile to buy the map with");
        return;
    }
    // A balance equal to the price is enough.
    if (profile->Credits < price) {
        ShowNotEnoughMoney();
        Check();
        return;
    }
    PointsManager* wallet = PointsManager::instance.Get();
    if (wallet == nullptr) {
        // Without the wallet the price cannot be taken, so the map is not given.
        engine.log.Error("LevelController: no PointsManager to take the price of map " + std::to_string(Id));
        return;
    }
    wallet->DecrementCredits(price);
    // The list may be absent until a first map is bought.
    if (!profile->OwnedLevels)
        profile->OwnedLevels = MakeList<std::int32_t>();
    profile->OwnedLevels->push_back(Id);
    // Must come before Check, which reads ownership back through the manager.
    manager->SetPlayerData(*profile);
    Check();
}

void LevelController::ShowNotEnoughMoney() {
    Engine& engine = Engine::Current();
    const GameObject* panel = notEnoughMoney.Get();
    if (panel == nullptr) {
        engine.log.Error("LevelController: " + gameObject().Path() + " has no notEnoughMoney panel");
        return;
    }
    engine.Instantiate(*panel);
}

void LevelController::LoadLevel() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return;
    // Recorded before the scene change, so that the choice is in place when the next scene asks
    // for it.
    manager->wantedLevel = LevelId;
    manager->LoadScene(1);
}

} // namespace roamer

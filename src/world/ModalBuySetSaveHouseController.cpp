/*
 * Runs the dialog of one house, which offers to buy it, make it home or save the game. The house
 * that opens it fills in Id, price and gameSceneIndex and then calls CheckModalType, which picks
 * the offer from the owned houses and shows its group of controls. Buying, setting home and saving
 * each end by closing the dialog, whether or not they changed anything.
 */
#include "world/ModalBuySetSaveHouseController.h"

#include <string>

#include "core/GameManager.h"
#include "core/GameSaverController.h"
#include "core/PointsManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace roamer {
namespace {

// Null without a manager as well as without a profile, so a profile in hand proves that the
// manager exists; BuyHouse and SetHouseHome use the manager on that ground.
std::shared_ptr<PlayerData> Profile() {
    const GameManager* manager = GameManager::instance.Get();
    return manager != nullptr ? manager->GetPlayerData() : nullptr;
}

} // namespace

void ModalBuySetSaveHouseController::Reflect(Reflector& r) {
    r("Id", Id)("gameSceneIndex", gameSceneIndex)("price", price)("objsForBuy", objsForBuy)(
        "objsForSetHome", objsForSetHome)("objsForSaveGame", objsForSaveGame)("type", type)("priceText",
                                                                                            priceText);
    r.Op("CheckModalType", this, &ModalBuySetSaveHouseController::CheckModalType);
    r.Op("BuyHouse", this, &ModalBuySetSaveHouseController::BuyHouse);
    r.Op("SetHouseHome", this, &ModalBuySetSaveHouseController::SetHouseHome);
    r.Op("SaveGame", this, &ModalBuySetSaveHouseController::SaveGame);
    r.Op("CloseModal", this, &ModalBuySetSaveHouseController::CloseModal);
}

void ModalBuySetSaveHouseController::Start() {
    // Written once, so the price must be set before Start runs.
    if (Text* label = priceText.Get())
        label->text = std::to_string(price) + "$";
}

// Ids repeat from map to map, so a record is this house only on this map.
bool ModalBuySetSaveHouseController::IsThisHouse(const HomeHouses& house) const {
    return house.Id == Id && house.sceneIndex == gameSceneIndex;
}

void ModalBuySetSaveHouseController::CheckModalType() {
    // Starts from "buy", which stands when there is no profile, no list or no matching record.
    type = ModalHouseType::buy;
    const auto profile = Profile();
    if (profile && profile->OwnedHouses) {
        for (const HomeHouses& house : *profile->OwnedHouses) {
            if (!IsThisHouse(house))
                continue;
            if (type != ModalHouseType::save)
                type = ModalHouseType::set;
            // A home record settles the type whatever its position: after a plain record for the
            // same house, a home one still turns "set" into "save".
            if (house.isSetHome) {
                type = ModalHouseType::save;
                break;
            }
        }
    }
    ShowGroups();
}

void ModalBuySetSaveHouseController::ShowGroups() {
    SetActive(objsForBuy, type == ModalHouseType::buy);
    SetActive(objsForSetHome, type == ModalHouseType::set);
    SetActive(objsForSaveGame, type == ModalHouseType::save);
}

void ModalBuySetSaveHouseController::BuyHouse() {
    const auto profile = Profile();
    PointsManager* wallet = PointsManager::instance.Get();
    GameManager* manager = GameManager::instance.Get();
    if (profile && wallet != nullptr && profile->Credits > price) {
        wallet->DecrementCredits(price);
        if (!profile->OwnedHouses)
            profile->OwnedHouses = MakeList<HomeHouses>();
        // Keeps one home per map: buying house 2 on map 6 while house 1 is home there leaves house
        // 1 owned but not home, and homes on other maps are untouched.
        for (HomeHouses& house : *profile->OwnedHouses)
            if (house.sceneIndex == gameSceneIndex)
                house.isSetHome = false;
        profile->OwnedHouses->push_back({Id, gameSceneIndex, true});
        manager->SetPlayerData(*profile);
    }
    CloseModal();
}

void ModalBuySetSaveHouseController::SetHouseHome() {
    const auto profile = Profile();
    if (profile && profile->OwnedHouses) {
        for (HomeHouses& house : *profile->OwnedHouses) {
            // Clear first, then set: this house is on the same map, so the reverse order would
            // wipe the flag just given.
            if (house.sceneIndex == gameSceneIndex)
                house.isSetHome = false;
            if (IsThisHouse(house))
                house.isSetHome = true;
        }
        GameManager::instance->SetPlayerData(*profile);
    }
    CloseModal();
}

void ModalBuySetSaveHouseController::SaveGame() {
    GameSaverController::SavePlayer();
    CloseModal();
}

void ModalBuySetSaveHouseController::CloseModal() {
    // Destroys the whole dialog object, this component with it, so callers do it as their last
    // step.
    Engine::Current().Destroy(&gameObject());
}

} // namespace roamer

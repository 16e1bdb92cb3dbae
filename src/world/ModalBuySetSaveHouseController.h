#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "world/ModalHouseType.h"

namespace roamer {

struct HomeHouses;
class Text;

// The house modal: buy an unowned house, make an owned one the home of its
// map, or save the game at the home house. Each action closes the modal.
class ModalBuySetSaveHouseController : public Component {
    ROAMER_COMPONENT(ModalBuySetSaveHouseController)

public:
    // Copied from the house that opened the modal.
    std::int32_t Id = 0;
    std::int32_t gameSceneIndex = 0;
    std::int32_t price = 0;
    Ref<GameObject> objsForBuy;      // price and buy button
    Ref<GameObject> objsForSetHome;  // set-home button
    Ref<GameObject> objsForSaveGame; // save button
    ModalHouseType type = ModalHouseType::buy;
    Ref<Text> priceText;

    void Reflect(Reflector& r) override;
    void Start() override;

    // What the profile says about this house decides the one group shown.
    void CheckModalType();
    // Only a balance strictly above the price buys; the house bought becomes
    // the home of its map.
    void BuyHouse();
    void SetHouseHome();
    void SaveGame();
    void CloseModal();

private:
    bool IsThisHouse(const HomeHouses& house) const;
    void ShowGroups();
};

} // namespace roamer

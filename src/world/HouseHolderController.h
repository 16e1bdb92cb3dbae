#pragma once

#include <cstdint>

#include "vehicle/ClampMinimapController.h"

namespace roamer {

// One house of a city map (on an object tagged "HouseHolder", with the
// trigger volume at its door). The player's car driving in opens the house
// modal; anything driving out closes it.
class HouseHolderController : public MinimapHouse {
    ROAMER_COMPONENT(HouseHolderController)

public:
    std::int32_t Id = 0;             // unique within its map only
    std::int32_t gameSceneIndex = 0; // build index of the map it stands in
    std::int32_t price = 0;          // credits
    Ref<GameObject> spawnPosition;   // where the car starts while this house is home
    Ref<GameObject> modalBuySetSaveHouse;
    Ref<GameObject> instance; // the modal open for this house, if any

    void Reflect(Reflector& r) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    std::int32_t MarkedHouseId() const override { return Id; }

private:
    void OpenModal();
    void CloseModal();
};

} // namespace roamer

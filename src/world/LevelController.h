#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace roamer {

class Text;

// One entry of the map selection: a city map that is bought once and from
// then on shows its drive controls. Driving records the map as the wanted
// level and goes to the garage, whose drive action loads it.
class LevelController : public Component {
    ROAMER_COMPONENT(LevelController)

public:
    std::int32_t Id = 0;                     // stored in the profile's OwnedLevels once bought
    std::int32_t LevelId = 0;                // build index of the map's scene
    std::int32_t price = 0;                  // credits; 0 is free
    std::vector<Ref<GameObject>> objsToHide; // the buy controls
    std::vector<Ref<GameObject>> objsToShow; // the drive controls
    Ref<GameObject> notEnoughMoney;          // panel template for a short balance
    Ref<Text> guiPrice;

    void Reflect(Reflector& r) override;
    void Start() override;

    void BuyLevel();
    void LoadLevel();
    void Check();

    // "Free" for 0, else the digits and "$".
    static std::string PriceText(int price);

private:
    bool IsOwned() const;
    void ShowNotEnoughMoney();
};

} // namespace roamer

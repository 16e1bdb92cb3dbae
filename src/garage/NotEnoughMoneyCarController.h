#pragma once

// The garage's not-enough-money panel, a copy of a template that lives until
// it is closed: for the car on show it offers to buy at half price after a
// rewarded video when the balance exceeds half the price, and it carries an
// extra-credits control and a close control. It finds the garage by the tag
// "GarageController". Which object opens it and when CalculateHalfPrice runs
// are the panel's set-up.

#include <memory>

#include "core/PlayerData.h"
#include "platform/engine/Component.h"

namespace roamer {

class GameObject;
class GarageController;
class Text;

class NotEnoughMoneyCarController : public Component {
    ROAMER_COMPONENT(NotEnoughMoneyCarController)

public:
    // IncrementCredits doubles it: one press adds 2000.
    static constexpr int kExtraCredits = 1000;

    Ref<GameObject> adHalfPrice;
    // The manager's profile itself, fetched by CalculateHalfPrice; not saved
    // with the panel.
    std::shared_ptr<PlayerData> playerData;
    Ref<Text> halfPrice;

    void Reflect(Reflector& r) override;

    void CalculateHalfPrice();
    void BuyOnAd();
    void BuyMoreMoney();
    void Close();

    // The offer stands only when half the price is strictly below the balance
    // (the video request itself accepts a balance equal to half).
    static bool OffersHalfPrice(int price, int credits) { return price / 2 < credits; }

private:
    static GarageController* FindGarage();
};

} // namespace roamer

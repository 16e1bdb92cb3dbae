/*
 * Runs a panel that offers the car on show at half price when the full price is out of reach.
 * CalculateHalfPrice compares the balance with the displayed car's price and reveals the offer if
 * it applies; BuyOnAd hands the purchase to the garage and closes the panel. The garage is looked
 * up again at each use, and a missing garage, car or profile ends the step without a change.
 */
#include "garage/NotEnoughMoneyCarController.h"

#include <string>

#include "core/GameManager.h"
#include "core/PointsManager.h"
#include "garage/GarageController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "vehicle/CarDetailController.h"

namespace roamer {

void NotEnoughMoneyCarController::Reflect(Reflector& r) {
    r("adHalfPrice", adHalfPrice)("halfPrice", halfPrice);
    r.Op("CalculateHalfPrice", this, &NotEnoughMoneyCarController::CalculateHalfPrice);
    r.Op("BuyOnAd", this, &NotEnoughMoneyCarController::BuyOnAd);
    r.Op("BuyMoreMoney", this, &NotEnoughMoneyCarController::BuyMoreMoney);
    r.Op("Close", this, &NotEnoughMoneyCarController::Close);
}

GarageController* NotEnoughMoneyCarController::FindGarage() {
    const GameObject* object = Engine::Current().FindWithTag("GarageController");
    return object != nullptr ? object->GetComponent<GarageController>() : nullptr;
}

// A balance that does not exceed half the price leaves the offer as the panel
// was set up.
void NotEnoughMoneyCarController::CalculateHalfPrice() {
    const GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || !manager->GetPlayerData())
        return;
    playerData = manager->GetPlayerData();
    const GarageController* garage = FindGarage();
    const GameObject* car = garage != nullptr ? garage->currentDisplayedCar.Get() : nullptr;
    const CarDetailController* d = car != nullptr ? car->GetComponent<CarDetailController>() : nullptr;
    // The halving drops the fraction: a price of 2501 gives 1250, so a balance of 1251 gets the
    // offer and one of 1250 does not.
    if (d == nullptr || !OffersHalfPrice(d->Price, playerData->Credits))
        return;
    if (Text* label = halfPrice.Get())
        label->SetText(std::to_string(d->Price / 2) + "$");
    if (GameObject* offer = adHalfPrice.Get())
        offer->SetActive(true);
}

void NotEnoughMoneyCarController::BuyOnAd() {
    GarageController* garage = FindGarage();
    if (garage == nullptr)
        return;
    garage->BuyVehicleAdAction();
    // Comes last because it destroys the object this component sits on.
    Close();
}

void NotEnoughMoneyCarController::BuyMoreMoney() {
    if (PointsManager* wallet = PointsManager::instance.Get())
        wallet->IncrementCredits(kExtraCredits);
}

void NotEnoughMoneyCarController::Close() {
    Engine::Current().Destroy(&gameObject());
}

} // namespace roamer

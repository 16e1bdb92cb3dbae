/*
 * Fills the purchase notice's label with a sentence naming the car; an unset label is skipped, and
 * an empty name gets a sentence of its own instead of one with a gap.
 */
#include "garage/CarPurchaseNoticeController.h"

#include "platform/ui/Text.h"

namespace roamer {

void CarPurchaseNoticeController::Reflect(Reflector& r) {
    r("message", message);
    r.Op("ShowCar", this, &CarPurchaseNoticeController::ShowCar);
}

void CarPurchaseNoticeController::ShowCar(const std::string& carName) {
    if (Text* label = message.Get())
        label->SetText(MessageFor(carName));
}

std::string CarPurchaseNoticeController::MessageFor(const std::string& carName) {
    if (carName.empty())
        return "The car is yours. You will find it in your garage.";
    return "The " + carName + " is yours. You will find it in your garage.";
}

} // namespace roamer

#pragma once

// The notice a car purchase shows (the garage's CongratulationsModal): it
// names the car just bought, so that buying never reads like another reward.
// The notice closes itself like the game's other notices.

#include <string>

#include "platform/engine/Component.h"

namespace roamer {

class Text;

class CarPurchaseNoticeController : public Component {
    ROAMER_COMPONENT(CarPurchaseNoticeController)

public:
    Ref<Text> message;

    void Reflect(Reflector& r) override;

    void ShowCar(const std::string& carName);
    static std::string MessageFor(const std::string& carName);
};

} // namespace roamer

#pragma once

// The car detail panel of the garage and the dealer: name, rank, gearbox and
// engine texts and three figure sliders of the car on show, and in the dealer
// the locked / unlocked object sets. Holds no state: each SetDetails rewrites
// every label and slider.

#include <vector>

#include "platform/engine/Component.h"

namespace roamer {

class CarDetailController;
class Slider;
class Text;

class GarageCarDetailController : public Component {
    ROAMER_COMPONENT(GarageCarDetailController)

public:
    Ref<Text> titleLabel; // may be absent
    Ref<Text> titleLabel2;
    Ref<Text> rank;
    Ref<Text> gearbox;
    Ref<Text> engine;
    Ref<Slider> accelerationSlider;
    Ref<Slider> handlingSlider;
    Ref<Slider> brakingSlider;
    Ref<GameObject> unlockButton; // configured; not used
    Ref<Text> titleLocked;        // configured; not used
    std::vector<Ref<GameObject>> lockedObjects;
    std::vector<Ref<GameObject>> unlockedObjects;

    void Reflect(Reflector& r) override;

    void SetDetails(CarDetailController& carDetails);

private:
    void ShowLockState(bool isLocked);
};

} // namespace roamer

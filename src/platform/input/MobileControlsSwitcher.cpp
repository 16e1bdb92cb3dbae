#include "platform/input/MobileControlsSwitcher.h"

namespace roamer {
namespace {

constexpr MobileController kModes[] = {MobileController::TouchScreen, MobileController::Gyro,
                                       MobileController::SteeringWheel, MobileController::Joystick};

} // namespace

void MobileControlsSwitcher::Reflect(Reflector& r) {
    r("touchScreenControls", touchScreenControls)("gyroControls", gyroControls)(
        "steeringWheelControls", steeringWheelControls)("joystickControls", joystickControls);
    r.Op("Apply", this, &MobileControlsSwitcher::Apply);
}

void MobileControlsSwitcher::Awake() {
    settings = &VehicleSettings::Get();
}

void MobileControlsSwitcher::Start() {
    Apply();
}

void MobileControlsSwitcher::Update() {
    if (settings->mobileController != shown)
        Apply();
}

GameObject* MobileControlsSwitcher::GroupOf(MobileController mode) const {
    switch (mode) {
    case MobileController::TouchScreen:
        return touchScreenControls.Get();
    case MobileController::Gyro:
        return gyroControls.Get();
    case MobileController::SteeringWheel:
        return steeringWheelControls.Get();
    case MobileController::Joystick:
        return joystickControls.Get();
    }
    return nullptr;
}

void MobileControlsSwitcher::Apply() {
    if (settings == nullptr)
        return;
    shown = settings->mobileController;
    GameObject* current = GroupOf(shown);
    // Hide first, then show: a group shared by two modes ends up shown.
    for (MobileController mode : kModes)
        if (GameObject* group = GroupOf(mode); group != nullptr && group != current)
            group->SetActive(false);
    if (current != nullptr)
        current->SetActive(true);
}

} // namespace roamer

#include "platform/input/InputComponents.h"

#include "platform/input/GearShiftButton.h"
#include "platform/input/HoldButton.h"
#include "platform/input/JoystickControl.h"
#include "platform/input/MobileControlsSwitcher.h"
#include "platform/input/SteeringWheelControl.h"
#include "platform/input/ThrottleSlider.h"
#include "platform/input/TiltSteering.h"

namespace roamer {

void RegisterInputComponents() {
    ComponentRegistry::Add<HoldButton>();
    ComponentRegistry::Add<SteeringWheelControl>();
    ComponentRegistry::Add<JoystickControl>();
    ComponentRegistry::Add<ThrottleSlider>();
    ComponentRegistry::Add<TiltSteering>();
    ComponentRegistry::Add<MobileControlsSwitcher>();
    ComponentRegistry::Add<GearShiftButton>();
}

} // namespace roamer

#pragma once

#include "platform/engine/Component.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer {

// On the driving HUD: shows the controls of the driving mode the settings
// chose (VehicleSettings::mobileController) and hides the other modes'. It
// follows a change of the setting from the next frame. Controls every mode
// uses belong outside these groups; a group named for two modes is shown
// when either is chosen.
class MobileControlsSwitcher : public Component {
    ROAMER_COMPONENT(MobileControlsSwitcher)

public:
    Ref<GameObject> touchScreenControls;
    Ref<GameObject> gyroControls;
    Ref<GameObject> steeringWheelControls;
    Ref<GameObject> joystickControls;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void Apply();
    MobileController Shown() const { return shown; }

private:
    GameObject* GroupOf(MobileController mode) const;

    VehicleSettings* settings = nullptr; // a service: it outlives every object
    MobileController shown = MobileController::SteeringWheel;
};

} // namespace roamer

#pragma once

#include "platform/engine/Component.h"
#include "vehicle/MinimapZoomEnum.h"

namespace roamer {

class Camera;

// The driving HUD's buttons (on the object tagged "CasyCanvas"): the gear and
// throttle controls that fit the player's settings, the parking quest's
// finish button, the switch to another overlay, pause and resume, and the
// minimap's zoom steps. Missing controls are skipped.
class buttonCasiCanvasController : public Component {
    ROAMER_COMPONENT(buttonCasiCanvasController)

public:
    Ref<GameObject> gearUp;
    Ref<GameObject> gearDown;
    Ref<GameObject> gearUp2;
    Ref<GameObject> gearDown2;
    Ref<GameObject> automaticGearbox;
    Ref<GameObject> buttonAcceleration;
    Ref<GameObject> sliderAcceleration;
    // Shown by the quest manager while the car stands on a parking point.
    Ref<GameObject> finishParkButton;
    Ref<GameObject> newCanvas;
    Ref<Camera> MinimapCam;

private:
    MinimapZoomEnum minimapZoom = MinimapZoomEnum::one;

public:
    void Reflect(Reflector& r) override;
    // The minimap starts one step in (68) and the controls follow the
    // gearbox and throttle settings.
    void Start() override;

    void ChangeMinimapZoom();
    // Finishes the running parking quest on time, then hides the button.
    void FinishParking();
    void SwitchCanvas();
    // Mutes the game and holds game time (countdowns, timed callbacks) while
    // set; resuming restores the volume.
    void SetGamePause(bool value);

    MinimapZoomEnum MinimapZoom() const { return minimapZoom; }

private:
    void ShowGearControls(bool automatic);
    void ShowThrottleControls(bool button);
};

} // namespace roamer

/*
 * Drives the buttons of the driving screen. Start reads the vehicle settings once and turns on the
 * gear and throttle controls that match them; the other methods run when a control calls them by
 * its registered name. Finishing a parking quest goes through a search by type name and a call by
 * operation name, so this code needs no header of the quest manager.
 */
#include "vehicle/buttonCasiCanvasController.h"

#include "core/GameManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Operations.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer {
namespace {

// The parking quests sit above this layer; their manager is reached by its
// design name, as a screen control would reach it.
constexpr std::string_view kQuestManager = "QuestManagaer";
// Resolved by name at run time, so the compiler does not notice when the operation is renamed on
// the other side.
constexpr std::string_view kFinishQuest = "FinishQuestOnTime";

// Stops at the first object that carries the component; null when none does, which FinishParking
// takes as nothing to call.
Component* FindQuestManager(const Engine& engine) {
    for (GameObject* object : engine.AllObjects(false))
        if (Component* manager = FindComponentByTypeName(*object, kQuestManager))
            return manager;
    return nullptr;
}

} // namespace

void buttonCasiCanvasController::Reflect(Reflector& r) {
    r("gearUp", gearUp)("gearDown", gearDown)("gearUp2", gearUp2)("gearDown2", gearDown2)(
        "automaticGearbox", automaticGearbox)("buttonAcceleration", buttonAcceleration)(
        "sliderAcceleration", sliderAcceleration)("finishParkButton", finishParkButton)(
        "newCanvas", newCanvas)("MinimapCam", MinimapCam)("minimapZoom", minimapZoom);
    r.Op("ChangeMinimapZoom", this, &buttonCasiCanvasController::ChangeMinimapZoom);
    r.Op("FinishParking", this, &buttonCasiCanvasController::FinishParking);
    r.Op("SwitchCanvas", this, &buttonCasiCanvasController::SwitchCanvas);
    r.Op("SetGamePause", this, &buttonCasiCanvasController::SetGamePause);
}

void buttonCasiCanvasController::Start() {
    // ChangeMinimapZoom steps before it applies, so the first size shown is the one after this
    // value.
    minimapZoom = MinimapZoomEnum::one;
    ChangeMinimapZoom();
    const VehicleSettings& settings = VehicleSettings::Get();
    ShowGearControls(settings.useAutomaticGear);
    ShowThrottleControls(settings.useAccelerationButton);
}

void buttonCasiCanvasController::ChangeMinimapZoom() {
    Engine::Current().log.Info("Click");
    // The step is stored even when there is no camera to apply it to. The enum's numeric value is
    // itself the orthographic size.
    minimapZoom = NextMinimapZoom(minimapZoom);
    if (Camera* camera = MinimapCam.Get())
        camera->orthographicSize = static_cast<float>(minimapZoom);
}

void buttonCasiCanvasController::FinishParking() {
    if (Component* manager = FindQuestManager(Engine::Current()))
        CallOperation(*manager, kFinishQuest, {});
    // Hidden whether or not a quest manager was found.
    SetActive(finishParkButton, false);
}

void buttonCasiCanvasController::SwitchCanvas() {
    gameObject().SetActive(false);
    SetActive(newCanvas, true);
}

void buttonCasiCanvasController::SetGamePause(bool value) {
    // Resuming sets the volume to 1, not to a remembered level, and the sound follows the flag
    // even without a game manager.
    AudioListener::SetVolume(value ? 0.0f : 1.0f);
    if (GameManager* manager = GameManager::instance.Get())
        manager->gameIsPaused = value;
}

// Only what fits is shown: the controls that do not fit keep the state the
// HUD layout gave them.
void buttonCasiCanvasController::ShowGearControls(bool automatic) {
    if (automatic) {
        SetActive(automaticGearbox, true);
        return;
    }
    SetActive(gearUp, true);
    SetActive(gearDown, true);
    SetActive(gearUp2, true);
    SetActive(gearDown2, true);
}

// Both controls are written with opposite values, so a repeated call with another setting swaps
// them, unlike the gear controls.
void buttonCasiCanvasController::ShowThrottleControls(bool button) {
    SetActive(buttonAcceleration, button);
    SetActive(sliderAcceleration, !button);
}

} // namespace roamer

/*
 * Copies one car's figures into the panel's labels and sliders, then switches the lock objects.
 * SetDetails does this in one pass and leaves to ShowLockState the part that depends on whether
 * the scene is the garage or the dealer. Labels and sliders that aren't wired up are skipped one
 * by one, so a panel with fewer of them still shows the rest.
 */
#include "garage/GarageCarDetailController.h"

#include "core/FloatText.h"
#include "garage/GarageController.h"
#include "garage/TuningOptionHolderController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "vehicle/CarDetailController.h"

namespace roamer {
namespace {

void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get())
        t->SetText(text);
}

// The slider's own range bounds what it shows.
void SetSlider(const Ref<Slider>& slider, float value) {
    if (Slider* s = slider.Get())
        s->SetValue(value);
}

} // namespace

void GarageCarDetailController::Reflect(Reflector& r) {
    r("titleLabel", titleLabel)("titleLabel2", titleLabel2)("rank", rank)("gearbox", gearbox)(
        "engine", engine)("accelerationSlider", accelerationSlider)("handlingSlider", handlingSlider)(
        "brakingSlider", brakingSlider)("unlockButton", unlockButton)("titleLocked", titleLocked)(
        "lockedObjects", lockedObjects)("unlockedObjects", unlockedObjects);
}

void GarageCarDetailController::SetDetails(CarDetailController& carDetails) {
    SetLabel(titleLabel, carDetails.Marca);
    SetLabel(titleLabel2, carDetails.Marca);
    SetLabel(rank, ShortestFloatText(carDetails.rank));
    SetLabel(gearbox, carDetails.gearbox);
    SetLabel(engine, carDetails.engine);
    SetSlider(accelerationSlider, carDetails.Acceleration);
    SetSlider(handlingSlider, carDetails.Handling);
    SetSlider(brakingSlider, carDetails.Braking);
    ShowLockState(carDetails.isLocked);
}

// Only the dealer shows a lock state; in the garage the lock objects keep
// whatever the set-up gave them.
void GarageCarDetailController::ShowLockState(bool isLocked) {
    // Looked up by tag on each call, as the panel keeps no reference to the controller. If the
    // tagged object or its component is missing, the lock objects are left alone, just as in the
    // garage.
    const GameObject* object = Engine::Current().FindWithTag("GarageController");
    const GarageController* garage = object != nullptr ? object->GetComponent<GarageController>() : nullptr;
    if (garage == nullptr || garage->isGarage)
        return;
    // The two sets are always opposites: a locked car shows lockedObjects and hides
    // unlockedObjects.
    SetActive(lockedObjects, isLocked);
    SetActive(unlockedObjects, !isLocked);
}

} // namespace roamer

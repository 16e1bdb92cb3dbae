#include "ads/SelfDestroyController.h"

#include "platform/engine/Engine.h"

namespace roamer {

void SelfDestroyController::Reflect(Reflector& r) {
    r("AutoDestory", AutoDestory)("waitTiming", waitTiming);
    r.Op("CloseModal", this, &SelfDestroyController::CloseModal);
}

void SelfDestroyController::Update() {
    if (!AutoDestory || closing)
        return;
    closing = true;
    WaitFunc(waitTiming, [this] { CloseModal(); });
}

void SelfDestroyController::OnDisable() {
    // Hiding the modal drops its waits (the engine's rule for routines), so a
    // modal shown again waits afresh instead of staying up for good.
    if (!gameObject().activeInHierarchy())
        closing = false;
}

void SelfDestroyController::CloseModal() {
    Engine::Current().Destroy(&gameObject());
}

void SelfDestroyController::WaitFunc(float seconds, std::function<void()> action) {
    StartRoutineAfter(seconds, std::move(action));
}

} // namespace roamer

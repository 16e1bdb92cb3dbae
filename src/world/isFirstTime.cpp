#include "world/isFirstTime.h"

#include "platform/engine/Engine.h"

namespace roamer {

void isFirstTime::Reflect(Reflector& r) {
    r("next", next)("previous", previous);
    r.Op("ActivateNext", this, &isFirstTime::ActivateNext);
    r.Op("DestroyPrevious", this, &isFirstTime::DestroyPrevious);
}

// A hidden pointer is not the step the player is on, so a tap on the control
// it would point at must not move the chain.
void isFirstTime::ActivateNext() {
    if (!gameObject().activeInHierarchy())
        return;
    if (GameObject* shown = next.Get())
        shown->SetActive(true);
    DestroyPrevious();
}

void isFirstTime::DestroyPrevious() {
    if (GameObject* removed = previous.Get())
        Engine::Current().Destroy(removed);
}

} // namespace roamer

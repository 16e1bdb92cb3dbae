#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace roamer {

// Lets a modal close itself: with AutoDestory set, the modal goes away
// waitTiming seconds of game time after the first frame in which the flag was
// set (a paused game holds the wait). The modal's own close control calls
// CloseModal.
class SelfDestroyController : public Component {
    ROAMER_COMPONENT(SelfDestroyController)

public:
    bool AutoDestory = false;
    float waitTiming = 1.0f;

    void Reflect(Reflector& r) override;
    void Update() override;
    void OnDisable() override;

    // Destroys the modal (at the end of this frame, as every destruction).
    void CloseModal();
    // Runs action once after the given seconds of game time; the wait ends
    // with the modal.
    void WaitFunc(float seconds, std::function<void()> action);

private:
    bool closing = false; // the self-closing wait has been started
};

} // namespace roamer

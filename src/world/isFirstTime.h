#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// A first-run pointer: the control it points at advances the chain to the
// next pointer and removes the one before.
class isFirstTime : public Component {
    ROAMER_COMPONENT(isFirstTime)

public:
    Ref<GameObject> next;     // may be absent: the last pointer of a chain
    Ref<GameObject> previous; // removed once this pointer is reached

    void Reflect(Reflector& r) override;

    void ActivateNext();
    void DestroyPrevious();
};

} // namespace roamer

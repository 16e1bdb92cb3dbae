#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/InstanceRef.h"

namespace roamer {

// The design's persistent singletons (game manager, wallet, ads manager): the
// first live one becomes `instance` and survives every scene load; a later
// copy (the main menu loaded again) destroys its own object. Call from Awake;
// false for a copy on its way out.
template <class T> bool ClaimPersistentInstance(InstanceRef<T>& instance, T& candidate) {
    Engine& engine = Engine::Current();
    if (T* live = instance.Get(); live != nullptr && live != &candidate) {
        engine.Destroy(&candidate.gameObject());
        return false;
    }
    instance.Set(&candidate);
    engine.DontDestroyOnLoad(candidate.gameObject());
    return true;
}

} // namespace roamer

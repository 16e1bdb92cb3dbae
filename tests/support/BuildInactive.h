#pragma once

// Objects built the way a scene file builds them: inactive while components
// are added and their fields set, switched on afterwards, so that Awake and
// OnEnable see the finished set-up rather than defaults.

#include "platform/engine/GameObject.h"

namespace roamer::testing {

// Switches `object` off, lets `build` add components and set fields, then
// switches it on.
template <class Build> GameObject& BuildInactive(GameObject& object, Build&& build) {
    object.SetActive(false);
    build(object);
    object.SetActive(true);
    return object;
}

// The same for one component: added to `object` while it is off, given its
// fields by `setFields`, woken with the object.
template <class T, class SetFields> T& AddInactive(GameObject& object, SetFields&& setFields) {
    T* component = nullptr;
    BuildInactive(object, [&](GameObject& o) {
        component = o.AddComponent<T>();
        setFields(*component);
    });
    return *component;
}

} // namespace roamer::testing

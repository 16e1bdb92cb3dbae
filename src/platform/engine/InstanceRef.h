#pragma once

#include "platform/engine/Ref.h"

namespace roamer {

// The static `instance` of a design singleton. A plain Ref would outlive its
// engine (each test runs a fresh one) and could then name an unrelated object
// in the next engine's slot table; this one also remembers which engine's
// table it was set in and reads as empty in any other.
template <class T> class InstanceRef {
public:
    T* Get() const {
        ObjectRegistry* registry = ObjectRegistry::Current();
        return registry != nullptr && registry->Serial() == owner ? ref.Get() : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Set(T* target) {
        ref = Ref<T>(target);
        owner = ObjectRegistry::Current() != nullptr ? ObjectRegistry::Current()->Serial() : 0;
    }

private:
    Ref<T> ref;
    std::uint64_t owner = 0;
};

} // namespace roamer

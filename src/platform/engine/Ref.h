#pragma once

#include "platform/engine/ObjectRegistry.h"

namespace roamer {

// Weak handle to a game object or a component. It never keeps its target alive
// and reads as empty once the target has been destroyed, which is how a late
// callback or a stale reference comes out as "nothing there" instead of a
// dangling pointer. Components hold Refs to other objects, never raw pointers.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(ObjectHandle h) : handle(h) {}

    EngineObject* GetObject() const {
        ObjectRegistry* registry = ObjectRegistry::Current();
        return registry != nullptr ? registry->Find(handle) : nullptr;
    }
    ObjectHandle Handle() const { return handle; }
    void SetHandle(ObjectHandle h) { handle = h; }
    void Reset() { handle = {}; }

protected:
    ObjectHandle handle;
};

template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(T* target)
        : RefBase(target != nullptr ? target->Handle() : ObjectHandle{}) {} // NOLINT: implicit by design

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
};

} // namespace roamer

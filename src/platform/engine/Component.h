#pragma once

// Components and their lifecycle.
//
// A component is a behaviour on a game object. The engine calls its hooks with
// the lifecycle of a mainstream engine:
//   Awake      once, when its object is first active in the hierarchy (right
//              away for an object created or instantiated active);
//   OnEnable   each time it becomes active and enabled (after Awake);
//   Start      once, at the beginning of the first frame in which it is active
//              and enabled, before its first FixedUpdate/Update;
//   FixedUpdate, Update, LateUpdate  every fixed step / frame while active and
//              enabled, in the order the components first woke (for objects
//              made active, their creation order); only components that
//              override a hook are on that hook's list, so a static object
//              costs nothing;
//   OnTriggerEnter/Stay/Exit  from the physics step, for trigger volumes;
//   OnDisable  each time it stops being active and enabled;
//   OnDestroy  once, when it is destroyed at the end of the frame (only if it
//              ever woke).
// Never called on an inactive object. An exception thrown from a hook is
// logged as an error and the frame goes on.

#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Routines.h"

namespace roamer {

class Collider;
class Engine;
class GameObject;
class Transform;
struct ComponentType;

template <class T> const ComponentType& ComponentTypeOf();

// Declares a component class's design name; put it first in the class body.
#define ROAMER_COMPONENT(Class)                                                                              \
public:                                                                                                      \
    static constexpr std::string_view kTypeName = #Class;                                                    \
    const ::roamer::ComponentType& Type() const override {                                                   \
        return ::roamer::ComponentTypeOf<Class>();                                                           \
    }                                                                                                        \
                                                                                                             \
private:

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override = default;

    virtual const ComponentType& Type() const = 0;
    std::string_view TypeName() const;

    // The fields and bound operations of this component, by their design names.
    virtual void Reflect(Reflector&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // A type whose Update can run beside other components' on the engine's
    // job pool overrides this as well: the engine then runs neighbours on the
    // Update list that offer it (a run of traffic cars, made one after the
    // other) in parallel, and Update only for those that return false. It
    // may write only its own object, the objects under it and their
    // components; read only what no other component of the run writes; cast
    // rays (PhysicsWorld::Raycast); and neither log, create, destroy, enable,
    // disable nor re-parent anything. It returns false, having changed
    // nothing, when it needs the serial Update (to report a fault): that runs
    // after the parallel run, in list order. Any thread count gives the same
    // result (see Transform::ParallelScope for world poses).
    virtual bool UpdateInParallel() { return false; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool IsBeingDestroyed() const { return destroying; }

    template <class T> T* GetComponent() const;

    // Routines run on the game thread after Update, in scaled game time, and
    // end when this component's object is deactivated or destroyed.
    RoutineId StartRoutine(RoutineBody body, double delaySeconds = 0.0);
    RoutineId StartRoutineAfter(double seconds, std::function<void()> action);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

private:
    friend class Engine;
    friend class GameObject;

    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool destroying = false;
    bool enableCalled = false; // OnEnable ran and no OnDisable since
};

// The hooks a component type overrides: the engine calls only those.
enum HookBits : unsigned {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookFixedUpdate = 4,
    kHookTriggerEnter = 8,
    kHookTriggerStay = 16,
    kHookTriggerExit = 32,
    kHookUpdateInParallel = 64,
};

struct ComponentType {
    std::string_view name;
    std::unique_ptr<Component> (*create)();
    unsigned hooks;
    bool (*isInstance)(const Component*);
};

template <class T> const ComponentType& ComponentTypeOf() {
    static const ComponentType type{
        T::kTypeName,
        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        (std::is_same_v<decltype(&T::Update), decltype(&Component::Update)> ? 0u : kHookUpdate) |
            (std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)> ? 0u
                                                                                        : kHookLateUpdate) |
            (std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>
                 ? 0u
                 : kHookFixedUpdate) |
            (std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&Component::OnTriggerEnter)>
                 ? 0u
                 : kHookTriggerEnter) |
            (std::is_same_v<decltype(&T::OnTriggerStay), decltype(&Component::OnTriggerStay)>
                 ? 0u
                 : kHookTriggerStay) |
            (std::is_same_v<decltype(&T::OnTriggerExit), decltype(&Component::OnTriggerExit)>
                 ? 0u
                 : kHookTriggerExit) |
            (std::is_same_v<decltype(&T::UpdateInParallel), decltype(&Component::UpdateInParallel)>
                 ? 0u
                 : kHookUpdateInParallel),
        [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
    };
    return type;
}

// The component types that scene files may name. Each library registers its
// own with a Register...Components() function that the app calls at start.
class ComponentRegistry {
public:
    static void Add(const ComponentType& type);
    template <class T> static void Add() { Add(ComponentTypeOf<T>()); }
    static const ComponentType* Find(std::string_view name);
};

} // namespace roamer

#include "platform/engine/GameObject.h"

template <class T> T* roamer::Component::GetComponent() const {
    return owner->GetComponent<T>();
}

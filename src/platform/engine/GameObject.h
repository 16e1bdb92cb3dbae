#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Transform.h"

namespace roamer {

class Component;
class Scene;
struct ComponentType;

// An object in a scene: name, tag, layer, its own active flag, a transform and
// its components in order. Objects are made and destroyed through the Engine
// (CreateGameObject, Instantiate, Destroy); the scene owns them.
class GameObject final : public EngineObject {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;

    int layer = 0;

    // How far from its start the fields lie that code reads of most objects
    // every frame: the layer, the active flags, the components, and the
    // transform's check of its kept pose with the world position (see
    // Transform). For Prefetch.
    static constexpr std::size_t kHotBytes = 192;

    Transform& transform() { return ownTransform; }
    const Transform& transform() const { return ownTransform; }
    Scene* scene() const { return ownerScene; }

    bool activeSelf() const { return isActiveSelf; }
    bool activeInHierarchy() const { return isActiveInHierarchy; }
    // Hooks (OnEnable/Awake or OnDisable) run at once, as the flag changes.
    void SetActive(bool value);
    bool CompareTag(std::string_view value) const { return tag == value; }

    Component* AddComponent(const ComponentType& type);
    template <class T> T* AddComponent();
    template <class T> T* GetComponent() const;
    Component* GetComponent(const ComponentType& type) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Path of names from the scene root, "Root/Child/Child".
    std::string Path() const;
    // Monotonic creation number: the engine's "creation order".
    std::uint64_t CreationSerial() const { return serial; }
    int SiblingIndexInScene() const;
    bool IsBeingDestroyed() const { return destroying; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class SceneManager;
    void SetParentInternal(Transform* newParent, bool worldPositionStays);
    // Recomputes activeInHierarchy for this subtree and runs the hooks it implies.
    void RefreshActive();
    bool ParentActive() const;

    // What every frame reads of an object (the layer, the active flags, the
    // components) comes first, with its handle; the transform next, its
    // often-read fields first (see Transform); then what is read rarely.
    bool isActiveSelf = true;
    bool isActiveInHierarchy = false;
    bool destroying = false;
    std::vector<std::unique_ptr<Component>> components;
    Scene* ownerScene = nullptr;
    Transform ownTransform{*this};

public:
    // After the transform: looked at by name and tag, not every frame.
    std::string name;
    std::string tag = "Untagged";

private:
    std::size_t sceneSlot = 0;
    std::uint64_t serial = 0;
};

} // namespace roamer

#include "platform/engine/Component.h"

namespace roamer {

template <class T> T* GameObject::AddComponent() {
    return static_cast<T*>(AddComponent(ComponentTypeOf<T>()));
}

template <class T> T* GameObject::GetComponent() const {
    for (const auto& c : components)
        if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->destroying)
            return typed;
    return nullptr;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !isActiveInHierarchy)
        return nullptr;
    if (T* own = GetComponent<T>())
        return own;
    for (const Transform* child : ownTransform.Children())
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !isActiveInHierarchy)
        return;
    for (const auto& c : components)
        if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && !c->destroying)
            out.push_back(typed);
    for (const Transform* child : ownTransform.Children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

// Shows or hides the objects a scene's data lists; a reference that reads
// empty (never set, or its object destroyed) is skipped.
void SetActive(const Ref<GameObject>& object, bool value);
void SetActive(const std::vector<Ref<GameObject>>& objects, bool value);

} // namespace roamer

/*
 * Keeps an object's active state, components and place in the hierarchy in step. An object counts
 * as active when its own flag is set, it is not being destroyed and its parent, or for a root its
 * scene, is active. That result is cached, and RefreshActive recomputes it down the subtree,
 * telling the engine about each component affected. SetActive and SetParentInternal both end
 * there, so hooks run inside those calls.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace roamer {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {
    // Without a current engine the serial stays 0.
    if (Engine* engine = Engine::CurrentOrNull())
        serial = engine->NextSerial();
}

GameObject::~GameObject() {
    // Components go before the transform they point at.
    components.clear();
}

void GameObject::SetActive(bool value) {
    if (isActiveSelf == value)
        return;
    isActiveSelf = value;
    RefreshActive();
}

// Reads the parent's cached flag, so a parent must be refreshed before its children. A root
// without a scene is inactive.
bool GameObject::ParentActive() const {
    const Transform* parent = ownTransform.parent();
    if (parent != nullptr)
        return parent->gameObject().isActiveInHierarchy;
    return ownerScene != nullptr && ownerScene->IsLive();
}

void GameObject::RefreshActive() {
    const bool now = isActiveSelf && !destroying && ParentActive();
    // An unchanged result ends the walk here, since nothing below can change through this object.
    // A child switched on under an inactive parent therefore runs no hooks until the parent
    // becomes active.
    if (now == isActiveInHierarchy)
        return;
    isActiveInHierarchy = now;
    Engine& engine = Engine::Current();
    // Indexing: a hook may add components to this object.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (now)
            engine.ComponentBecameActive(c);
        else
            engine.ComponentBecameInactive(c);
        if (isActiveInHierarchy != now)
            return; // a hook flipped the object back; that call finished the job
    }
    // A copy, because hooks run by a child may attach or detach children while this loop is going.
    const std::vector<Transform*> children = ownTransform.Children();
    for (Transform* child : children)
        child->gameObject().RefreshActive();
}

Component* GameObject::AddComponent(const ComponentType& type) {
    std::unique_ptr<Component> created = type.create();
    Component* raw = created.get();
    // The owner is set and the component is in the list before the engine hears of it, so hooks
    // run from there can already reach the object and find the component.
    raw->owner = this;
    components.push_back(std::move(created));
    if (isActiveInHierarchy)
        Engine::Current().ComponentBecameActive(*raw);
    return raw;
}

Component* GameObject::GetComponent(const ComponentType& type) const {
    for (const auto& c : components)
        if (!c->destroying && type.isInstance(c.get()))
            return c.get();
    return nullptr;
}

std::string GameObject::Path() const {
    const Transform* parent = ownTransform.parent();
    return parent != nullptr ? parent->gameObject().Path() + "/" + name : name;
}

// Looks only among the scene's roots; an object under a parent, or without a scene, gives 0, the
// same as the first root.
int GameObject::SiblingIndexInScene() const {
    if (ownerScene == nullptr)
        return 0;
    const auto& roots = ownerScene->Roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == this)
            return static_cast<int>(i);
    return 0;
}

void GameObject::SetParentInternal(Transform* newParent, bool worldPositionStays) {
    if (newParent == ownTransform.parent())
        return;
    if (newParent != nullptr && newParent->IsChildOf(ownTransform))
        return; // would make a cycle
    // Read before detaching, while the old parent still counts towards the world pose.
    const glm::vec3 worldPosition = ownTransform.position();
    const glm::quat worldRotation = ownTransform.rotation();
    if (ownTransform.parent() != nullptr)
        ownTransform.DetachFromParent();
    else if (ownerScene != nullptr)
        ownerScene->RemoveRoot(*this);
    if (newParent != nullptr) {
        GameObject& parentObject = newParent->gameObject();
        if (parentObject.ownerScene != ownerScene && parentObject.ownerScene != nullptr) {
            // Cross-scene parenting: the subtree follows its new parent's scene.
            Scene* target = parentObject.ownerScene;
            if (ownerScene != nullptr)
                ownerScene->AddRoot(*this); // MoveHere expects a root
            target->MoveHere(*this);
            // The object is about to hang under newParent, and the root list holds only objects
            // without a parent.
            target->RemoveRoot(*this);
        }
        ownTransform.parentTransform = newParent;
        newParent->children.push_back(&ownTransform);
    } else if (ownerScene != nullptr) {
        ownerScene->AddRoot(*this);
    }
    // Restores position and rotation only, and needs the new parent link in place to do so. Scale
    // is not compensated.
    if (worldPositionStays) {
        ownTransform.SetPosition(worldPosition);
        ownTransform.SetRotation(worldRotation);
    }
    // Last, so that hooks see the finished link and pose.
    RefreshActive();
}

void SetActive(const Ref<GameObject>& object, bool value) {
    if (GameObject* o = object.Get())
        o->SetActive(value);
}

// Goes in list order, and one object's hooks have run before the next is switched.
void SetActive(const std::vector<Ref<GameObject>>& objects, bool value) {
    for (const Ref<GameObject>& object : objects)
        SetActive(object, value);
}

} // namespace roamer

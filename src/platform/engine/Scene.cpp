/*
 * Owns a scene's objects, children included, in one flat vector, and lists its root objects
 * separately by plain pointer. Each object remembers its own slot, so it can be taken out without
 * a search; whatever moves an entry of the vector must rewrite that slot too.
 */
#include "platform/engine/Scene.h"

#include <algorithm>
#include <utility>

#include "platform/engine/GameObject.h"

namespace roamer {

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->ownerScene = this;
    raw->sceneSlot = objects.size();
    objects.push_back(std::move(object));
    AddRoot(*raw);
    return raw;
}

void Scene::AddRoot(GameObject& object, int index) {
    // A negative index, or one past the end, appends.
    if (index < 0 || index > static_cast<int>(roots.size()))
        roots.push_back(&object);
    else
        roots.insert(roots.begin() + index, &object);
}

void Scene::RemoveRoot(GameObject& object) {
    std::erase(roots, &object);
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    if (object.ownerScene != this)
        return nullptr;
    if (object.transform().parent() == nullptr)
        RemoveRoot(object);
    std::unique_ptr<GameObject> owned = TakeSlot(object);
    owned->ownerScene = nullptr;
    return owned;
}

// Swap-remove keeps a release O(1) in scenes of many objects.
std::unique_ptr<GameObject> Scene::TakeSlot(GameObject& object) {
    std::unique_ptr<GameObject> owned = std::move(objects[object.sceneSlot]);
    // Releasing slot 1 of 4 moves the object of slot 3 into slot 1 and renumbers it. The last slot
    // skips this, as it would be moved onto itself.
    if (object.sceneSlot + 1 != objects.size()) {
        objects[object.sceneSlot] = std::move(objects.back());
        objects[object.sceneSlot]->sceneSlot = object.sceneSlot;
    }
    objects.pop_back();
    return owned;
}

void Scene::MoveHere(GameObject& object) {
    Scene* from = object.scene();
    if (from == this || from == nullptr)
        return;
    const bool isRoot = object.transform().parent() == nullptr;
    if (isRoot)
        from->RemoveRoot(object);
    std::unique_ptr<GameObject> owned = from->TakeSlot(object);
    object.sceneSlot = objects.size();
    objects.push_back(std::move(owned));
    object.ownerScene = this;
    if (isRoot)
        AddRoot(object);
    // Ownership is flat, so each child has to change scenes by itself; having a parent, it skips
    // the root lists.
    for (Transform* child : object.transform().Children())
        MoveHere(child->gameObject());
}

} // namespace roamer

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace roamer {

class GameObject;

// A set of root objects that load and unload together. Besides the scenes
// loaded by build index, the engine keeps three of its own: the persistent
// scene (objects marked to survive scene loads), the staging scene (a scene
// being built by an asynchronous load) and the template library (prefab
// assets); objects in the last two are never active in the hierarchy.
class Scene {
public:
    enum class Kind { Loaded, Persistent, Staging, Templates };

    Scene(Kind kind, int buildIndex, std::string name)
        : kind(kind),
          buildIndex(buildIndex),
          name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Kind kind;
    int buildIndex;
    std::string name;
    // Strength of the light that reaches every surface, whatever the lamps
    // and the sun do. Each scene starts at the presenter's standard level; a
    // map lit by the hour writes its own every frame.
    static constexpr float kDefaultAmbientIntensity = 0.45f;
    float ambientIntensity = kDefaultAmbientIntensity;

    const std::vector<GameObject*>& Roots() const { return roots; }
    std::size_t ObjectCount() const { return objects.size(); }
    // Objects here can be active (a loaded or persistent scene).
    bool IsLive() const { return kind == Kind::Loaded || kind == Kind::Persistent; }

    // Takes ownership of a new root object.
    GameObject* Adopt(std::unique_ptr<GameObject> object);
    // Moves an object (and its children) from its scene to this one.
    void MoveHere(GameObject& object);
    void AddRoot(GameObject& object, int index = -1);
    void RemoveRoot(GameObject& object);
    // Hands back ownership of one object, for destruction.
    std::unique_ptr<GameObject> Release(GameObject& object);

private:
    std::unique_ptr<GameObject> TakeSlot(GameObject& object);

    std::vector<GameObject*> roots;
    std::vector<std::unique_ptr<GameObject>> objects;
};

} // namespace roamer

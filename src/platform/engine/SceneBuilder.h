#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"

namespace roamer {

class Engine;
class GameObject;
class Scene;
class Component;

// Builds objects from a scene or prefab file into a scene, in two passes: the
// objects and their components first (in batches, so a load can spread over
// frames), then every field, once every object a reference may name exists.
// Problems are logged with the file, the object path and the field, and the
// build goes on without that piece. Files nesting deeper than
// kMaxAssetNesting, objects deeper than 64 levels, numbers that are not finite
// or past a million, zero scales and zero quaternions are such problems.
//
// An object entry:
//   {"name": "Lamp", "tag": "Lampa", "layer": "Default" or 0..31, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] degrees or [w, x, y, z], "scale": [x, y, z],
//    "components": [{"type": "Light", "enabled": true, "fields": {"range": 12}}],
//    "children": [...object entries...]}
// References are object paths from a root of the same file ("Canvas/Panel"),
// or "prefab:Name" for the template asset itself.
//
// A prefab instance builds a copy of assets/prefabs/Name.json in place:
//   {"prefab": "Name", "name": "Lamp12",
//    "tag", "layer", "active", "position", "rotation", "scale": as above, replacing the prefab root's,
//    "overrides": [{"path": "Child/Path" or "" for the root, "component": "Type", "fields": {...},
//                   "tag", "layer", "active", "position", "rotation", "scale": for that object}],
//    "components": [...added to the copy's root...], "children": [...added under it...]}
// The name defaults to the prefab's. Inside the copy, references that the
// prefab file writes ("Name/Child", rooted at the prefab's own name) lead into
// this copy. Overrides, added components and added children belong to the
// file that holds the instance, so their references are paths of that file,
// like any other. An override reaches the object at its path: the placement
// and flags it names replace that object's, and with "fields" it sets those
// fields only, after the prefab's own, on the first component of its type. Prefab files may hold instances of
// other prefabs, not of themselves.
class SceneBuilder {
public:
    SceneBuilder(Engine& engine, Scene& target, std::string fileLabel);
    ~SceneBuilder();

    // A scene file: {"name": ..., "ambientIntensity": 0.45, "objects": [...]}
    // (the ambient level is optional). False (logged) if unreadable.
    bool ParseScene(const std::string& text);
    // A prefab file: one object.
    bool ParsePrefab(const std::string& text);

    const std::string& SceneName() const { return sceneName; }
    float AmbientIntensity() const { return ambientIntensity; }
    std::size_t RootCount() const;
    void BuildRoots(std::size_t from, std::size_t to);
    void ApplyFields();
    const std::vector<GameObject*>& BuiltRoots() const { return builtRoots; }

private:
    using Json = nlohmann::ordered_json;
    struct PendingComponent;
    // Whose text an entry is: the file itself, or the prefab behind one
    // instance (its references lead into that copy).
    struct Scope {
        std::string label;      // "prefabs/Lamp.json (instance City/Lamp12 in scenes/2.json)"
        std::string prefabName; // the asset's name, which the prefab's paths start with
        std::string rootName;   // the name its root entry gives itself
        Ref<GameObject> root;
    };

    GameObject* BuildObject(const Json& entry, GameObject* parent, const std::string& parentPath,
                            const Scope* scope, const std::string* nameOverride = nullptr);
    bool ParseDocument(const std::string& text);
    GameObject* BuildPlainObject(const Json& entry, GameObject* parent, const std::string& parentPath,
                                 const Scope* scope, const std::string* nameOverride);
    GameObject* BuildInstance(const Json& entry, GameObject* parent, const std::string& parentPath,
                              const Scope* scope);
    void ApplyHeader(const Json& entry, GameObject& object, const std::string& path, const Scope* scope);
    void AddComponents(const Json& entry, GameObject& object, const std::string& path, const Scope* scope);
    void BuildChildren(const Json& entry, GameObject& object, const std::string& path, const Scope* scope);
    void QueueOverrides(const Json& entry, GameObject& instance, const std::string& path, const Scope* scope);
    const Json* PrefabDocument(const std::string& name, std::string& why);
    GameObject* ResolvePath(const std::string& path, const Scope* scope) const;
    void Error(const Scope* scope, const std::string& place, const std::string& problem);

    Engine& engine;
    Scene& target;
    std::string fileLabel;
    std::string sceneName;
    float ambientIntensity = Scene::kDefaultAmbientIntensity;
    std::unique_ptr<Json> doc;
    std::vector<const Json*> roots;
    std::vector<GameObject*> builtRoots;
    std::vector<PendingComponent> pendingComponents;
    // Kept until the fields are applied, since pending fields point into them.
    std::map<std::string, std::unique_ptr<Json>> prefabDocuments;
    std::vector<std::unique_ptr<Scope>> scopes;
    std::vector<std::string> instancing; // prefabs being built, innermost last
    int depth = 0;                       // of the object being built, prefab copies included
};

} // namespace roamer

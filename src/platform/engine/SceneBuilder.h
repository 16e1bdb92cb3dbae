#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace roamer {

class Engine;
class GameObject;
class Scene;
class Component;

// Builds objects from a scene or prefab file into a scene, in two passes: the
// objects and their components first (in batches, so a load can spread over
// frames), then every field, once every object a reference may name exists.
// References are object paths from a root of the same file ("Canvas/Panel"),
// or "prefab:Name" for a template asset. Problems are logged with the file,
// the object path and the field, and the build goes on without that piece.
class SceneBuilder {
public:
    SceneBuilder(Engine& engine, Scene& target, std::string fileLabel);
    ~SceneBuilder();

    // A scene file: {"name": ..., "objects": [...]}. False (logged) if unreadable.
    bool ParseScene(const std::string& text);
    // A prefab file: one object.
    bool ParsePrefab(const std::string& text);

    const std::string& SceneName() const { return sceneName; }
    std::size_t RootCount() const;
    void BuildRoots(std::size_t from, std::size_t to);
    void ApplyFields();
    const std::vector<GameObject*>& BuiltRoots() const { return builtRoots; }

private:
    struct PendingComponent;
    GameObject* BuildObject(const nlohmann::ordered_json& entry, GameObject* parent,
                            const std::string& parentPath);
    GameObject* ResolvePath(const std::string& path) const;
    void Error(const std::string& place, const std::string& problem);

    Engine& engine;
    Scene& target;
    std::string fileLabel;
    std::string sceneName;
    std::unique_ptr<nlohmann::ordered_json> doc;
    std::vector<const nlohmann::ordered_json*> roots;
    std::vector<GameObject*> builtRoots;
    std::vector<PendingComponent> pendingComponents;
};

} // namespace roamer

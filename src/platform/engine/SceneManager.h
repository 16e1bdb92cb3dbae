#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Scene.h"

namespace roamer {

class Engine;
class GameObject;
class SceneBuilder;

// Progress of an asynchronous scene load. progress climbs to 0.9 while the
// scene is read and built, over several frames; the scene then replaces the
// active one at the end of that frame, and isDone turns true with progress 1.
struct AsyncLoad {
    int buildIndex = 0;
    float progress = 0.0f;
    bool isDone = false;
};

// Scenes by build index, read from assets/scenes/<index>.json, and prefab
// templates from assets/prefabs/<name>.json.
class SceneManager {
public:
    SceneManager(Engine& engine, std::filesystem::path assetsDirectory);
    ~SceneManager();

    Scene& GetActiveScene() { return *active; }
    Scene& PersistentScene() { return *persistent; }
    Scene& TemplateLibrary() { return *templates; }
    const std::filesystem::path& AssetsDirectory() const { return assetsDirectory; }

    // Starts replacing the active scene. A load already under way is dropped;
    // its operation completes when this one does, so nothing waits forever.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    // Loads and activates a scene at once (start-up, tests).
    void LoadScene(int buildIndex);
    bool IsLoading() const { return pending != nullptr; }
    // Whether a build index names a scene of the game (its file is there).
    bool HasScene(int buildIndex) const;

    // The root object of a prefab asset, loaded on first use; null (with an
    // error logged) when there is no such asset.
    GameObject* Template(const std::string& name);
    // The file of the prefab a scene, a prefab or a script names, or none with
    // the reason. A name is a plain file name without ".json" (no folders, no
    // "..", no leading dot, no control characters), and the file it leads to,
    // links followed, must lie inside assets/prefabs.
    std::optional<std::filesystem::path> PrefabFile(const std::string& name, std::string& why) const;

    using LoadedListener = std::function<void(const Scene&)>;
    int AddLoadedListener(LoadedListener listener);
    void RemoveLoadedListener(int id);

    // Frame hooks, called by the engine: build a little more of a pending
    // scene at the start of the frame, activate it at the end.
    void StepLoading();
    void ActivateIfReady();
    // Unloads everything (engine shutdown).
    void Shutdown();

private:
    struct PendingLoad;
    void Activate(PendingLoad& load);
    void TearDown(Scene& scene, Scene& heir);
    std::filesystem::path ScenePath(int buildIndex) const;

    Engine& engine;
    std::filesystem::path assetsDirectory;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> templates;
    std::unique_ptr<PendingLoad> pending;
    std::vector<std::shared_ptr<AsyncLoad>> superseded;
    std::vector<std::pair<int, LoadedListener>> listeners;
    int nextListener = 1;
};

} // namespace roamer

/*
 * Keeps one active scene and swaps in another while the frame loop goes on. A load reads its file
 * in one StepLoading call, builds a batch of root objects in each later one, and gathers them in a
 * staging scene apart from the active one. ActivateIfReady then destroys the old scene's objects,
 * puts the staging scene in its place, completes the waiting operations and calls the listeners.
 * Persistent objects and prefab templates sit in two further scenes that such a switch leaves
 * alone.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/SceneBuilder.h"

namespace roamer {

namespace {
// A scene's objects are built over at least this many frames, so the loading
// bar visibly moves even for a small scene.
constexpr std::size_t kBuildSteps = 4;
// Reading the file takes progress to 0.1, the built roots share the 0.8 up to kReadyProgress, and
// the jump to 1 is left to Activate.
constexpr float kReadShare = 0.1f;
constexpr float kReadyProgress = 0.9f;
// Rounds of OnDestroy creating new objects in a scene being unloaded before
// the unload gives up on them.
constexpr int kTeardownPasses = 8;
} // namespace

struct SceneManager::PendingLoad {
    std::shared_ptr<AsyncLoad> operation;
    std::unique_ptr<Scene> staging;
    // Declared after staging and so destroyed before it: the builder works on that scene.
    std::unique_ptr<SceneBuilder> builder;
    std::size_t builtRoots = 0;
    bool parsed = false;
    bool ready = false;
};

SceneManager::SceneManager(Engine& engine, std::filesystem::path assetsDirectory)
    : engine(engine),
      assetsDirectory(std::move(assetsDirectory)),
      active(std::make_unique<Scene>(Scene::Kind::Loaded, -1, "")),
      persistent(std::make_unique<Scene>(Scene::Kind::Persistent, -1, "DontDestroyOnLoad")),
      templates(std::make_unique<Scene>(Scene::Kind::Templates, -1, "Templates")) {}

// Defined here because deleting pending needs the complete PendingLoad, which the header only
// declares.
SceneManager::~SceneManager() = default;

std::filesystem::path SceneManager::ScenePath(int buildIndex) const {
    return assetsDirectory / "scenes" / (std::to_string(buildIndex) + ".json");
}

bool SceneManager::HasScene(int buildIndex) const {
    std::error_code error;
    return buildIndex >= 0 && std::filesystem::is_regular_file(ScenePath(buildIndex), error);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    if (pending) {
        // Loops over a copy of the roots, since destroying one takes it out of the scene's own
        // list.
        for (GameObject* root : std::vector<GameObject*>(pending->staging->Roots()))
            engine.DestroyImmediately(*root);
        superseded.push_back(pending->operation);
    }
    pending = std::make_unique<PendingLoad>();
    pending->operation = std::make_shared<AsyncLoad>();
    pending->operation->buildIndex = buildIndex;
    pending->staging = std::make_unique<Scene>(Scene::Kind::Staging, buildIndex, "");
    pending->builder = std::make_unique<SceneBuilder>(engine, *pending->staging,
                                                      "scenes/" + std::to_string(buildIndex) + ".json");
    return pending->operation;
}

void SceneManager::StepLoading() {
    if (!pending || pending->ready)
        return;
    PendingLoad& load = *pending;
    if (!load.parsed) {
        // Set before the read, so a failed read is logged once and not tried again; the load still
        // runs on to activation with whatever the builder holds.
        load.parsed = true;
        const std::filesystem::path path = ScenePath(load.operation->buildIndex);
        std::string why;
        const std::optional<std::string> text = ReadWholeFile(path, kMaxOutsideFileBytes, &why);
        if (!text)
            engine.log.Error("no scene with build index " + std::to_string(load.operation->buildIndex) +
                             " (" + why + ")");
        else
            load.builder->ParseScene(*text);
        load.operation->progress = kReadShare;
        return;
    }
    const std::size_t total = load.builder->RootCount();
    // Rounds up, so ten roots go in batches of 3, 3, 3 and 1; progress after the first is 0.1 +
    // 0.8 * 0.3 = 0.34.
    const std::size_t batch = std::max<std::size_t>(1, (total + kBuildSteps - 1) / kBuildSteps);
    const std::size_t next = std::min(total, load.builtRoots + batch);
    load.builder->BuildRoots(load.builtRoots, next);
    load.builtRoots = next;
    // Having no roots counts as fully built, which avoids dividing by zero and makes the load
    // ready in this same call.
    const float built = total == 0 ? 1.0f : static_cast<float>(load.builtRoots) / static_cast<float>(total);
    load.operation->progress = kReadShare + (kReadyProgress - kReadShare) * built;
    if (load.builtRoots >= total) {
        load.builder->ApplyFields();
        load.ready = true;
        load.operation->progress = kReadyProgress;
    }
}

void SceneManager::ActivateIfReady() {
    if (!pending || !pending->ready)
        return;
    // Taken out of pending first: a LoadSceneAsync called from OnDestroy or a listener during the
    // switch then starts a fresh load instead of destroying the scene being activated.
    std::unique_ptr<PendingLoad> load = std::move(pending);
    Activate(*load);
}

void SceneManager::TearDown(Scene& scene, Scene& heir) {
    // OnDestroy may create objects in the very scene being unloaded; they go
    // too, since freeing the scene with live objects in it would leave the
    // engine holding their components.
    for (int pass = 0; pass < kTeardownPasses && !scene.Roots().empty(); ++pass)
        for (GameObject* root : std::vector<GameObject*>(scene.Roots()))
            engine.DestroyImmediately(*root);
    if (scene.Roots().empty())
        return;
    engine.log.Error("objects kept being created while the scene \"" + scene.name +
                     "\" was unloaded; they move to the next scene");
    for (GameObject* root : std::vector<GameObject*>(scene.Roots()))
        heir.MoveHere(*root);
}

void SceneManager::Activate(PendingLoad& load) {
    // The old scene goes first, with its OnDisable/OnDestroy, then the new one wakes.
    TearDown(*active, *load.staging);
    // This frees the old scene, so TearDown has to come before it. The new scene object stays at
    // its address; only its owner changes.
    active = std::move(load.staging);
    active->kind = Scene::Kind::Loaded;
    active->name = load.builder->SceneName();
    active->ambientIntensity = load.builder->AmbientIntensity();
    // GetActiveScene already returns the new scene, with its name and light set, when its objects
    // wake.
    for (GameObject* root : std::vector<GameObject*>(active->Roots()))
        root->RefreshActive();
    // Whoever waits on a load that this one replaced sees the switch finish too.
    superseded.push_back(load.operation);
    for (const std::shared_ptr<AsyncLoad>& operation : superseded) {
        operation->progress = 1.0f;
        operation->isDone = true;
    }
    superseded.clear();
    // A copy, because a listener may add or remove listeners; one removed during this round is
    // still called in it.
    const auto listenersNow = listeners;
    for (const auto& [id, listener] : listenersNow)
        listener(*active);
}

void SceneManager::LoadScene(int buildIndex) {
    LoadSceneAsync(buildIndex);
    while (pending && !pending->ready)
        StepLoading();
    ActivateIfReady();
}

GameObject* SceneManager::Template(const std::string& name) {
    for (GameObject* root : templates->Roots())
        if (root->name == name)
            return root;
    std::string why;
    const std::optional<std::filesystem::path> path = PrefabFile(name, why);
    const std::optional<std::string> text =
        path ? ReadWholeFile(*path, kMaxOutsideFileBytes, &why) : std::nullopt;
    // A failure is not remembered: the next call for this name tries the file again and logs
    // again.
    if (!text) {
        engine.log.Error("no prefab named \"" + name + "\": " + why);
        return nullptr;
    }
    SceneBuilder builder(engine, *templates, "prefabs/" + name + ".json");
    if (!builder.ParsePrefab(*text))
        return nullptr;
    builder.BuildRoots(0, 1);
    if (builder.BuiltRoots().empty())
        return nullptr;
    GameObject* root = builder.BuiltRoots().front();
    root->name = name; // found again by its asset name
    // Comes after the naming, so a request for this same prefab made meanwhile finds this root
    // instead of loading the file again.
    builder.ApplyFields();
    return root;
}

std::optional<std::filesystem::path> SceneManager::PrefabFile(const std::string& name,
                                                              std::string& why) const {
    const bool plain = !name.empty() && name.front() != '.' && name.find("..") == std::string::npos &&
                       std::none_of(name.begin(), name.end(), [](char c) {
                           // The cast matters where char is signed: bytes of 0x80 and up would be
                           // negative, pass for control characters and rule out UTF-8 names.
                           return c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ' || c == 0x7f;
                       });
    if (!plain) {
        why = "a prefab is named by a plain file name inside prefabs/, without folders or \"..\"";
        return std::nullopt;
    }
    const std::filesystem::path folder = assetsDirectory / "prefabs";
    std::filesystem::path path = folder / (name + ".json");
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        why = "there is no file prefabs/" + name + ".json";
        return std::nullopt;
    }
    if (!IsInsideFolder(path, folder)) {
        why = "prefabs/" + name + ".json leads out of the prefabs folder";
        return std::nullopt;
    }
    return path;
}

int SceneManager::AddLoadedListener(LoadedListener listener) {
    listeners.emplace_back(nextListener, std::move(listener));
    return nextListener++;
}

void SceneManager::RemoveLoadedListener(int id) {
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

// Destroys the objects but keeps the active, persistent and template scenes allocated, so their
// getters still have something to return afterwards.
void SceneManager::Shutdown() {
    if (pending)
        for (GameObject* root : std::vector<GameObject*>(pending->staging->Roots()))
            engine.DestroyImmediately(*root);
    pending.reset();
    for (Scene* scene : {active.get(), persistent.get(), templates.get()})
        for (GameObject* root : std::vector<GameObject*>(scene->Roots()))
            engine.DestroyImmediately(*root);
}

} // namespace roamer

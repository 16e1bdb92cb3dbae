#pragma once

// The engine context: one per run (and one per test), reached through
// Engine::Current(). It owns the objects, the scenes, time, the random
// generator, the log, the preferences and the application services.
//
// One frame, in this order:
//   1. time advances (deltaTime = frame length x timeScale);
//   2. a pending scene load builds a little more;
//   3. components woken between frames (start-up code, tests) join the update
//      lists; Start runs for components that became active since the last
//      frame;
//   4. fixed steps, as many as the scaled time calls for (none while the time
//      scale is 0): FixedUpdate, then the physics step, which reports trigger
//      enter, stay and exit;
//   5. Update;
//   6. routines (timed waits, per-frame routines);
//   7. LateUpdate;
//   8. end of frame, the one point where structure changes: deferred
//      destruction (OnDisable, OnDestroy, memory freed, handles empty), then
//      the activation of a loaded scene, then newly woken components join the
//      update lists.
// Hooks that create, activate or deactivate objects take effect at once for
// the objects themselves (their Awake/OnEnable/OnDisable run immediately), but
// the update lists only change at step 8, so no list is ever changed while it
// is being walked; a component made during a frame updates from the next one.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JobSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routines.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace roamer {

// Something a layer above the engine attaches to it for the engine's
// lifetime (the physics world). Services go after every object is gone.
class EngineService {
public:
    virtual ~EngineService() = default;
};

struct EngineOptions {
    std::filesystem::path assetsDirectory;
    std::filesystem::path dataDirectory;
    std::uint32_t seed = 1;
    std::optional<DateTime> localDate;
    // Threads of the engine's job pool, this one included; 1 runs every
    // parallel phase inline. Results are the same for any count.
    int threads = 1;
};

class Engine {
public:
    explicit Engine(const EngineOptions& options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull() { return current; }

    ObjectRegistry registry; // first, so it outlives every object
    Log log;
    JobSystem jobs; // outlives the services, which run their phases on it
    // A run of fewer neighbours than this on the Update list that offer
    // Component::UpdateInParallel is updated one by one, on this thread: on
    // the ring-road benchmark 200 drivers ran slower shared out (the pool's
    // second loop of the frame cost more than it shared), 1,000 faster.
    std::size_t parallelUpdateFrom = 256;
    Time time;
    Random random;
    Application application;
    Prefs prefs;
    RoutineScheduler routines;
    SceneManager scenes;

    // Runs one frame of the given real length.
    void Frame(float frameSeconds);
    // The physics world's fixed step; set by the physics layer.
    std::function<void(float)> physicsStep;

    // The service of type T, made (from the engine) on first use.
    template <class T> T& Service();

    // Objects
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Copies an object tree. References inside the copied tree are pointed at
    // the copy; references outside it stay. The copy goes under parent, or
    // into the active scene; it is active if the original is active itself.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame; handles read empty from then on.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Whether Destroy was called this frame on the object or one of its
    // parents: it still stands until the end of the frame, but is on its way
    // out. For taps and other rare questions, not the per-frame path.
    bool IsDestroyQueued(const GameObject& object) const;
    // Moves a root object (and its children) to the persistent scene.
    void DontDestroyOnLoad(GameObject& object);

    // Look-ups over the active and persistent scenes. These walk the scenes:
    // call them once (in Awake or Start), not every frame.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Every object of the live scenes, in creation order.
    std::vector<GameObject*> AllObjects(bool includeInactive) const;

    // Lifecycle plumbing for GameObject and SceneManager.
    void ComponentBecameActive(Component& component);
    void ComponentBecameInactive(Component& component);
    // Destroys one object now (a scene being replaced, shutdown); objects
    // queued with Destroy still wait for the end of the frame. Not from inside
    // an update walk (it would change the list being walked): there a debug
    // build stops with a message, a release build logs it and waits for the
    // end of the frame as Destroy does.
    void DestroyImmediately(GameObject& object);
    std::uint64_t NextSerial() { return ++serialCounter; }
    // Runs a hook, turning an exception into an error line.
    template <class F> void Guard(Component& component, std::string_view hook, F&& call);

private:
    using CopyMap = std::unordered_map<std::uint32_t, ObjectHandle>;
    using CopyPairs = std::vector<std::pair<const GameObject*, GameObject*>>;
    GameObject* CopyTree(const GameObject& original, Transform* parent, CopyMap& map, CopyPairs& pairs,
                         bool isRoot);
    GameObject* InstantiateTree(const GameObject& original, Transform* parent, const glm::vec3* position,
                                const glm::quat* rotation);
    void RunStarts();
    void Walk(std::vector<Component*>& list, void (Component::*hook)(), std::string_view hookName);
    // Updates list[begin, end), all of which offer UpdateInParallel, on the job pool.
    void UpdateRunInParallel(const std::vector<Component*>& list, std::size_t begin, std::size_t end);
    void ProcessDestroyQueue();
    // A misuse of the engine that would corrupt a frame: logged, and fatal in
    // debug builds so that it is found where it is made.
    void ReportHazard(const std::string& message);
    bool OnTheLists(const GameObject& object) const;
    void FreeDestroyed();
    void CollectForDestruction(GameObject& object);
    void MergeNewComponents();
    void Forget(Component& component);

    std::vector<Component*> updateList, lateUpdateList, fixedUpdateList;
    std::vector<Component*> newComponents; // woken since the last end of frame
    std::vector<Component*> pendingStart;
    std::vector<Component*> startingNow;
    std::vector<ObjectHandle> destroyQueue;
    std::vector<ObjectHandle> componentDestroyQueue;
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<std::unique_ptr<Component>> componentGraveyard;
    std::vector<std::unique_ptr<EngineService>> services;
    // Per component of a parallel Update run: 1 when it asked for its serial
    // Update, and what it threw, if it did.
    std::vector<std::uint8_t> runWantsSerial;
    std::vector<std::exception_ptr> runFaults;
    // The hook whose list is being walked now, if any.
    std::string_view walking;
    double fixedAccumulator = 0.0;
    std::uint64_t serialCounter = 0;
    Engine* previous = nullptr;
    static inline Engine* current = nullptr;
};

template <class F> void Engine::Guard(Component& component, std::string_view hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        log.Error(std::string(component.TypeName()) + "." + std::string(hook) + ": " + e.what());
    }
}

template <class T> T& Engine::Service() {
    for (const auto& service : services)
        if (auto* typed = dynamic_cast<T*>(service.get()))
            return *typed;
    services.push_back(std::make_unique<T>(*this));
    return static_cast<T&>(*services.back());
}

template <class T> T* Engine::FindObjectOfType(bool includeInactive) const {
    for (GameObject* object : AllObjects(includeInactive))
        if (T* found = object->GetComponent<T>())
            return found;
    return nullptr;
}

template <class T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (GameObject* object : AllObjects(includeInactive))
        for (const auto& c : object->Components())
            if (auto* typed = dynamic_cast<T*>(c.get()))
                found.push_back(typed);
    return found;
}

} // namespace roamer

#include "platform/engine/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "platform/engine/Prefetch.h"
#include "platform/engine/Scene.h"

namespace roamer {
namespace {
constexpr double kStepTolerance = 1e-7;
constexpr int kMaxFixedStepsPerFrame = 8; // a long hitch must not snowball into ever longer frames
// Destruction that queues more destruction settles in a few passes (a parent's
// OnDestroy destroying a helper object, and so on). Still queueing after this
// many is evidence of an endless loop: an OnDestroy that destroys anew each time.
constexpr int kMaxDestroyPasses = 64;
} // namespace

Engine::Engine(const EngineOptions& options)
    : jobs(options.threads),
      random(options.seed),
      application(options.dataDirectory, log),
      prefs(options.dataDirectory / "prefs.json", log),
      routines(log),
      scenes(*this, options.assetsDirectory),
      previous(current) {
    current = this;
    application.SetLocalDate(options.localDate);
}

Engine::~Engine() {
    scenes.Shutdown();
    ProcessDestroyQueue();
    physicsStep = nullptr;
    services.clear();
    current = previous;
}

Engine& Engine::Current() {
    if (current == nullptr)
        throw std::logic_error("no engine is running");
    return *current;
}

// ---- lifecycle ------------------------------------------------------------

void Engine::ComponentBecameActive(Component& c) {
    if (c.destroying)
        return;
    if (!c.awoken) {
        c.awoken = true;
        newComponents.push_back(&c);
        pendingStart.push_back(&c);
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    if (c.isEnabled && !c.enableCalled && c.owner->activeInHierarchy()) {
        c.enableCalled = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void Engine::ComponentBecameInactive(Component& c) {
    // Routines live as long as the object is active; disabling the component
    // alone leaves them running.
    if (c.destroying || !c.owner->activeInHierarchy())
        routines.StopAll(c);
    if (!c.enableCalled)
        return;
    c.enableCalled = false;
    Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::RunStarts() {
    if (pendingStart.empty())
        return;
    // Swapped with a kept scratch list: components waiting (disabled) for
    // their Start go round every frame without an allocation.
    startingNow.clear();
    startingNow.swap(pendingStart);
    for (std::size_t i = 0; i < startingNow.size(); ++i) {
        Component* c = startingNow[i];
        if (c == nullptr || c->destroying || c->started)
            continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart.push_back(c); // starts once it is active and enabled
            continue;
        }
        c->started = true;
        Guard(*c, "Start", [&] { c->Start(); });
    }
    startingNow.clear();
}

void Engine::Walk(std::vector<Component*>& list, void (Component::*hook)(), std::string_view hookName) {
    // Thousands of components (every traffic car, every pedestrian) are
    // called a frame.
    walking = hookName;
    // With one thread the serial walk does what a parallel run would.
    const bool update = hook == &Component::Update && jobs.ThreadCount() > 1;
    std::size_t serialUntil = 0; // a run found too short to share out ends here
    for (std::size_t i = 0; i < list.size(); ++i) {
        PrefetchAhead(list, i, 4, 2 * sizeof(Component),
                      [](const Component& next) { Prefetch(next.owner, GameObject::kHotBytes); });
        Component* c = list[i];
        if (update && i >= serialUntil && (c->Type().hooks & kHookUpdateInParallel) != 0) {
            std::size_t end = i;
            while (end < list.size() && (list[end]->Type().hooks & kHookUpdateInParallel) != 0)
                ++end;
            if (end - i >= std::max<std::size_t>(1, parallelUpdateFrom)) {
                UpdateRunInParallel(list, i, end);
                i = end - 1;
                continue;
            }
            serialUntil = end;
        }
        if (!c->started || !c->isEnabled || !c->owner->activeInHierarchy())
            continue;
        Guard(*c, hookName, [&] { (c->*hook)(); });
    }
    walking = {};
}

void Engine::UpdateRunInParallel(const std::vector<Component*>& list, std::size_t begin, std::size_t end) {
    const std::size_t count = end - begin;
    if (runWantsSerial.size() < count) {
        runWantsSerial.resize(count);
        runFaults.resize(count);
    }
    const auto threads = static_cast<std::size_t>(jobs.ThreadCount());
    const std::size_t grain = std::clamp<std::size_t>(count / (4 * threads), 8, 64);
    jobs.ParallelFor(count, grain, [&](std::size_t from, std::size_t to, int) {
        for (std::size_t k = from; k < to; ++k) {
            Component* c = list[begin + k];
            runWantsSerial[k] = 0;
            if (!c->started || !c->isEnabled || !c->owner->activeInHierarchy())
                continue;
            const Transform::ParallelScope scope(c->owner->transform());
            try {
                runWantsSerial[k] = c->UpdateInParallel() ? 0 : 1;
            } catch (...) {
                runFaults[k] = std::current_exception();
            }
        }
    });
    // In list order, whatever thread ran what.
    for (std::size_t k = 0; k < count; ++k) {
        Component* c = list[begin + k];
        if (runFaults[k]) {
            const std::exception_ptr fault = std::exchange(runFaults[k], nullptr);
            Guard(*c, "Update", [&] { std::rethrow_exception(fault); });
        } else if (runWantsSerial[k] != 0 && c->isEnabled && c->owner->activeInHierarchy()) {
            Guard(*c, "Update", [&] { c->Update(); });
        }
    }
}

void Engine::MergeNewComponents() {
    for (Component* c : newComponents) {
        if (c->destroying)
            continue;
        const unsigned hooks = c->Type().hooks;
        if (hooks & kHookUpdate)
            updateList.push_back(c);
        if (hooks & kHookLateUpdate)
            lateUpdateList.push_back(c);
        if (hooks & kHookFixedUpdate)
            fixedUpdateList.push_back(c);
    }
    newComponents.clear();
}

// ---- frame ------------------------------------------------------------------

void Engine::Frame(float frameSeconds) {
    time.frameCount += 1;
    time.unscaledDeltaTime = frameSeconds;
    time.deltaTime = frameSeconds * std::max(0.0f, time.timeScale);
    time.time += time.deltaTime;
    time.unscaledTime += frameSeconds;

    scenes.StepLoading();
    // Woken between frames (start-up code, a test): they start and update in
    // this frame, like everything woken during the last one.
    MergeNewComponents();
    RunStarts();

    fixedAccumulator += time.deltaTime;
    int steps = 0;
    while (fixedAccumulator + kStepTolerance >= time.fixedDeltaTime && time.fixedDeltaTime > 0.0f) {
        fixedAccumulator -= time.fixedDeltaTime;
        if (++steps > kMaxFixedStepsPerFrame) {
            fixedAccumulator = 0.0;
            break;
        }
        Walk(fixedUpdateList, &Component::FixedUpdate, "FixedUpdate");
        if (physicsStep)
            physicsStep(time.fixedDeltaTime);
    }

    Walk(updateList, &Component::Update, "Update");
    routines.Step(time.deltaTime, time.frameCount);
    Walk(lateUpdateList, &Component::LateUpdate, "LateUpdate");

    ProcessDestroyQueue();
    scenes.ActivateIfReady();
    MergeNewComponents();
}

// ---- objects ----------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    GameObject* object = scenes.GetActiveScene().Adopt(std::make_unique<GameObject>(std::move(name)));
    if (parent != nullptr)
        object->transform().SetParent(parent, false);
    else
        object->RefreshActive();
    return object;
}

// Copies the objects (not yet the fields) of a tree, recording old -> new.
GameObject* Engine::CopyTree(const GameObject& original, Transform* parent, CopyMap& map, CopyPairs& pairs,
                             bool isRoot) {
    Scene& scene = parent != nullptr && parent->gameObject().scene() != nullptr
                       ? *parent->gameObject().scene()
                       : scenes.GetActiveScene();
    GameObject* copy =
        scene.Adopt(std::make_unique<GameObject>(isRoot ? original.name + "(Clone)" : original.name));
    copy->tag = original.tag;
    copy->layer = original.layer;
    // Built inactive so that no hook runs before every field has been copied.
    copy->isActiveSelf = false;
    copy->transform().localPosition = original.transform().localPosition;
    copy->transform().localRotation = original.transform().localRotation;
    copy->transform().localScale = original.transform().localScale;
    if (parent != nullptr) {
        scene.RemoveRoot(*copy);
        copy->transform().parentTransform = parent;
        parent->children.push_back(&copy->transform());
    }
    map[original.Handle().index] = copy->Handle();
    pairs.emplace_back(&original, copy);
    for (const auto& c : original.Components()) {
        if (c->IsBeingDestroyed())
            continue;
        std::unique_ptr<Component> made = c->Type().create();
        made->owner = copy;
        made->isEnabled = c->enabled();
        map[c->Handle().index] = made->Handle();
        copy->components.push_back(std::move(made));
    }
    for (const Transform* child : original.transform().Children())
        CopyTree(child->gameObject(), &copy->transform(), map, pairs, false);
    return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateTree(original, parent, nullptr, nullptr);
}

GameObject* Engine::Instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                                Transform* parent) {
    return InstantiateTree(original, parent, &position, &rotation);
}

GameObject* Engine::InstantiateTree(const GameObject& original, Transform* parent, const glm::vec3* position,
                                    const glm::quat* rotation) {
    CopyMap map;
    CopyPairs pairs;
    GameObject* root = CopyTree(original, parent, map, pairs, true);

    // A reference into the original tree now leads into the copy.
    const RefRemap remap = [&](ObjectHandle h) {
        const auto it = map.find(h.index);
        if (it == map.end() || registry.Find(h) == nullptr)
            return h;
        return it->second;
    };
    for (const auto& [from, to] : pairs) {
        std::size_t source = 0;
        for (const auto& made : to->components) {
            while (from->components[source]->IsBeingDestroyed())
                ++source;
            Reflector src, dst;
            from->components[source++]->Reflect(src);
            made->Reflect(dst);
            for (std::size_t f = 0; f < src.Fields().size() && f < dst.Fields().size(); ++f)
                CopyValue(src.Fields()[f].field, dst.Fields()[f].field, remap);
        }
    }
    // Placed before it wakes, so its Awake sees where it stands.
    if (position != nullptr)
        root->transform().SetPosition(*position);
    if (rotation != nullptr)
        root->transform().SetRotation(*rotation);
    for (const auto& [from, to] : pairs)
        to->isActiveSelf = from->activeSelf();
    root->isActiveInHierarchy = false;
    root->RefreshActive();
    return root;
}

void Engine::Destroy(GameObject* object) {
    if (object == nullptr || object->destroying)
        return;
    destroyQueue.push_back(object->Handle());
}

void Engine::Destroy(Component* component) {
    if (component == nullptr || component->destroying)
        return;
    componentDestroyQueue.push_back(component->Handle());
}

bool Engine::IsDestroyQueued(const GameObject& object) const {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (o.destroying ||
            std::find(destroyQueue.begin(), destroyQueue.end(), o.Handle()) != destroyQueue.end())
            return true;
    }
    return false;
}

void Engine::DestroyImmediately(GameObject& object) {
    // Freeing now, from inside an update walk, would take the object's
    // components out of the list being walked under the walk's feet, and the
    // component after them would miss its call this frame.
    if (!walking.empty() && OnTheLists(object)) {
        ReportHazard("DestroyImmediately(\"" + object.name + "\") called during the " + std::string(walking) +
                     " walk would change the list being walked; call Destroy instead, which waits for the "
                     "end of the frame (the object is destroyed then)");
        Destroy(&object);
        return;
    }
    // Only this object: what others queued with Destroy waits for the end of
    // the frame.
    CollectForDestruction(object);
    FreeDestroyed();
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (root.scene() == nullptr || root.scene()->kind != Scene::Kind::Loaded)
        return;
    scenes.PersistentScene().MoveHere(root);
}

void Engine::CollectForDestruction(GameObject& object) {
    if (object.destroying)
        return;
    // Hooks first, while the whole tree still stands: OnDisable, then OnDestroy.
    if (object.isActiveInHierarchy) {
        object.destroying = true;
        object.isActiveInHierarchy = false;
        for (const auto& c : object.components)
            ComponentBecameInactive(*c);
    }
    object.destroying = true;
    const std::vector<Transform*> children = object.transform().Children();
    for (Transform* child : children)
        CollectForDestruction(child->gameObject());
    for (const auto& c : object.components) {
        c->destroying = true;
        if (c->awoken)
            Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    if (object.transform().parent() != nullptr)
        object.transform().DetachFromParent();
    for (Transform* child : children)
        child->parentTransform = nullptr;
    object.transform().children.clear();
    if (Scene* scene = object.scene()) {
        std::unique_ptr<GameObject> owned = scene->Release(object);
        if (owned)
            graveyard.push_back(std::move(owned));
    }
}

bool Engine::OnTheLists(const GameObject& object) const {
    // Only a woken component can be on an update list; a scene still being
    // built (a load restarted mid-frame) holds none, and may go at once.
    for (const auto& c : object.Components())
        if (c->awoken)
            return true;
    for (const Transform* child : object.transform().Children())
        if (OnTheLists(child->gameObject()))
            return true;
    return false;
}

void Engine::ReportHazard(const std::string& message) {
    log.Error(message);
#ifndef NDEBUG
    // A debug build stops here, where the caller is still on the stack; a
    // release build goes on with the safe fallback the caller chose.
    std::fprintf(stderr, "roamer: %s\n", message.c_str());
    std::abort();
#endif
}

void Engine::ProcessDestroyQueue() {
    // OnDestroy may destroy more; keep going until the queues are empty, but
    // not for ever, or the frame would never end.
    for (int pass = 0; !destroyQueue.empty() || !componentDestroyQueue.empty(); ++pass) {
        if (pass == kMaxDestroyPasses) {
            log.Error(
                "OnDestroy kept destroying more objects for " + std::to_string(kMaxDestroyPasses) +
                " passes at the end of a frame, evidence of an endless loop (an OnDestroy that destroys "
                "anew each time); the rest waits for the next frame");
            break;
        }
        std::vector<ObjectHandle> objects, comps;
        objects.swap(destroyQueue);
        comps.swap(componentDestroyQueue);
        for (ObjectHandle h : objects)
            if (auto* object = static_cast<GameObject*>(registry.Find(h)))
                CollectForDestruction(*object);
        for (ObjectHandle h : comps) {
            auto* c = static_cast<Component*>(registry.Find(h));
            if (c == nullptr || c->destroying)
                continue;
            c->destroying = true;
            ComponentBecameInactive(*c);
            if (c->awoken)
                Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            auto& list = c->owner->components;
            const auto it =
                std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            if (it != list.end()) {
                componentGraveyard.push_back(std::move(*it));
                list.erase(it);
            }
        }
    }
    FreeDestroyed();
}

void Engine::FreeDestroyed() {
    if (graveyard.empty() && componentGraveyard.empty())
        return;
    auto gone = [](const Component* c) { return c != nullptr && c->destroying; };
    std::erase_if(updateList, gone);
    std::erase_if(lateUpdateList, gone);
    std::erase_if(fixedUpdateList, gone);
    std::erase_if(newComponents, gone);
    std::erase_if(pendingStart, gone);
    std::replace_if(startingNow.begin(), startingNow.end(), gone, nullptr); // may be mid-walk
    graveyard.clear();
    componentGraveyard.clear();
}

// ---- look-ups ---------------------------------------------------------------

std::vector<GameObject*> Engine::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> all;
    std::function<void(GameObject&)> add = [&](GameObject& o) {
        if (!o.destroying && (includeInactive || o.isActiveInHierarchy))
            all.push_back(&o);
        for (Transform* child : o.transform().Children())
            add(child->gameObject());
    };
    for (Scene* scene : {&const_cast<SceneManager&>(scenes).GetActiveScene(),
                         &const_cast<SceneManager&>(scenes).PersistentScene()})
        for (GameObject* root : scene->Roots())
            add(*root);
    std::sort(all.begin(), all.end(), [](const GameObject* a, const GameObject* b) {
        return a->CreationSerial() < b->CreationSerial();
    });
    return all;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (GameObject* o : AllObjects(false))
        if (o->tag == tag)
            return o;
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* o : AllObjects(false))
        if (o->tag == tag)
            found.push_back(o);
    return found;
}

GameObject* Engine::Find(std::string_view name) const {
    for (GameObject* o : AllObjects(false))
        if (o->name == name)
            return o;
    return nullptr;
}

} // namespace roamer

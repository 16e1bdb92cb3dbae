/*
 * Checks how one scene replaces another: the order of unloading and waking, what the file sets
 * before Awake, and what happens when a load fails or is restarted. The fixture writes a small
 * menu scene as index 0 and a larger city scene as index 1. Tests start a load, run frames until
 * it is done, and compare the hooks that the Recorders noted, the objects left standing and the
 * logged errors. Refs are held across a load because they turn false once their object is
 * destroyed.
 */
#include <algorithm>
#include <optional>
#include <utility>

#include <glm/gtc/epsilon.hpp>

#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// Compares each axis within 0.0001, since turning by 90 degrees leaves small rounding errors that
// an exact comparison would trip over.
bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

constexpr const char* kMenuScene = R"({"name": "Menu", "objects": [
    {"name": "Keeper", "components": [{"type": "Recorder"}]},
    {"name": "Old", "components": [{"type": "Recorder"}]}
]})";

// Four roots, so the load is built over several frames; Broken and Child hold
// one of each kind of mistake.
constexpr const char* kCityScene = R"({"name": "City", "objects": [
    {"name": "Root", "tag": "Finish", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": [2, 2, 2],
     "components": [{"type": "Recorder", "fields": {
         "count": 4, "speed": 1.5, "label": "root", "target": "Root/Child", "peer": "Other",
         "targets": ["Root", "Root/Child", "prefab:Cone"]}}],
     "children": [{"name": "Child", "position": [0, 0, 1],
                   "components": [{"type": "Recorder", "enabled": false, "fields": {"speed": "fast"}}]}]},
    {"name": "Other", "components": [{"type": "Recorder"}]},
    {"name": "Sleeping", "active": false, "components": [{"type": "Recorder"}]},
    {"name": "Broken", "components": [
        {"type": "Nope"},
        {"type": "Recorder", "fields": {"nope": 1, "count": "many", "target": "Nowhere", "targets": ["Root", 5],
                                        "label": "still here"}}]}
]})";

class SceneManagerTest : public EngineTest {
protected:
    SceneManagerTest() {
        WriteAsset("scenes/0.json", kMenuScene);
        WriteAsset("scenes/1.json", kCityScene);
        WriteAsset("prefabs/Cone.json", R"({"name": "Cone"})");
    }

    // Gives null both for an unknown name and for an object without a Recorder.
    Recorder* Found(std::string_view name) {
        GameObject* object = engine->Find(name);
        return object != nullptr ? object->GetComponent<Recorder>() : nullptr;
    }
};

// A call that was never made gets the size of the list. Equal to the size therefore means "did not
// happen", and less than the size means "did".
std::ptrdiff_t IndexOf(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
}

TEST_F(SceneManagerTest, AsyncLoadReplacesTheSceneOverSeveralFramesAndKeepsPersistentObjects) {
    engine->scenes.LoadScene(0);
    const Ref<GameObject> keeper(engine->Find("Keeper"));
    const Ref<GameObject> old(engine->Find("Old"));
    ASSERT_TRUE(keeper && old);
    engine->DontDestroyOnLoad(*keeper);
    Frame();
    // Clears the hooks of the menu's own start, so that what is taken later belongs to the switch
    // alone.
    TakeCalls();

    const std::shared_ptr<AsyncLoad> load = engine->scenes.LoadSceneAsync(1);
    std::vector<float> progress;
    // The cap of 100 frames makes a load that never finishes fail the assertion below instead of
    // hanging the test.
    while (!load->isDone && progress.size() < 100) {
        EXPECT_TRUE(old) << "the old scene stands until the new one is ready";
        Frame();
        progress.push_back(load->progress);
    }
    ASSERT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress never goes back";
    // Only values strictly between 0 and 1 count, so a load that jumps from nothing to done in one
    // step fails.
    EXPECT_GE(std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 1.0f; }),
              3)
        << "the bar must visibly move";

    EXPECT_FALSE(old);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->scene(), &engine->scenes.PersistentScene());
    EXPECT_EQ(engine->scenes.GetActiveScene().name, "City");
    EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, 1);

    const Calls seen = TakeCalls();
    EXPECT_LT(IndexOf(seen, "Old.OnDestroy"), IndexOf(seen, "Root.Awake")) << "the old scene goes first";
    EXPECT_EQ(IndexOf(seen, "Keeper.OnDestroy"), static_cast<std::ptrdiff_t>(seen.size()));
    EXPECT_EQ(IndexOf(seen, "Sleeping.Awake"), static_cast<std::ptrdiff_t>(seen.size()))
        << "inactive: never woken";
    EXPECT_EQ(IndexOf(seen, "Child.OnEnable"), static_cast<std::ptrdiff_t>(seen.size()))
        << "disabled in the file";
    // Disabling a component holds back OnEnable but not Awake, unlike an inactive object, which
    // gets neither.
    EXPECT_LT(IndexOf(seen, "Child.Awake"), static_cast<std::ptrdiff_t>(seen.size()));
}

TEST_F(SceneManagerTest, SceneFileSetsPlacementFieldsAndReferencesBeforeAwake) {
    engine->scenes.LoadScene(1);
    GameObject* rootObject = engine->Find("Root");
    ASSERT_NE(rootObject, nullptr) << ErrorsText(Errors());
    Recorder* root = rootObject->GetComponent<Recorder>();
    GameObject* child = &rootObject->transform().Find("Child")->gameObject();

    EXPECT_EQ(rootObject->tag, "Finish");
    // The file gives the layer by name, "Player", and it must arrive as its number.
    EXPECT_EQ(rootObject->layer, 9);
    EXPECT_TRUE(Near(rootObject->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(rootObject->transform().localScale, {2, 2, 2}));
    // The child's offset (0, 0, 1) is scaled by 2 to (0, 0, 2), turned 90 degrees about y to (2,
    // 0, 0) and added to the root's (1, 2, 3), which gives (3, 2, 3).
    EXPECT_TRUE(Near(child->transform().position(), {3, 2, 3}));

    // This value was noted during Awake, so 4 proves that the fields were filled in before the
    // hook ran.
    EXPECT_EQ(root->countAtAwake, 4);
    EXPECT_EQ(root->speed, 1.5f);
    EXPECT_EQ(root->label, "root");
    EXPECT_EQ(root->target.Get(), child);
    EXPECT_EQ(root->peer.Get(), Found("Other"));
    ASSERT_EQ(root->targets.size(), 3u);
    EXPECT_EQ(root->targets[0].Get(), rootObject);
    EXPECT_EQ(root->targets[1].Get(), child);
    EXPECT_EQ(root->targets[2].Get(), engine->scenes.Template("Cone"));
    EXPECT_FALSE(child->GetComponent<Recorder>()->enabled());
    // Roots keep the order of the file, so index 2 is Sleeping.
    EXPECT_FALSE(engine->scenes.GetActiveScene().Roots()[2]->activeSelf());
}

TEST_F(SceneManagerTest, MistakesAreReportedWithFileObjectAndFieldAndTheRestLoads) {
    engine->scenes.LoadScene(1);
    for (const char* expected : {
             R"(scenes/1.json: Broken: unknown component type "Nope")",
             R"(scenes/1.json: Broken: Recorder: no field nope)",
             R"(scenes/1.json: Broken: Recorder.count: expected int, got string)",
             R"(scenes/1.json: Broken: Recorder.target: no object at "Nowhere")",
             R"(scenes/1.json: Broken: Recorder.targets.1: a reference must be an object path or null)",
             R"(scenes/1.json: Root/Child: Recorder.speed: expected float, got string)",
         })
        EXPECT_TRUE(engine->log.Contains(expected)) << expected << ErrorsText(Errors());
    // Five mistakes in Broken and one in Root/Child: each is reported once, and nothing else is.
    EXPECT_EQ(Errors().size(), 6u) << ErrorsText(Errors());

    Recorder* broken = Found("Broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->label, "still here");
    EXPECT_EQ(broken->count, 0);
    // The bad second entry keeps its slot, so the entries of a list stay at the index the file
    // gave them.
    ASSERT_EQ(broken->targets.size(), 2u);
    EXPECT_EQ(broken->targets[0].Get(), engine->Find("Root"));
    EXPECT_NE(Found("Other"), nullptr);
}

TEST_F(SceneManagerTest, UnreadableOrMissingSceneLoadsEmptyWithAnError) {
    struct Case {
        int buildIndex;
        std::optional<std::string> text;
        std::string error;
        std::size_t roots;
    };
    // The first two rows have no usable object list and end with no roots. The third loses only
    // its bad entry and keeps one root. The last has no text, so no file is written for index 9.
    const Case cases[] = {
        {2, "{not json", "scenes/2.json: not a JSON object", 0},
        {3, R"({"name": "X", "objects": 5})", R"(scenes/3.json: "objects" must be a list)", 0},
        {4, R"({"objects": [5, {"name": "Fine"}]})", "scenes/4.json: an object entry must be a JSON object",
         1},
        {9, std::nullopt, "no scene with build index 9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        if (c.text)
            WriteAsset("scenes/" + std::to_string(c.buildIndex) + ".json", *c.text);
        // Each row starts again from the menu, so there is an Old object whose removal can be
        // checked.
        engine->scenes.LoadScene(0);
        const Ref<GameObject> old(engine->Find("Old"));
        // Otherwise an error from an earlier row could satisfy this one.
        engine->log.Clear();

        const std::shared_ptr<AsyncLoad> load = engine->scenes.LoadSceneAsync(c.buildIndex);
        Frames(10);
        EXPECT_TRUE(load->isDone);
        // Even a failed load completes and takes the old scene away, so whoever waits on it is not
        // left waiting.
        EXPECT_FALSE(old);
        EXPECT_EQ(engine->scenes.GetActiveScene().Roots().size(), c.roots);
        EXPECT_TRUE(HasError({c.error})) << ErrorsText(Errors());
    }
}

// A load restarted from inside a frame throws away the half-built scene at
// once, but must not pull other objects' deferred destruction forward into the
// middle of the update walk; whoever waits on the dropped load sees it finish
// with the load that replaced it.
TEST_F(SceneManagerTest, RestartingALoadMidFrameKeepsDestructionDeferredAndCompletesBothLoads) {
    Recorder* a = Make("A");
    Recorder* t = Make("T");
    const std::shared_ptr<AsyncLoad> first = engine->scenes.LoadSceneAsync(1);
    Frames(2); // read, and a first root built
    ASSERT_TRUE(engine->scenes.IsLoading());
    TakeCalls();

    std::shared_ptr<AsyncLoad> second;
    // The check on second limits this to A's first Update. T is marked for destruction before the
    // load is restarted, so its removal is pending at the moment the half-built scene is thrown
    // away.
    a->react = [&](Recorder&, std::string_view hook) {
        if (hook != "Update" || second)
            return;
        engine->Destroy(&t->gameObject());
        second = engine->scenes.LoadSceneAsync(0);
    };
    Frame();
    // T still gets its Update and LateUpdate after A's Update asked for its destruction, and goes
    // only at the end of the frame. No hook of the half-built city appears, so its objects were
    // dropped without ever being woken.
    EXPECT_EQ(TakeCalls(), (Calls{"A.FixedUpdate", "T.FixedUpdate", "A.Update", "T.Update", "A.LateUpdate",
                                  "T.LateUpdate", "T.OnDisable", "T.OnDestroy"}));

    ASSERT_TRUE(second);
    // The dropped load is not called done yet; it finishes below together with the one that took
    // its place.
    EXPECT_FALSE(first->isDone);
    Frames(10);
    EXPECT_TRUE(second->isDone);
    EXPECT_TRUE(first->isDone);
    EXPECT_EQ(first->progress, 1.0f);
    EXPECT_EQ(engine->scenes.GetActiveScene().name, "Menu");
}

// OnDestroy creating an object while its scene is unloaded puts the new
// object in that very scene; it must go with the scene, not be freed behind
// the engine's back.
TEST_F(SceneManagerTest, ObjectMadeInOnDestroyDuringUnloadGoesWithTheScene) {
    engine->scenes.LoadScene(0);
    // Debris is made in the middle of the unload, when the old scene is already being taken apart.
    engine->Find("Old")->GetComponent<Recorder>()->react = [&](Recorder&, std::string_view hook) {
        if (hook == "OnDestroy")
            Make("Debris");
    };
    TakeCalls();
    engine->scenes.LoadSceneAsync(1);
    Frames(10);
    Frames(2); // the engine walks its lists again after the switch
    EXPECT_EQ(engine->Find("Debris"), nullptr);
    const Calls seen = TakeCalls();
    // Debris must get its own OnDestroy, and before the new scene wakes. Had it been freed without
    // the hook, its index would be the size of the list and this would fail.
    EXPECT_LT(IndexOf(seen, "Debris.OnDestroy"), IndexOf(seen, "Root.Awake"));
}

} // namespace
} // namespace roamer::testing

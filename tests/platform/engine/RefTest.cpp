/*
 * Checks when a Ref lets go of its target. Destroy only marks the target, and the end of the next
 * Frame carries it out, so each test looks at its Refs around a Frame call.
 */
#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// The Update hook destroys and the LateUpdate hook of the same frame looks, which places the check
// between the request and its effect. Destroying the object must empty the Ref to its component
// too.
TEST_F(EngineTest, RefEmptiesOnlyWhenTheDestructionTakesEffect) {
    Recorder* watcher = Make("Watcher");
    Recorder* doomed = Make("Doomed");
    const Ref<GameObject> object(&doomed->gameObject());
    const Ref<Recorder> component(doomed);
    bool heldInLateUpdate = false;
    watcher->react = [&](Recorder&, std::string_view hook) {
        if (hook == "Update")
            engine->Destroy(object.Get());
        if (hook == "LateUpdate")
            heldInLateUpdate = object && component;
    };
    Frame();
    EXPECT_TRUE(heldInLateUpdate) << "a destroyed object must stand until the end of the frame";
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(object.Get(), nullptr);
}

TEST_F(EngineTest, DestroyingAComponentLeavesItsObject) {
    Recorder* recorder = Make("Car");
    const Ref<GameObject> object(&recorder->gameObject());
    const Ref<Recorder> component(recorder);
    engine->Destroy(recorder);
    EXPECT_TRUE(component);
    Frame();
    EXPECT_FALSE(component);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
}

TEST_F(EngineTest, RefIsNotFooledByAReusedSlot) {
    GameObject* first = engine->CreateGameObject("First");
    const Ref<GameObject> old(first);
    const ObjectHandle oldHandle = old.Handle();
    engine->Destroy(first);
    Frame();

    GameObject* next = engine->CreateGameObject("Next");
    // Equal indices alone would make the old Ref seem to point at the new object, so the handle
    // must differ in something besides its index.
    ASSERT_EQ(next->Handle().index, oldHandle.index) << "the test needs the freed slot to be reused";
    EXPECT_FALSE(old);
    EXPECT_FALSE(old == next);
    EXPECT_EQ(Ref<GameObject>(next).Get(), next);
}

} // namespace
} // namespace roamer::testing

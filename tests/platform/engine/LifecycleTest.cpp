#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// The one test that pins the frame order and the lifecycle rules written in
// Engine.h and Component.h; each step lists every hook it must cause, in order.
TEST_F(EngineTest, HooksFollowTheLifecycleInFrameOrder) {
    GameObject* off = engine->CreateGameObject("Off");
    off->SetActive(false);
    Make("B", off);
    Recorder* a = Make("A");
    Recorder* t = Make("T");
    int routineRuns = 0;
    a->StartRoutine([&] {
        calls.push_back("A.Routine");
        return ++routineRuns < 2 ? RoutineStep::NextFrame() : RoutineStep::Done();
    });
    // Awake and OnEnable at creation, nothing under the inactive parent; a
    // routine's first step runs as it starts.
    EXPECT_EQ(TakeCalls(), (Calls{"A.Awake", "A.OnEnable", "T.Awake", "T.OnEnable", "A.Routine"}));

    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"A.Start", "T.Start", "A.FixedUpdate", "T.FixedUpdate", "A.Update",
                                  "T.Update", "A.Routine", "A.LateUpdate", "T.LateUpdate"}));

    // Made during an update: wakes at once, starts and updates from the next
    // frame. A throwing update is logged and the frame goes on.
    bool spawn = true;
    a->react = [&](Recorder&, std::string_view hook) {
        if (hook == "Update" && std::exchange(spawn, false))
            Make("C");
    };
    t->react = [](Recorder&, std::string_view hook) {
        if (hook == "Update")
            throw std::runtime_error("boom");
    };
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"A.FixedUpdate", "T.FixedUpdate", "A.Update", "C.Awake", "C.OnEnable",
                                  "T.Update", "A.LateUpdate", "T.LateUpdate"}));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Recorder.Update: boom"}));
    ASSERT_NE(engine->Find("C"), nullptr);
    Recorder* c = engine->Find("C")->GetComponent<Recorder>();

    // Destroyed during an update: still updated this frame, gone at its end.
    t->react = nullptr;
    bool destroy = true;
    a->react = [&](Recorder&, std::string_view hook) {
        if (hook == "Update" && std::exchange(destroy, false))
            engine->Destroy(&t->gameObject());
    };
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"C.Start", "A.FixedUpdate", "T.FixedUpdate", "C.FixedUpdate", "A.Update",
                                  "T.Update", "C.Update", "A.LateUpdate", "T.LateUpdate", "C.LateUpdate",
                                  "T.OnDisable", "T.OnDestroy"}));

    // Deactivated objects and disabled components get nothing; an object woken
    // by its parent's activation starts and updates in the next frame.
    c->gameObject().SetActive(false);
    a->SetEnabled(false);
    off->SetActive(true);
    EXPECT_EQ(TakeCalls(), (Calls{"C.OnDisable", "A.OnDisable", "B.Awake", "B.OnEnable"}));
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"B.Start", "B.FixedUpdate", "B.Update", "B.LateUpdate"}));

    // Back again: OnEnable only (no second Awake or Start); the order is the
    // order in which they first woke, whatever happened since.
    c->gameObject().SetActive(true);
    a->SetEnabled(true);
    EXPECT_EQ(TakeCalls(), (Calls{"C.OnEnable", "A.OnEnable"}));
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate", "A.Update", "C.Update",
                                  "B.Update", "A.LateUpdate", "C.LateUpdate", "B.LateUpdate"}));
}

// An OnDestroy that destroys anew each time would keep the end of the frame
// going for ever: it stops after a bounded number of passes, says so, and the
// rest waits for the next frame (nothing queued is dropped).
TEST_F(EngineTest, DestructionThatNeverSettlesIsCutShortEachFrame) {
    int made = 0;
    std::function<void(Recorder&, std::string_view)> again = [&](Recorder&, std::string_view hook) {
        if (hook != "OnDestroy" || ++made > 1000)
            return;
        Recorder* next = Make("Again");
        next->react = again;
        engine->Destroy(&next->gameObject());
    };
    Make("First")->react = again;
    engine->Destroy(engine->Find("First"));
    Frame();
    EXPECT_TRUE(HasError({"endless loop"})) << ErrorsText(Errors());
    const int firstFrame = made;
    EXPECT_LT(firstFrame, 1000);
    Frame();
    EXPECT_GT(made, firstFrame);
}

// Freeing an object from inside an update walk would compact the list being
// walked, and the next component would miss its call: a debug build stops
// there and says what to call instead; a release build defers it as Destroy does.
TEST_F(EngineTest, DestroyImmediatelyDuringAnUpdateWalkIsRefused) {
    Recorder* a = Make("A");
    Recorder* b = Make("B");
    Make("C");
    Frame();
    a->react = [&](Recorder&, std::string_view hook) {
        if (hook == "Update")
            engine->DestroyImmediately(b->gameObject());
    };
#ifndef NDEBUG
    EXPECT_DEATH(Frame(),
                 "DestroyImmediately\\(\"B\"\\) called during the Update walk.*call Destroy instead");
#else
    TakeCalls();
    Frame();
    const Calls frame = TakeCalls();
    EXPECT_NE(std::find(frame.begin(), frame.end(), "C.Update"), frame.end());
    EXPECT_EQ(frame.back(), "B.OnDestroy");
    EXPECT_TRUE(HasError({"DestroyImmediately(\"B\")", "call Destroy instead"})) << ErrorsText(Errors());
#endif
}

class UpdateOnly : public Component {
    ROAMER_COMPONENT(UpdateOnly)

public:
    void Update() override {}
};

class StaysOnly : public Component {
    ROAMER_COMPONENT(StaysOnly)

public:
    void OnTriggerStay(Collider&) override {}
};

// Overrides nothing itself; every hook comes from Recorder.
class InheritsHooks : public Recorder {
    ROAMER_COMPONENT(InheritsHooks)
};

TEST_F(EngineTest, OnlyComponentsThatOverrideAHookAreOnItsList) {
    EXPECT_EQ(ComponentTypeOf<UpdateOnly>().hooks, unsigned{kHookUpdate});
    EXPECT_EQ(ComponentTypeOf<StaysOnly>().hooks, unsigned{kHookTriggerStay});
    EXPECT_EQ(ComponentTypeOf<InheritsHooks>().hooks,
              unsigned{kHookUpdate | kHookLateUpdate | kHookFixedUpdate});

    // An override inherited from a base class other than Component counts.
    engine->CreateGameObject("I")->AddComponent<InheritsHooks>();
    TakeCalls();
    Frame();
    EXPECT_EQ(TakeCalls(), (Calls{"I.Start", "I.FixedUpdate", "I.Update", "I.LateUpdate"}));
}

} // namespace
} // namespace roamer::testing

/*
 * Checks how a component's routines keep time and when they end, by running an engine frame by
 * frame and counting. Each test starts a routine on a Recorder made in the scene; the routine
 * changes a captured flag or counter, and its returned RoutineStep tells the engine when to call
 * it next. The tests then pause time, switch off or destroy the owner, or throw from a step, and
 * compare the count with an exact number of frames.
 */
#include <functional>
#include <stdexcept>
#include <utility>

#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

class RoutinesTest : public EngineTest {
protected:
    // Runs frames at 60 fps until `fired` or the limit; the count of frames run.
    int FramesUntil(const bool& fired, int limit = 400) {
        int frames = 0;
        // The limit lets a routine that never fires end as a failed check instead of a hang; 400
        // is well above the 120 to 150 frames expected here.
        while (!fired && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(RoutinesTest, TwoSecondWaitFiresOnThe120thFrameAndHoldsWhilePaused) {
    struct Case {
        const char* name;
        std::function<void(Recorder&, bool&)> start;
    };
    const Case cases[] = {
        {"StartRoutineAfter",
         [](Recorder& r, bool& fired) { r.StartRoutineAfter(2.0, [&] { fired = true; }); }},
        {"step that waits",
         [](Recorder& r, bool& fired) {
             r.StartRoutine([&fired, waited = false]() mutable {
                 // The first call finds waited false and asks for the wait; the second finds it
                 // true and fires. The lambda is mutable so that waited lasts from one call to the
                 // next.
                 if (!std::exchange(waited, true))
                     return RoutineStep::Wait(2.0);
                 fired = true;
                 return RoutineStep::Done();
             });
         }},
        {"start delay",
         [](Recorder& r, bool& fired) {
             r.StartRoutine(
                 [&] {
                     fired = true;
                     return RoutineStep::Done();
                 },
                 2.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int pausedFrames : {0, 30}) {
            StartEngine();
            Recorder* owner = Make("Owner");
            Frames(5);
            // Started from inside an update, as game code does.
            bool fired = false;
            bool started = false;
            owner->react = [&](Recorder& r, std::string_view hook) {
                // The hook is compared first, so an earlier hook such as FixedUpdate cannot use up
                // the one start.
                if (hook == "Update" && !std::exchange(started, true))
                    c.start(r, fired);
            };
            // The wait begins within this frame, so it is not counted; frame 1 is the next one.
            Frame();
            int frames = 0;
            if (pausedFrames > 0) {
                Frames(10);
                engine->time.timeScale = 0.0f;
                Frames(pausedFrames);
                EXPECT_FALSE(fired) << "a paused game holds every wait";
                engine->time.timeScale = 1.0f;
                // With a pause the sum is 10 frames before it, 30 held and 110 after: 150, which
                // is 120 + 30.
                frames = 10 + pausedFrames;
            }
            frames += FramesUntil(fired);
            EXPECT_TRUE(fired);
            EXPECT_EQ(frames, 120 + pausedFrames);
        }
    }
}

TEST_F(RoutinesTest, NextFrameRoutineRunsEveryFrameEvenWhilePaused) {
    Recorder* owner = Make("Owner");
    int runs = 0;
    owner->StartRoutine([&] {
        ++runs;
        return RoutineStep::NextFrame();
    });
    // No frame has run yet, so the first step must run inside StartRoutine itself.
    ASSERT_EQ(runs, 1);
    engine->time.timeScale = 0.0f;
    Frames(5);
    EXPECT_EQ(runs, 6);
}

// Destruction takes effect at the end of the next frame, so a destroyed
// owner's routine still gets that one frame.
TEST_F(RoutinesTest, RoutineEndsWithItsOwnersObjectButNotWithDisabling) {
    struct Case {
        const char* name;
        std::function<void(Recorder&)> act;
        int runs; // one as it starts, one in the first frame, then three more frames
    };
    const Case cases[] = {
        {"nothing", [](Recorder&) {}, 5},
        {"object deactivated",
         [](Recorder& r) {
             // Switching straight back on shows that the routine is ended and not merely
             // suspended: the count stays at 2.
             r.gameObject().SetActive(false);
             r.gameObject().SetActive(true);
         },
         2},
        {"parent deactivated",
         [](Recorder& r) {
             r.transform().parent()->gameObject().SetActive(false);
             r.transform().parent()->gameObject().SetActive(true);
         },
         2},
        {"object destroyed", [](Recorder& r) { Engine::Current().Destroy(&r.gameObject()); }, 3},
        {"component destroyed", [](Recorder& r) { Engine::Current().Destroy(&r); }, 3},
        {"component disabled", [](Recorder& r) { r.SetEnabled(false); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEngine();
        GameObject* parent = engine->CreateGameObject("Parent");
        Recorder* owner = Make("Owner", parent);
        int runs = 0;
        owner->StartRoutine([&] {
            ++runs;
            return RoutineStep::NextFrame();
        });
        Frame();
        c.act(*owner);
        Frames(3);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(RoutinesTest, ThrowingRoutineIsLoggedAndDroppedAndTheFrameGoesOn) {
    Recorder* owner = Make("Owner");
    int runs = 0;
    owner->StartRoutine([&] {
        // Run 1 happens in StartRoutine, so the throw comes in the first of the three frames; a
        // count still at 2 after the other two proves the drop.
        if (++runs == 2)
            throw std::runtime_error("flat tyre");
        return RoutineStep::NextFrame();
    });
    TakeCalls();
    Frames(3);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(HasError({"Recorder", "flat tyre"})) << ErrorsText(Errors());
    // LateUpdate follows in the very frame that threw, and two full frames come after it.
    EXPECT_EQ(TakeCalls(), (Calls{"Owner.Start", "Owner.FixedUpdate", "Owner.Update", "Owner.LateUpdate",
                                  "Owner.FixedUpdate", "Owner.Update", "Owner.LateUpdate",
                                  "Owner.FixedUpdate", "Owner.Update", "Owner.LateUpdate"}));
}

} // namespace
} // namespace roamer::testing

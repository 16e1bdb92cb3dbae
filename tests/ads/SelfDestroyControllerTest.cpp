/*
 * Plays a modal through timed steps and checks after each whether its object still exists. Every
 * case gets a fresh engine and game, so no wait or pause carries over. A step runs its frames
 * first, then checks, then acts, so an action shows its effect only in the steps after it.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "AdsFixture.h"
#include "ads/SelfDestroyController.h"
#include "platform/engine/Operations.h"

namespace roamer::testing {
namespace {

struct Modal {
    // Reads null through Get() once the object is destroyed; the raw controller pointer gives no
    // such sign, so no step that expects the modal gone has an action.
    Ref<GameObject> object;
    SelfDestroyController* controller;
};

// Run this long, then the modal is (or is not) still there, then act on it.
struct Step {
    // Counted from the previous step, not from the start of the case.
    double seconds;
    bool open;
    std::function<void(Modal&, GameManager&)> then = {};
};

struct Case {
    const char* name;
    bool autoDestroy;
    float waitTiming;
    std::vector<Step> steps;
};

TEST_F(AdsTest, AModalClosesItselfOnceItsWaitOfGameTimeHasPassed) {
    auto setAuto = [](Modal& m, GameManager&) { m.controller->AutoDestory = true; };
    auto pause = [](Modal&, GameManager& manager) { manager.gameIsPaused = true; };
    auto resume = [](Modal&, GameManager& manager) { manager.gameIsPaused = false; };
    auto hide = [](Modal& m, GameManager&) { m.object->SetActive(false); };
    auto show = [](Modal& m, GameManager&) { m.object->SetActive(true); };
    auto close = [](Modal& m, GameManager&) {
        EXPECT_EQ(CallOperation(*m.controller, "CloseModal", {}), "");
    };
    // Steps bracket the end of the wait: with the pause, 0.5 + 0.4 s of running time leaves it
    // open and 0.2 more passes 1.0. After hiding, 0.9 s must still leave it open, which a wait
    // resumed at 0.5 would not.
    const std::vector<Case> cases = {
        {"set from the start", true, 1.0f, {{0.9, true}, {0.2, false}}},
        {"never set", false, 1.0f, {{5.0, true}}},
        {"set later: the wait starts then", false, 0.5f, {{3.0, true, setAuto}, {0.4, true}, {0.2, false}}},
        {"a paused game holds the wait",
         true,
         1.0f,
         {{0.5, true, pause}, {3.0, true, resume}, {0.4, true}, {0.2, false}}},
        {"hidden and shown again: it waits afresh",
         true,
         1.0f,
         {{0.5, true, hide}, {2.0, true, show}, {0.9, true}, {0.2, false}}},
        {"its close control", false, 1.0f, {{0.1, true, close}, {0.02, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEngine();
        GameManager& manager = StartGame();
        GameObject* object = engine->CreateGameObject("Notice");
        auto* controller = object->AddComponent<SelfDestroyController>();
        controller->AutoDestory = c.autoDestroy;
        controller->waitTiming = c.waitTiming;
        Modal modal{object, controller};
        double elapsed = 0.0;
        for (const Step& step : c.steps) {
            elapsed += step.seconds;
            SCOPED_TRACE("at " + std::to_string(elapsed) + " s");
            // Rounding keeps a product just under a whole number from losing a frame: 0.9 s is 54
            // frames, and 0.02 s is 1.
            Frames(static_cast<int>(std::lround(step.seconds * 60)));
            ASSERT_EQ(modal.object.Get() != nullptr, step.open);
            if (step.then)
                step.then(modal, manager);
        }
    }
}

} // namespace
} // namespace roamer::testing

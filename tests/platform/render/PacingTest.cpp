// Real-time pacing and key taps: the window's game runs at real speed
// in fixed steps, and no key press is lost between drawn frames.

#include <cmath>

#include <SDL2/SDL.h>

#include "RenderFixture.h"
#include "platform/render/FramePacer.h"
#include "platform/render/GameLoop.h"
#include "platform/render/PoseHistory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer::testing {
namespace {

constexpr double kStep = 1.0 / 60.0;

// A fake clock: the real time of each drawn frame, and the steps expected before it.
TEST(FramePacerTest, StepsFollowRealTimeAndAStallIsCapped) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {"60 Hz, measured a little short and long", {0.0166, 0.0168, 0.0166, 0.0167}, {1, 1, 1, 1}},
        {"10 frames a second: six steps each", {0.1, 0.1, 0.1}, {6, 6, 6}},
        {"30 Hz", {1.0 / 30, 1.0 / 30}, {2, 2}},
        {"120 Hz: a step every other frame", {1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120}, {0, 1, 0, 1}},
        {"a stall is cut to the cap, and the next frame is normal", {2.0, kStep}, {FramePacer::kMaxSteps, 1}},
        {"negative or not a number: no time", {-1.0, NAN, INFINITY, kStep}, {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        FramePacer pacer(kStep);
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(pacer.Advance(c.frames[i]), c.steps[i]) << c.what << ", frame " << i;
    }
}

TEST(FramePacerTest, TheDrawnPoseFallsBetweenTheLastTwoSteps) {
    FramePacer pacer(kStep);
    EXPECT_EQ(pacer.Advance(kStep * 0.5), 0);
    EXPECT_NEAR(pacer.Alpha(), 0.5f, 1e-5f);
    EXPECT_EQ(pacer.Advance(kStep * 0.75), 1);
    EXPECT_NEAR(pacer.Alpha(), 0.25f, 1e-5f);
    // A whole minute of frames at an uneven rate keeps to real time.
    FramePacer minute(kStep);
    long steps = 0;
    for (int i = 0; i < 3000; ++i)
        steps += minute.Advance(i % 3 == 0 ? 0.031 : 0.0095);
    EXPECT_NEAR(static_cast<double>(steps), 60.0 * (1000 * 0.031 + 2000 * 0.0095), 1.0);
}

class PacedLoopTest : public RenderTest {
protected:
    std::unique_ptr<GameLoop> Open(bool realTime) {
        WindowOptions options;
        options.offscreen = true;
        options.width = 320;
        options.height = 180;
        options.vsync = false;
        options.realTime = realTime;
        std::string error;
        std::unique_ptr<GameLoop> loop = GameLoop::Start(*engine, options, error);
        if (!loop)
            throw std::runtime_error("no offscreen loop: " + error);
        return loop;
    }
};

TEST_F(PacedLoopTest, GameTimeFollowsTheClockAndThePauseHoldsIt) {
    std::unique_ptr<GameLoop> loop = Open(true);
    loop->Frame(true, 0.1);
    EXPECT_EQ(engine->time.frameCount, 6);
    EXPECT_NEAR(engine->time.time, 0.1, 1e-6);
    loop->Frame(true, 0.004); // a fast frame: drawn, nothing stepped
    EXPECT_EQ(engine->time.frameCount, 6);

    engine->time.timeScale = 0.0f; // the game's pause
    loop->Frame(true, 0.5);
    EXPECT_EQ(engine->time.frameCount, 6 + FramePacer::kMaxSteps);
    EXPECT_NEAR(engine->time.time, 0.1, 1e-6);
}

TEST_F(PacedLoopTest, WithoutRealTimeEveryFrameIsOneStep) {
    std::unique_ptr<GameLoop> loop = Open(false);
    loop->Frame(true, 0.1);
    loop->Frame(true, 0.0);
    EXPECT_EQ(engine->time.frameCount, 2);
    EXPECT_FLOAT_EQ(static_cast<float>(engine->time.time), 2.0f / 60.0f);
}

// Through the window's own event path: a press and a release delivered in
// the same frame still switch the car's lights on.
TEST_F(RenderTest, AKeyTappedWithinOneFrameReachesThePlayersCar) {
    GameObject* car = engine->CreateGameObject("Car");
    auto* controller = car->AddComponent<VehicleController>();
    Vehicles::SetActivePlayerVehicle(controller);
    OffscreenSession& s = Session(320, 180);
    s.RunFrames(1);
    s.InjectKey(SDL_SCANCODE_L, true);
    s.InjectKey(SDL_SCANCODE_L, false);
    s.InjectKey(SDL_SCANCODE_X, true);
    s.InjectKey(SDL_SCANCODE_X, false);
    s.RunFrames(1);
    EXPECT_TRUE(controller->controls.lowBeam);
    EXPECT_EQ(controller->controls.indicator, IndicatorState::All);
    Vehicles::SetActivePlayerVehicle(nullptr);
}

// Drawn between steps: halfway between the remembered pose and the pose now,
// except for what jumped or is new.
TEST_F(RenderTest, ObjectsAreDrawnBetweenTheirLastTwoPoses) {
    GameObject* car = engine->CreateGameObject("Car");
    GameObject* teleported = engine->CreateGameObject("Teleported");
    PoseHistory history;
    history.Capture(*engine);
    car->transform().localPosition = {1.0f, 0.0f, 0.0f};
    car->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    teleported->transform().localPosition = {100.0f, 0.0f, 0.0f};
    GameObject* made = engine->CreateGameObject("Made");
    made->transform().localPosition = {5.0f, 0.0f, 0.0f};

    const glm::mat4 half = history.LocalMatrix(*car, 0.5f);
    EXPECT_NEAR(half[3].x, 0.5f, 1e-5f);
    const glm::vec3 forward = glm::normalize(glm::vec3(half[2]));
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 45.0f, 1e-3f);
    EXPECT_NEAR(history.LocalMatrix(*car, 1.0f)[3].x, 1.0f, 1e-6f);
    EXPECT_NEAR(history.LocalMatrix(*teleported, 0.5f)[3].x, 100.0f, 1e-6f) << "a jump is not swept";
    EXPECT_NEAR(history.LocalMatrix(*made, 0.0f)[3].x, 5.0f, 1e-6f) << "nothing remembered: as it is";
}

// Esc closes what is open first (a list, the keys' help), then presses the
// button on screen that takes it (the pause); F1 and C work at any time.
TEST_F(RenderTest, EscClosesAnOpenListFirstThenPressesTheEscapeButton) {
    GameObject& hud = MakeCanvas("Hud");
    GameObject& pauseObject = Control(hud, "Pause", {0.5f, 0.5f}, {600, 300}, {200, 90});
    Paint(pauseObject, {0.3f, 0.3f, 0.3f, 1.0f});
    GameObject& paused = *engine->CreateGameObject("PausedMark");
    Button* pause = pauseObject.AddComponent<Button>();
    pause->shortcut = "Escape";
    pause->onClick.actions = {Hide(paused)};
    GameObject& quality = Control(hud, "Quality", {0.5f, 0.5f}, {0, 0}, {600, 90});
    Dropdown* dropdown = quality.AddComponent<Dropdown>();
    dropdown->options = {"Low", "High"};

    OffscreenSession& s = Session();
    s.RunFrames(1);
    s.InjectClick({320, 180});
    s.RunFrames(1);
    ASSERT_NE(s.presenter().Layout().Find(dropdown), -1);
    const auto esc = [&s] {
        s.InjectKey(SDL_SCANCODE_ESCAPE, true);
        s.InjectKey(SDL_SCANCODE_ESCAPE, false);
        s.RunFrames(1);
    };
    esc();
    EXPECT_TRUE(paused.activeSelf()) << "the first Esc only closed the list";
    s.InjectKey(SDL_SCANCODE_F1, true);
    s.RunFrames(1);
    EXPECT_TRUE(s.presenter().KeyHelpShown());
    esc();
    EXPECT_FALSE(s.presenter().KeyHelpShown());
    EXPECT_TRUE(paused.activeSelf());
    esc();
    EXPECT_FALSE(paused.activeSelf()) << "then it pressed the button";
    EXPECT_EQ(dropdown->value, 0);

    // A button hidden, or without the shortcut, is not pressed.
    paused.SetActive(true);
    pause->shortcut.clear();
    esc();
    EXPECT_TRUE(paused.activeSelf());

    s.InjectKey(SDL_SCANCODE_C, true);
    s.RunFrames(1);
    EXPECT_EQ(s.presenter().CurrentView(), ChaseCamera::View::ChaseFar);
}

} // namespace
} // namespace roamer::testing

// The mouse and the fingers through the window's own event path, at a slow
// frame rate: what a player does within one drawn frame reaches the
// simulation steps in order, a press before its lift.

#include <cmath>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "RenderFixture.h"
#include "platform/input/HoldButton.h"
#include "platform/input/SteeringWheelControl.h"
#include "platform/render/FramePacer.h"
#include "platform/render/GameLoop.h"
#include "platform/render/PointerQueue.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "support/BuildInactive.h"

namespace roamer::testing {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// What the player's car was told, one entry per simulation step.
class ControlsLog : public Component {
    ROAMER_COMPONENT(ControlsLog)

public:
    VehicleControls* controls = nullptr;
    std::vector<float> steer;
    std::vector<float> throttle;
    void Update() override {
        steer.push_back(controls->steer);
        throttle.push_back(controls->throttle);
    }
};

// A driving HUD with a steering wheel and a throttle button, over a player
// car whose controller is off so that only the controls write its inputs,
// in the window's real-time loop: a frame of 0.2 s runs as many steps as
// the loop runs for one frame (FramePacer::kMaxSteps).
class PointerQueueTest : public RenderTest {
protected:
    PointerQueueTest() {
        car = &AddInactive<VehicleController>(*engine->CreateGameObject("Car"),
                                              [](VehicleController& v) { v.SetEnabled(false); });
        Vehicles::SetActivePlayerVehicle(car);
        hud = &MakeCanvas("Hud");
        GameObject& wheelObject = Control(*hud, "Wheel", {0.25f, 0.5f}, {0, 0}, {120, 120});
        Paint(wheelObject, glm::vec4(1.0f));
        wheel = wheelObject.AddComponent<SteeringWheelControl>();
        wheel->returnSpeed = 0.0f; // what the steps saw is then the turn alone
        GameObject& throttleObject = Control(*hud, "Throttle", {0.75f, 0.5f}, {0, 0}, {80, 80});
        Paint(throttleObject, glm::vec4(1.0f));
        throttle = throttleObject.AddComponent<HoldButton>();
        log = engine->CreateGameObject("Log")->AddComponent<ControlsLog>();
        log->controls = &car->controls;

        WindowOptions options;
        options.offscreen = true;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        options.realTime = true;
        std::string error;
        loop = GameLoop::Start(*engine, options, error);
        if (!loop)
            throw std::runtime_error("no offscreen loop: " + error);
        loop->Frame(true, 1.0 / 60.0); // laid out and seen once before any touch
        log->steer.clear();
        log->throttle.clear();
    }
    ~PointerQueueTest() override { Vehicles::SetActivePlayerVehicle(nullptr); }

    // The centre of a control on screen, and its size, in window pixels.
    glm::vec4 OnScreen(const Component* control) const {
        const UiLayout& layout = loop->presenter().Layout();
        const int at = layout.Find(control);
        if (at < 0)
            throw std::runtime_error("the control is not on screen");
        const UiElement& e = layout.Elements()[static_cast<std::size_t>(at)];
        const glm::vec2 a = e.toWindow.Apply(e.min);
        const glm::vec2 b = e.toWindow.Apply(e.max);
        return {(a + b) * 0.5f, glm::abs(b - a)};
    }
    void Finger(Uint32 type, SDL_FingerID finger, glm::vec2 pixel) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = pixel.x / kWidth;
        event.tfinger.y = pixel.y / kHeight;
        event.tfinger.pressure = 1.0f;
        event.tfinger.windowID = SDL_GetWindowID(loop->window().Handle());
        SDL_PushEvent(&event);
    }
    // A finger on the wheel's rim at its top, turned `degrees` clockwise in
    // small moves, lifted there.
    void TurnWheel(SDL_FingerID finger, float degrees, int moves = 10) {
        const glm::vec4 at = OnScreen(wheel);
        const float radius = at.w * 0.4f;
        const auto rim = [&](float d) {
            const float r = glm::radians(d);
            return glm::vec2(at.x + radius * std::sin(r), at.y - radius * std::cos(r));
        };
        Finger(SDL_FINGERDOWN, finger, rim(0.0f));
        for (int i = 1; i <= moves; ++i)
            Finger(SDL_FINGERMOTION, finger, rim(degrees * static_cast<float>(i) / moves));
        Finger(SDL_FINGERUP, finger, rim(degrees));
    }
    static float Largest(const std::vector<float>& v) {
        float m = -2.0f;
        for (const float x : v)
            m = std::max(m, x);
        return m;
    }
    static float Smallest(const std::vector<float>& v) {
        float m = 2.0f;
        for (const float x : v)
            m = std::min(m, x);
        return m;
    }

    VehicleController* car = nullptr;
    GameObject* hud = nullptr;
    SteeringWheelControl* wheel = nullptr;
    HoldButton* throttle = nullptr;
    ControlsLog* log = nullptr;
    std::unique_ptr<GameLoop> loop;
};

// A quick wiggle of the wheel, right and back left past the centre, and a
// tap of the throttle, all within one frame of a game drawing 5 frames a
// second: the steps see the wheel right, then left, and the throttle down.
TEST_F(PointerQueueTest, ATapAndAWiggleWithinOneSlowFrameReachTheSteps) {
    const glm::vec4 pedal = OnScreen(throttle);
    TurnWheel(7, 90.0f);
    Finger(SDL_FINGERDOWN, 8, {pedal.x, pedal.y});
    Finger(SDL_FINGERUP, 8, {pedal.x, pedal.y});
    TurnWheel(7, -135.0f);
    loop->Frame(true, 0.2);

    ASSERT_EQ(log->steer.size(), static_cast<std::size_t>(FramePacer::kMaxSteps));
    const float right = 90.0f / wheel->maxAngle;
    const float left = -45.0f / wheel->maxAngle;
    EXPECT_NEAR(Largest(log->steer), right, 1e-3f) << "the turn right was seen";
    EXPECT_NEAR(log->steer.back(), left, 1e-3f) << "and the turn left after it";
    EXPECT_EQ(Largest(log->throttle), 1.0f) << "the tap held the throttle for a step";
    EXPECT_EQ(log->throttle.back(), 0.0f) << "and let it go";
    // In order: the wheel went right before the throttle, which went down before the wheel went left.
    std::size_t firstThrottle = 0;
    while (log->throttle[firstThrottle] == 0.0f)
        ++firstThrottle;
    EXPECT_NEAR(log->steer[firstThrottle], right, 1e-3f);
    EXPECT_FALSE(wheel->IsHeld());
    EXPECT_FALSE(throttle->IsHeld());
}

// More moves within one frame than the queue holds (a fast mouse on a slow
// frame): the oldest go ahead at once, and the turn still adds up, in order.
TEST_F(PointerQueueTest, MoreMovesThanTheQueueHoldsStillTurnTheWheelAllTheWay) {
    TurnWheel(7, 200.0f, static_cast<int>(PointerQueue::kSize) + 60);
    loop->Frame(true, 0.2);
    EXPECT_NEAR(Largest(log->steer), 200.0f / wheel->maxAngle, 1e-3f);
    EXPECT_FALSE(wheel->IsHeld()) << "and the lift came after";
}

// A button acts on the lift alone: a click within one frame still presses it
// in that frame's first step, and the held wheel beside it keeps its finger.
TEST_F(PointerQueueTest, AClickWithinOneFramePressesAtOnceWhileAFingerHoldsTheWheel) {
    GameObject& buttonObject = Control(*hud, "Horn", {0.5f, 0.9f}, {0, 0}, {60, 30});
    Paint(buttonObject, glm::vec4(1.0f));
    GameObject& pressed = *engine->CreateGameObject("Pressed");
    buttonObject.AddComponent<Button>()->onClick.actions = {Hide(pressed)};
    loop->Frame(true, 1.0 / 60.0);

    const glm::vec4 wheelAt = OnScreen(wheel);
    Finger(SDL_FINGERDOWN, 3, {wheelAt.x, wheelAt.y - wheelAt.w * 0.4f});
    const glm::vec4 horn = OnScreen(buttonObject.GetComponent<Button>());
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP})
        Finger(type, 4, {horn.x, horn.y});
    loop->Frame(true, 1.0 / 60.0);
    EXPECT_FALSE(pressed.activeSelf());
    EXPECT_TRUE(wheel->IsHeld());
}

} // namespace
} // namespace roamer::testing

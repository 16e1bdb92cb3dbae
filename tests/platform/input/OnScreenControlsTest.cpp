/*
 * Hands pointer events straight to the on-screen driving controls, runs frames where time matters,
 * and reads what arrives in the car's VehicleControls. The controls find that car through the
 * active player vehicle set in Vehicles, so the fixture registers one before each test. Hold
 * buttons also share their press counts through OnScreenDriveState, and the switcher follows the
 * mode in the shared VehicleSettings. The wheel and joystick tests work out angles and offsets
 * from the finger's position relative to the control's centre.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/input/GearShiftButton.h"
#include "platform/input/HoldButton.h"
#include "platform/input/InputComponents.h"
#include "platform/input/JoystickControl.h"
#include "platform/input/MobileControlsSwitcher.h"
#include "platform/input/OnScreenDriveState.h"
#include "platform/input/SteeringWheelControl.h"
#include "platform/input/ThrottleSlider.h"
#include "platform/input/TiltSteering.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiComponents.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/Vehicles.h"
#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// Events share finger 1 unless a test says otherwise, so a plain down, drag and up belong to one
// gesture.
PointerEvent At(glm::vec2 position, int pointerId = 1) {
    PointerEvent event;
    event.pointerId = pointerId;
    event.position = position;
    return event;
}

// A driving HUD canvas of 1920 x 1080 and the player's car, whose controller
// is switched off so that only the controls write its inputs.
class OnScreenControlsTest : public EngineTest {
protected:
    // The start is held back so that the UI and input component types are registered before the
    // engine runs.
    OnScreenControlsTest() : EngineTest(Start::Later) {
        RegisterUiComponents();
        RegisterInputComponents();
        StartEngine();
        vehicle = &AddInactive<VehicleController>(*engine->CreateGameObject("Car"),
                                                  [](VehicleController& v) { v.SetEnabled(false); });
        // The controls are given no pointer to the car; this registration is how they reach it,
        // and ControlsWithoutACarDoNothing clears it to cut them off.
        Vehicles::SetActivePlayerVehicle(vehicle);
        canvas = engine->CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    // A control centred at `centre`, `size` across, straight on the canvas.
    template <class T> T& Control(const std::string& name, glm::vec2 centre = {960, 540}, float size = 200) {
        GameObject* object = engine->CreateGameObject(name, &canvas->transform());
        auto* rect = object->AddComponent<RectTransform>();
        // With both anchors in the (0, 0) corner, the anchored position counts from that corner,
        // in the same numbers as the finger positions passed to At. The tested component goes on
        // last, when its rectangle is already placed.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = centre;
        rect->sizeDelta = {size, size};
        return *object->AddComponent<T>();
    }
    VehicleControls& Controls() { return vehicle->controls; }

    VehicleController* vehicle = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(OnScreenControlsTest, AHoldButtonDrivesWhileHeldAndLetsGoOnRelease) {
    struct Case {
        HoldControl control;
        // A pointer to member lets the table name the input to watch; Left and Right both watch
        // steer, with opposite signs.
        float VehicleControls::*input;
        float held;
    };
    const Case cases[] = {
        {HoldControl::Throttle, &VehicleControls::throttle, 1.0f},
        {HoldControl::Brake, &VehicleControls::brake, 1.0f},
        {HoldControl::Handbrake, &VehicleControls::handbrake, 1.0f},
        {HoldControl::Left, &VehicleControls::steer, -1.0f},
        {HoldControl::Right, &VehicleControls::steer, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumInfoOf<HoldControl>().ByValue(static_cast<int>(c.control))->name));
        Controls() = {};
        HoldButton& button = Control<HoldButton>("Button");
        button.control = c.control;

        button.OnPointerDown(At({960, 540}));
        EXPECT_EQ(Controls().*c.input, c.held);
        Frames(3);
        EXPECT_EQ(Controls().*c.input, c.held) << "held across frames";
        button.OnPointerUp(At({960, 540}));
        EXPECT_EQ(Controls().*c.input, 0.0f);
        // Steer is signed, so its size is added: a stray -1 there could otherwise cancel a stray 1
        // on a pedal and hide both.
        EXPECT_EQ(Controls().throttle + Controls().brake + Controls().handbrake + std::fabs(Controls().steer),
                  0.0f)
            << "no other input touched";
        engine->Destroy(&button.gameObject());
        Frames(1);
    }
}

TEST_F(OnScreenControlsTest, HoldButtonsCombine) {
    HoldButton& left = Control<HoldButton>("Left");
    HoldButton& right = Control<HoldButton>("Right");
    HoldButton& gas = Control<HoldButton>("Gas");
    HoldButton& gas2 = Control<HoldButton>("Gas2");
    left.control = HoldControl::Left;
    right.control = HoldControl::Right;

    // The buttons sit at (960, 540), yet presses at (0, 0) count: the handlers are called
    // directly, with no hit test, and the buttons go by the finger's id. Left gives -1 and right
    // 1, so together they give 0.
    left.OnPointerDown(At({0, 0}, 1));
    right.OnPointerDown(At({0, 0}, 2));
    EXPECT_EQ(Controls().steer, 0.0f) << "both sides cancel";
    left.OnPointerUp(At({0, 0}, 1));
    EXPECT_EQ(Controls().steer, 1.0f) << "right still held";

    gas.OnPointerDown(At({0, 0}, 3));
    gas2.OnPointerDown(At({0, 0}, 4));
    gas.OnPointerUp(At({0, 0}, 3));
    EXPECT_EQ(Controls().throttle, 1.0f) << "the other throttle button still holds";

    // Two fingers on one button are one hold.
    gas.OnPointerDown(At({0, 0}, 5));
    gas.OnPointerDown(At({0, 0}, 6));
    // Now gas alone keeps the throttle open, held by fingers 5 and 6. Lifting 5 must leave it at
    // 1, and lifting 6 brings it to 0.
    gas2.OnPointerUp(At({0, 0}, 4));
    gas.OnPointerUp(At({0, 0}, 5));
    EXPECT_EQ(Controls().throttle, 1.0f);
    gas.OnPointerUp(At({0, 0}, 6));
    EXPECT_EQ(Controls().throttle, 0.0f);
    gas.OnPointerUp(At({0, 0}, 6)); // a stray up changes nothing
    // A stray up that was counted would leave -1 here, and the next real press would then bring
    // the count just to 0, as if nothing were held.
    EXPECT_EQ(OnScreenDriveState::Get().HeldCount(HoldControl::Throttle), 0);
}

TEST_F(OnScreenControlsTest, AHoldButtonHiddenWhileHeldLetsGo) {
    HoldButton& gas = Control<HoldButton>("Gas");
    gas.OnPointerDown(At({0, 0}));
    // No pointer up arrives and no frame runs, so hiding the button has to give up the hold by
    // itself, at once.
    gas.gameObject().SetActive(false); // the HUD switched modes under the finger
    EXPECT_EQ(Controls().throttle, 0.0f);
    gas.OnPointerDown(At({0, 0})); // a hidden control takes no presses
    EXPECT_EQ(Controls().throttle, 0.0f);
}

TEST_F(OnScreenControlsTest, ControlsWithoutACarDoNothing) {
    // The fixture still keeps its own pointer to the car, so Controls() below shows that nothing
    // was written to it.
    Vehicles::SetActivePlayerVehicle(nullptr);
    HoldButton& gas = Control<HoldButton>("Gas");
    SteeringWheelControl& wheel = Control<SteeringWheelControl>("Wheel");
    JoystickControl& stick = Control<JoystickControl>("Stick");
    GearShiftButton& gear = Control<GearShiftButton>("Gear");
    gas.OnPointerDown(At({960, 540}));
    wheel.OnPointerDown(At({1060, 540}));
    // From the wheel's centre at (960, 540) the finger goes from due east to due south, a quarter
    // turn clockwise.
    wheel.OnDrag(At({960, 440}));
    stick.OnPointerDown(At({1000, 600}));
    gear.ShiftUp();
    Frames(2);
    EXPECT_EQ(Controls().throttle, 0.0f);
    EXPECT_EQ(Controls().steer, 0.0f);
    EXPECT_EQ(Controls().gearChange, 0);
    EXPECT_FLOAT_EQ(wheel.WheelAngle(), 90.0f) << "the wheel still turns on screen";
}

TEST_F(OnScreenControlsTest, TheSteeringWheelTurnsWithTheFingerRoundItsCentre) {
    // Centre (300, 300); a finger on its rim, going clockwise: east, south, west, north.
    SteeringWheelControl& wheel = Control<SteeringWheelControl>("Wheel", {300, 300}, 200);
    // Steer is the angle over this limit, so 90 degrees gives a third and 270 gives full lock.
    wheel.maxAngle = 270.0f;
    struct Step {
        glm::vec2 finger;
        float angle;
    };
    // The steps add up, each measured from the last usable finger direction. Turning past the lock
    // is dropped, not stored: going on from north to east stays at 270, and coming back to north
    // gives 180 at once. The point (303, 305) is under 6 units from the centre and is skipped, so
    // the next step, to the west, is measured from north and gives 90.
    const Step steps[] = {
        {{300, 200}, 90.0f},  // a quarter turn right
        {{200, 300}, 180.0f}, // half
        {{300, 400}, 270.0f}, // three quarters: full lock
        {{400, 300}, 270.0f}, // held at the lock
        {{300, 400}, 180.0f}, // back the other way at once
        {{303, 305}, 180.0f}, // too near the centre to mean a direction
        {{200, 300}, 90.0f},  {{300, 200}, 0.0f}, {{400, 300}, -90.0f}, // left of centre
    };
    wheel.OnPointerDown(At({400, 300}));
    for (const Step& s : steps) {
        SCOPED_TRACE("finger at " + std::to_string(s.finger.x) + ", " + std::to_string(s.finger.y));
        wheel.OnDrag(At(s.finger));
        EXPECT_NEAR(wheel.WheelAngle(), s.angle, 1e-3f);
        EXPECT_NEAR(Controls().steer, s.angle / 270.0f, 1e-5f);
        // With y pointing up, a clockwise turn tips the picture's up vector towards +x, so its x
        // is the sine of the angle: 1 at 90 degrees.
        const glm::vec3 up = wheel.transform().localRotation * glm::vec3(0, 1, 0);
        EXPECT_NEAR(up.x, std::sin(glm::radians(s.angle)), 1e-4f) << "the picture turns clockwise with it";
    }
}

// A press on the hub has no direction: the turn counts from where the finger
// first reaches the rim, not from wherever the press happened to be.
TEST_F(OnScreenControlsTest, TheSteeringWheelGrabbedAtItsHubTurnsFromWhereTheFingerLeavesIt) {
    SteeringWheelControl& wheel = Control<SteeringWheelControl>("Wheel", {300, 300}, 200);
    wheel.OnPointerDown(At({300, 295})); // just below the centre
    // Counted from the press, which lies straight below the centre, this drag would be 135 degrees
    // anticlockwise and the wheel would jump. Instead it just sets the direction from which the
    // next drag is measured.
    wheel.OnDrag(At({371, 371}));        // out to the upper right: no turn yet
    EXPECT_NEAR(wheel.WheelAngle(), 0.0f, 1e-3f);
    wheel.OnDrag(At({371, 229})); // round to the lower right: a quarter turn clockwise
    EXPECT_NEAR(wheel.WheelAngle(), 90.0f, 1e-3f);
}

TEST_F(OnScreenControlsTest, TheSteeringWheelReturnsToTheCentreOnlyOnceLetGo) {
    SteeringWheelControl& wheel = Control<SteeringWheelControl>("Wheel", {300, 300}, 200);
    wheel.returnSpeed = 450.0f; // degrees a second: 7.5 a frame
    wheel.OnPointerDown(At({400, 300}));
    wheel.OnDrag(At({300, 200})); // 90 degrees right
    Frames(30);
    EXPECT_FLOAT_EQ(wheel.WheelAngle(), 90.0f) << "held: stays";

    // Finger 7 never pressed the wheel, so its up must not end the hold of finger 1.
    wheel.OnDrag(At({300, 200}, 7)); // another finger: not the one that holds it
    wheel.OnPointerUp(At({300, 200}, 7));
    EXPECT_TRUE(wheel.IsHeld());

    wheel.OnPointerUp(At({300, 200}));
    float last = Controls().steer;
    // From 90 degrees at 7.5 a frame the wheel needs exactly 12 frames. Steer must shrink in each
    // of them, the last included.
    for (int frame = 1; frame <= 12; ++frame) {
        Frames(1);
        EXPECT_LT(Controls().steer, last) << "frame " << frame;
        EXPECT_GE(Controls().steer, 0.0f) << "never past the centre";
        last = Controls().steer;
    }
    // Exact zero is asked for: the last step has to land on the centre, with no small remainder
    // that would keep the car turning.
    EXPECT_EQ(Controls().steer, 0.0f);
    EXPECT_EQ(wheel.WheelAngle(), 0.0f);
    const glm::vec3 up = wheel.transform().localRotation * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.x, 0.0f, 1e-5f);
}

TEST_F(OnScreenControlsTest, TheJoystickMapsItsOffsetToSteerThrottleAndBrake) {
    struct Case {
        const char* name;
        glm::vec2 offset;
        JoystickAxes expected;
    };
    // NaN compares false with everything, so it could slip past a plain test for being shorter
    // than the dead zone; the mapping has to give zeros for it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Radius 100, dead zone 0.1: inputs grow from 0 at 10 units to 1 at 100.
    const Case cases[] = {
        {"centre", {0, 0}, {0, 0, 0}},
        {"inside the dead zone", {6, -8}, {0, 0, 0}},
        {"full right", {100, 0}, {1, 0, 0}},
        {"full left", {-100, 0}, {-1, 0, 0}},
        {"full up", {0, 100}, {0, 1, 0}},
        {"full down", {0, -100}, {0, 0, 1}},
        {"beyond the rim", {0, 400}, {0, 1, 0}},
        {"half way up", {0, 55}, {0, 0.5f, 0}},
        {"up and right, at the rim", {60, 80}, {0.6f, 0.8f, 0}},
        {"down and left, past the rim", {-120, -160}, {-0.6f, 0, 0.8f}},
        {"not a number", {nan, 10}, {0, 0, 0}},
    };
    // The dead zone works on the length of the offset, not on each axis. At (0, 55) the strength
    // is (55 - 10) / (100 - 10) = 0.5. At (60, 80) the length is 100, so full strength is split by
    // direction into 0.6 and 0.8. (-120, -160) is 200 long and is cut to the rim, and its downward
    // part becomes brake, not negative throttle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JoystickAxes axes = MapJoystick(c.offset, 100.0f, 0.1f);
        EXPECT_NEAR(axes.steer, c.expected.steer, 1e-5f);
        EXPECT_NEAR(axes.throttle, c.expected.throttle, 1e-5f);
        EXPECT_NEAR(axes.brake, c.expected.brake, 1e-5f);
    }
    // A zero radius has no usable scale, and dividing by it would give infinity or NaN, so the
    // result must be all zeros.
    EXPECT_EQ(MapJoystick({50, 50}, 0.0f, 0.1f), JoystickAxes{}) << "no radius";
    EXPECT_EQ(MapJoystick({50, 50}, nan, 0.1f), JoystickAxes{});
}

TEST_F(OnScreenControlsTest, TheJoystickWritesTheCarsInputsAndMovesItsKnob) {
    JoystickControl& stick = Control<JoystickControl>("Stick", {400, 300}, 240);
    stick.radius = 100.0f;
    // Without a dead zone the inputs are the offset over the radius: 50 / 100 gives the 0.5 below,
    // and 80 units down give a brake of 0.8.
    stick.deadZone = 0.0f;
    GameObject* knob = engine->CreateGameObject("Knob", &stick.transform());
    auto* knobRect = knob->AddComponent<RectTransform>();
    stick.handle = knob;

    // The press alone already drives, before any drag.
    stick.OnPointerDown(At({400, 350}));
    EXPECT_FLOAT_EQ(Controls().throttle, 0.5f);
    stick.OnDrag(At({700, 300})); // far to the right: clamped to the rim
    EXPECT_FLOAT_EQ(Controls().steer, 1.0f);
    EXPECT_FLOAT_EQ(Controls().throttle, 0.0f);
    // The finger is 300 units out, but the knob stops at the radius, so the picture agrees with
    // the clamped input.
    EXPECT_FLOAT_EQ(knobRect->anchoredPosition.x, 100.0f);
    stick.OnDrag(At({400, 220}));
    EXPECT_FLOAT_EQ(Controls().brake, 0.8f);
    EXPECT_FLOAT_EQ(Controls().steer, 0.0f);

    stick.OnPointerUp(At({400, 220}));
    EXPECT_EQ(Controls().brake, 0.0f);
    EXPECT_EQ(knobRect->anchoredPosition, glm::vec2(0, 0));
}

TEST_F(OnScreenControlsTest, TheThrottleSliderDrivesByItsPositionAndReleasesWhenHidden) {
    Slider& slider = Control<Slider>("Throttle");
    // The range does not start at zero, so the throttle must be the share of the way along it: (25
    // - 10) / (30 - 10) = 0.75.
    slider.minValue = 10.0f;
    slider.maxValue = 30.0f;
    slider.value = 10.0f;
    slider.gameObject().AddComponent<ThrottleSlider>();

    Frames(1);
    EXPECT_EQ(Controls().throttle, 0.0f);
    slider.SetValue(25.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Controls().throttle, 0.75f);

    Controls().throttle = 0.2f; // the keyboard, meanwhile
    Frames(1);
    EXPECT_FLOAT_EQ(Controls().throttle, 0.2f) << "written when the slider moves, not every frame";

    slider.gameObject().SetActive(false);
    // Hiding lets the throttle go even though the last value in it, 0.2, was not the slider's.
    EXPECT_EQ(Controls().throttle, 0.0f);
}

TEST_F(OnScreenControlsTest, TheSwitcherShowsOnlyTheChosenModesControls) {
    auto group = [&](const char* name) { return engine->CreateGameObject(name, &canvas->transform()); };
    GameObject* touch = group("Touch");
    GameObject* gyro = group("Gyro");
    GameObject* wheel = group("Wheel");
    GameObject* stick = group("Stick");
    GameObject* hud = group("Hud");
    // Hud stays off until the four groups and the mode are set, so the switcher first runs with
    // its fields complete.
    hud->SetActive(false);
    auto* switcher = hud->AddComponent<MobileControlsSwitcher>();
    switcher->touchScreenControls = touch;
    switcher->gyroControls = gyro;
    switcher->steeringWheelControls = wheel;
    switcher->joystickControls = stick;
    VehicleSettings& settings = VehicleSettings::Get();
    settings.mobileController = MobileController::Joystick;
    hud->SetActive(true);
    Frames(1);

    struct Case {
        MobileController mode;
        GameObject* shown;
    };
    const Case cases[] = {{MobileController::Joystick, stick},
                          {MobileController::TouchScreen, touch},
                          {MobileController::Gyro, gyro},
                          {MobileController::SteeringWheel, wheel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown->name);
        // Nothing is called on the switcher: the new mode is just written to the settings, and one
        // frame must be enough for it to follow.
        settings.mobileController = c.mode;
        Frames(1);
        for (GameObject* g : {touch, gyro, wheel, stick})
            EXPECT_EQ(g->activeSelf(), g == c.shown) << g->name;
    }

    // The gyroscope mode laid out with the touch buttons: one group for both.
    switcher->gyroControls = touch;
    // Touch now belongs to the chosen mode and to one that is not chosen. Hiding the group of
    // every other mode after showing this one would switch it off again, so being wanted once has
    // to win.
    settings.mobileController = MobileController::Gyro;
    Frames(1);
    EXPECT_TRUE(touch->activeSelf());
    EXPECT_FALSE(wheel->activeSelf());
}

TEST_F(OnScreenControlsTest, GearButtonsAskForOneChangeAndTiltSteersOnlyWhenFed) {
    GearShiftButton& gear = Control<GearShiftButton>("Gear");
    gear.ShiftUp();
    EXPECT_EQ(Controls().gearChange, 1);
    // The second request replaces the first; the two are not summed to 0.
    gear.ShiftDown();
    EXPECT_EQ(Controls().gearChange, -1);

    TiltSteering& tilt = Control<TiltSteering>("Tilt");
    tilt.maxTiltAngle = 30.0f;
    Controls().steer = 0.4f; // the keyboard steers where there is no sensor
    // Until a tilt reading comes in, the component must leave steer alone, even over several
    // frames.
    Frames(5);
    EXPECT_FLOAT_EQ(Controls().steer, 0.4f);
    // Steer is the tilt over the maximum, -15 / 30 = -0.5; the 90 below would give 3 and is
    // clamped to 1.
    tilt.OnTilt(-15.0f);
    EXPECT_FLOAT_EQ(Controls().steer, -0.5f);
    tilt.OnTilt(90.0f);
    EXPECT_FLOAT_EQ(Controls().steer, 1.0f);
    // A maximum of zero leaves nothing to divide by, and a NaN reading has no side, so both steer
    // straight.
    EXPECT_EQ(TiltSteering::SteerFromTilt(10.0f, 0.0f), 0.0f);
    EXPECT_EQ(TiltSteering::SteerFromTilt(std::numeric_limits<float>::quiet_NaN(), 30.0f), 0.0f);
}

} // namespace
} // namespace roamer::testing

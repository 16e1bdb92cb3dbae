/*
 * Feeds held keys to PlayerInput frame by frame and checks the VehicleControls it fills in. Pedals
 * and steering ramp towards the keys, controller axes take over from them, and light and indicator
 * keys act once per press. PlayerInput remembers earlier frames, so the order of the Hold calls in
 * a test matters.
 */
#include <gtest/gtest.h>

#include "platform/input/PlayerInput.h"

namespace roamer {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Driver {
    PlayerInput input;
    VehicleControls controls;
    // The same keys are passed for every frame of the span, and {} means all keys up. Adding 0.5
    // rounds to the nearest frame count, so a quotient just under 30 does not lose a frame.
    void Hold(const DrivingKeys& keys, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
            input.Update(keys, kFrame, controls);
    }
};

TEST(PlayerInput, ThrottleAndBrakeRampInsteadOfJumping) {
    Driver d;
    d.Hold({.throttle = true}, kFrame);
    EXPECT_GT(d.controls.throttle, 0.0f);
    EXPECT_LT(d.controls.throttle, 0.1f);
    d.Hold({.throttle = true}, 0.5f);
    EXPECT_EQ(d.controls.throttle, 1.0f);
    d.Hold({}, 0.1f);
    EXPECT_GT(d.controls.throttle, 0.0f);
    EXPECT_LT(d.controls.throttle, 0.5f);
    d.Hold({.brake = true}, 0.5f);
    EXPECT_EQ(d.controls.throttle, 0.0f);
    EXPECT_EQ(d.controls.brake, 1.0f);
}

TEST(PlayerInput, SteeringSwingsToTheKeyAndReturnsToCentre) {
    Driver d;
    d.Hold({.right = true}, 0.2f);
    const float partway = d.controls.steer;
    EXPECT_GT(partway, 0.3f);
    EXPECT_LT(partway, 0.8f);
    d.Hold({.right = true}, 1.0f);
    EXPECT_EQ(d.controls.steer, 1.0f);
    d.Hold({}, 0.1f);
    EXPECT_LT(d.controls.steer, 1.0f);
    d.Hold({}, 0.5f);
    EXPECT_EQ(d.controls.steer, 0.0f);
    // Across the centre faster than away from it.
    d.Hold({.left = true}, 1.0f);
    Driver fresh;
    d.Hold({.right = true}, 0.2f);
    fresh.Hold({.right = true}, 0.2f);
    // Each driver held right for 0.2 seconds, one from full left and one from the centre. The
    // first has covered steer + 1, which must be more than the other's distance from 0.
    EXPECT_GT(d.controls.steer - (-1.0f), fresh.controls.steer);
}

TEST(PlayerInput, TheHornSoundsWhileItsKeyIsHeld) {
    Driver d;
    d.Hold({.horn = true}, 0.5f);
    EXPECT_TRUE(d.controls.horn);
    d.Hold({}, kFrame);
    EXPECT_FALSE(d.controls.horn) << "held, not toggled";
}

TEST(PlayerInput, ControllerAxesWinOverTheKeys) {
    Driver d;
    // One frame is enough to reach both values, so axes are taken as they are, without the ramp.
    // The left key is held against a right-hand axis to show which wins.
    d.Hold({.throttle = false, .left = true, .throttleAxis = 0.4f, .steerAxis = 0.6f}, kFrame);
    EXPECT_FLOAT_EQ(d.controls.throttle, 0.4f);
    EXPECT_FLOAT_EQ(d.controls.steer, 0.6f);
    d.Hold({.steerAxis = 0.05f}, 2.0f); // inside the dead zone: the keys (none) rule
    EXPECT_EQ(d.controls.steer, 0.0f);
}

TEST(PlayerInput, LightAndIndicatorKeysToggleOnPress) {
    Driver d;
    d.Hold({.lowBeam = true}, 0.5f); // held: one toggle
    EXPECT_TRUE(d.controls.lowBeam);
    d.Hold({}, kFrame);
    // The frame with no keys before this makes it a second press, so the low beam goes off while
    // the high beam goes on.
    d.Hold({.lowBeam = true, .highBeam = true}, kFrame);
    EXPECT_FALSE(d.controls.lowBeam);
    EXPECT_TRUE(d.controls.highBeam);
    d.Hold({.handbrake = true}, kFrame);
    EXPECT_EQ(d.controls.handbrake, 1.0f);

    struct Case {
        DrivingKeys press;
        IndicatorState after;
    };
    // Each entry starts from the state the last one left: a key pressed again switches its own
    // signal off, and a different key replaces the signal directly.
    const Case sequence[] = {
        {{.indicatorLeft = true}, IndicatorState::Left}, {{.indicatorRight = true}, IndicatorState::Right},
        {{.indicatorRight = true}, IndicatorState::Off}, {{.hazard = true}, IndicatorState::All},
        {{.indicatorLeft = true}, IndicatorState::Left}, {{.indicatorLeft = true}, IndicatorState::Off},
        {{.hazard = true}, IndicatorState::All},         {{.hazard = true}, IndicatorState::Off},
    };
    for (const Case& c : sequence) {
        d.Hold(c.press, kFrame);
        // The release lets the next entry count as a new press, even of the same key.
        d.Hold({}, kFrame);
        EXPECT_EQ(d.controls.indicator, c.after);
    }
    d.Hold({.shiftUp = true}, 0.3f);
    // The key was down for 18 frames but asks for one gear.
    EXPECT_EQ(d.controls.gearChange, 1) << "a request, consumed by the car";
}

} // namespace
} // namespace roamer

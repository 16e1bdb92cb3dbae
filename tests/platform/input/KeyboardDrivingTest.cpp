#include "platform/input/KeyboardDriving.h"

#include <gtest/gtest.h>

namespace roamer::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

TEST(KeyboardDrivingTest, KeysDriveWhileHeldAndThenLeaveTheControlsToTheScreen) {
    KeyboardDriving driving;
    VehicleControls controls;

    driving.keys.throttle = true;
    driving.keys.right = true;
    for (int i = 0; i < 60; ++i)
        driving.Apply(&controls, kStep);
    EXPECT_FLOAT_EQ(controls.throttle, 1.0f);
    EXPECT_FLOAT_EQ(controls.steer, 1.0f);

    // Let go: the pedal and the wheel settle to zero...
    driving.keys = DrivingKeys{};
    for (int i = 0; i < 60; ++i)
        driving.Apply(&controls, kStep);
    EXPECT_FLOAT_EQ(controls.throttle, 0.0f);
    EXPECT_FLOAT_EQ(controls.steer, 0.0f);

    // ...and from then on an on-screen control's writes stand.
    controls.throttle = 1.0f;
    controls.steer = -0.5f;
    for (int i = 0; i < 10; ++i)
        driving.Apply(&controls, kStep);
    EXPECT_FLOAT_EQ(controls.throttle, 1.0f);
    EXPECT_FLOAT_EQ(controls.steer, -0.5f);

    // A toggle acts once per press, however long the key is held.
    driving.keys.hazard = true;
    for (int i = 0; i < 10; ++i)
        driving.Apply(&controls, kStep);
    EXPECT_EQ(controls.indicator, IndicatorState::All);
    driving.keys.hazard = false;
    driving.Apply(&controls, kStep);
    driving.keys.hazard = true;
    driving.Apply(&controls, kStep);
    EXPECT_EQ(controls.indicator, IndicatorState::Off);
}

} // namespace
} // namespace roamer::test

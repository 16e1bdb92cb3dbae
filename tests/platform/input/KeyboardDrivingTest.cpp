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

TEST(KeyQueueTest, ATapWithinOneFrameReachesOneStepAndIsReleasedInTheNext) {
    KeyboardDriving driving;
    VehicleControls controls;
    // Down and up for the low beam, then the hazard tapped twice, all before one step.
    driving.Queue(&DrivingKeys::lowBeam, true);
    driving.Queue(&DrivingKeys::lowBeam, false);
    driving.Queue(&DrivingKeys::hazard, true);
    driving.Queue(&DrivingKeys::hazard, false);
    driving.Queue(&DrivingKeys::hazard, true);
    driving.Queue(&DrivingKeys::hazard, false);
    const bool expectedBeams[] = {true, true, true, true};
    const IndicatorState expectedIndicator[] = {IndicatorState::All, IndicatorState::All, IndicatorState::Off,
                                                IndicatorState::Off};
    for (int step = 0; step < 4; ++step) {
        driving.BeginStep();
        driving.Apply(&controls, static_cast<float>(kStep));
        EXPECT_EQ(controls.lowBeam, expectedBeams[step]) << "step " << step;
        EXPECT_EQ(controls.indicator, expectedIndicator[step]) << "step " << step;
    }
    EXPECT_EQ(driving.Queued(), 0u);
    EXPECT_FALSE(driving.keys.hazard);

    // A key held across frames is simply down; a release of everything empties the queue.
    driving.Queue(&DrivingKeys::throttle, true);
    driving.BeginStep();
    EXPECT_TRUE(driving.keys.throttle);
    driving.Queue(&DrivingKeys::throttle, false);
    driving.ReleaseAll();
    EXPECT_EQ(driving.Queued(), 0u);
    EXPECT_FALSE(driving.keys.throttle);
}

TEST(KeyQueueTest, AFullQueueKeepsTheLatestState) {
    KeyboardDriving driving;
    for (std::size_t i = 0; i < KeyboardDriving::kQueueSize * 2 + 1; ++i)
        driving.Queue(&DrivingKeys::brake, i % 2 == 0);
    EXPECT_EQ(driving.Queued(), KeyboardDriving::kQueueSize);
    for (std::size_t i = 0; i < KeyboardDriving::kQueueSize * 2; ++i)
        driving.BeginStep();
    EXPECT_TRUE(driving.keys.brake);
    EXPECT_EQ(driving.Queued(), 0u);
}

} // namespace
} // namespace roamer::test

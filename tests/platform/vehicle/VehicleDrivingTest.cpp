#include <cstdio>

#include "DrivingFixture.h"
#include "platform/physics/WheelCollider.h"

namespace roamer::testing {
namespace {

// The test car's figures, printed for the record: from rest at full throttle
// to 100 km/h, on to its top speed, then braking from 100 to a stop.
TEST_F(DrivingTest, TestCarAcceleratesShiftsUpReachesTopSpeedAndBrakes) {
    VehicleController* car = Spawn();
    Press(*car, 1.0f);
    int highestGear = 0;
    bool shiftedDown = false;
    const float toHundred = Until(
        [&] {
            shiftedDown = shiftedDown || car->currentGear < highestGear;
            highestGear = std::max(highestGear, car->currentGear);
            return car->speed >= 100.0f;
        },
        30.0f);
    EXPECT_GE(toHundred, 5.0f);
    EXPECT_LE(toHundred, 15.0f);
    EXPECT_GE(highestGear, 2) << "the automatic gearbox shifts up on the way";
    EXPECT_FALSE(shiftedDown);

    Seconds(40.0f);
    const float top = car->speed;
    EXPECT_GE(top, 180.0f);
    EXPECT_LE(top, car->maxSpeed + 2.0f);
    EXPECT_GE(car->currentGear, 4);

    Press(*car, 0.0f);
    Until([&] { return car->speed <= 100.0f; }, 60.0f);
    Press(*car, 0.0f, 1.0f);
    const glm::vec3 from = car->transform().position();
    const float stopping = Until([&] { return car->speed < 0.5f; }, 20.0f);
    const float distance = glm::length(car->transform().position() - from);
    EXPECT_GT(stopping, 0.0f);
    EXPECT_GE(distance, 30.0f);
    EXPECT_LE(distance, 60.0f);
    EXPECT_NEAR(Heading(*car), 0.0f, 2.0f) << "straight under full braking";
    std::printf("[ figures  ] 0-100 km/h %.2f s, top speed %.1f km/h, 100-0 km/h %.1f m in %.2f s\n",
                toHundred, top, distance, stopping);
}

TEST_F(DrivingTest, SteeringTurnsTheCarItsWay) {
    VehicleController* car = Spawn();
    Press(*car, 0.6f);
    Until([&] { return car->speed >= 40.0f; }, 20.0f);
    Press(*car, 0.3f, 0.0f, 0.5f);
    Seconds(2.0f);
    const float right = Heading(*car);
    EXPECT_GT(right, 30.0f);
    Press(*car, 0.3f, 0.0f, -0.5f);
    Seconds(3.0f);
    EXPECT_LT(Heading(*car), right - 30.0f);
}

// The handbrake locks the rear wheels; the front ones keep rolling.
TEST_F(DrivingTest, HandbrakeLocksTheRearWheels) {
    VehicleController* car = Spawn();
    Press(*car, 1.0f);
    Until([&] { return car->speed >= 50.0f; }, 20.0f);
    Press(*car, 0.0f, 0.0f, 0.0f, 1.0f);
    Seconds(0.5f);
    for (const VehicleWheel& w : car->wheels) {
        if (w.handbrake) {
            EXPECT_EQ(w.collider->rpm, 0.0f);
        } else {
            EXPECT_GT(w.collider->rpm, 100.0f);
        }
    }
    EXPECT_LT(car->speed, 50.0f);
    EXPECT_EQ(car->handbrakeInput, 1.0f);
}

// Automatic gearbox: the brake held at a standstill engages reverse and then
// drives backwards; the throttle brings it forward again.
TEST_F(DrivingTest, BrakeAtAStandstillReversesAndThrottleGoesForwardAgain) {
    VehicleController* car = Spawn();
    Press(*car, 0.0f, 1.0f);
    Seconds(3.0f);
    EXPECT_EQ(car->currentGear, -1);
    EXPECT_LT(car->forwardSpeed, -5.0f);
    EXPECT_LE(car->forwardSpeed, 0.0f);
    Press(*car, 1.0f);
    Seconds(4.0f);
    EXPECT_EQ(car->currentGear >= 0, true);
    EXPECT_GT(car->forwardSpeed, 10.0f);
}

// Manual gearbox: the controls' gear change shifts, taking gearShiftDelay
// without drive; below first gear is reverse.
TEST_F(DrivingTest, ManualGearboxShiftsOnRequest) {
    VehicleSettings::Get().useAutomaticGear = false;
    VehicleController* car = Spawn();
    car->controls.gearChange = 1;
    Press(*car, 1.0f);
    Frames(2);
    EXPECT_TRUE(car->changingGear);
    EXPECT_EQ(car->fuelInput, 0.0f);
    EXPECT_EQ(car->controls.gearChange, 0) << "consumed";
    Seconds(car->gearShiftDelay);
    EXPECT_FALSE(car->changingGear);
    EXPECT_EQ(car->currentGear, 1);
    Seconds(3.0f);
    EXPECT_EQ(car->currentGear, 1) << "no shifting by itself";

    Press(*car, 0.0f, 1.0f);
    Until([&] { return car->speed < 0.5f; }, 20.0f);
    for (int shift = 0; shift < 2; ++shift) {
        car->controls.gearChange = -1;
        Seconds(0.5f);
    }
    EXPECT_EQ(car->currentGear, -1);
    Press(*car, 0.8f);
    Seconds(2.0f);
    EXPECT_LT(car->forwardSpeed, -5.0f) << "the throttle drives backwards in reverse";
}

// Not controllable: the controls no longer reach the car, which brakes gently to rest.
TEST_F(DrivingTest, CarThatCannotBeControlledBrakesToRest) {
    VehicleController* car = Spawn();
    Press(*car, 1.0f);
    Until([&] { return car->speed >= 60.0f; }, 20.0f);
    car->SetCanControl(false);
    Seconds(1.0f);
    EXPECT_EQ(car->throttleInput, 0.0f);
    EXPECT_EQ(car->handbrakeInput, 0.0f);
    const float stopped = Until([&] { return car->speed < 0.5f; }, 20.0f);
    EXPECT_GT(stopped, 1.0f) << "gently, not at once";
    Seconds(2.0f);
    EXPECT_LT(car->speed, 0.5f) << "and it stays there";
}

TEST_F(DrivingTest, StoppedEngineGivesNoDriveUntilStarted) {
    VehicleController* car = Spawn();
    car->autoStartEngine = false;
    car->KillEngine();
    Press(*car, 1.0f);
    Seconds(2.0f);
    EXPECT_LT(car->speed, 1.0f);
    EXPECT_EQ(car->fuelInput, 0.0f);
    EXPECT_LT(car->engineRPM, 10.0f);
    car->StartEngine();
    Seconds(2.0f);
    EXPECT_GT(car->speed, 20.0f);

    car->autoStartEngine = true;
    car->KillEngine();
    Frames(2);
    EXPECT_TRUE(car->engineRunning) << "a throttle starts it again";
}

// A parked car falls asleep and stops updating its wheels; an input wakes it.
TEST_F(DrivingTest, ParkedCarSleepsAndWakesOnInput) {
    VehicleController* car = Spawn();
    Press(*car, 0.0f);
    Seconds(4.0f);
    EXPECT_TRUE(car->isSleeping);
    EXPECT_TRUE(car->Body()->IsSleeping());
    Press(*car, 1.0f);
    Seconds(1.0f);
    EXPECT_FALSE(car->isSleeping);
    EXPECT_GT(car->speed, 5.0f);

    car->isSleeping = true;
    Vehicles::WakeUp(car);
    EXPECT_FALSE(car->isSleeping);
}

// The presets feel different: semi-arcade holds a tighter, faster line than
// simulation; drift lets the rear go.
TEST_F(DrivingTest, HandlingPresetsDifferInGripAndYaw) {
    struct Result {
        float lateral = 0.0f; // m/s^2 while turning, the last second
        float slip = 0.0f;    // largest angle between heading and travel, degrees
    };
    Result results[3];
    for (int preset = 0; preset < 3; ++preset) {
        VehicleSettings::Get().handlingPreset = static_cast<HandlingPreset>(preset);
        VehicleController* car = Spawn({preset * 300.0f, 0, 0});
        Press(*car, 1.0f);
        Until([&] { return car->speed >= 60.0f; }, 20.0f);
        Press(*car, 0.3f, 0.0f, 1.0f);
        Result& r = results[preset];
        for (int frame = 0; frame < 120; ++frame) {
            Frames(1);
            const glm::vec3 v = car->Body()->velocity;
            const float along = glm::dot(v, car->transform().forward());
            const float across = glm::dot(v, car->transform().right());
            r.slip = std::max(r.slip, glm::degrees(std::atan2(std::abs(across), std::max(0.1f, along))));
            if (frame >= 60)
                r.lateral += std::abs(car->Body()->angularVelocity.y) * glm::length(v) / 60.0f;
        }
        engine->Destroy(&car->gameObject());
        Frames(1);
    }
    const Result& arcade = results[0];
    const Result& simulation = results[1];
    const Result& drift = results[2];
    EXPECT_GT(arcade.lateral, simulation.lateral * 1.2f) << arcade.lateral << " vs " << simulation.lateral;
    EXPECT_LT(arcade.slip, 4.0f);
    EXPECT_LT(simulation.slip, 5.0f);
    EXPECT_GT(drift.slip, 20.0f) << "the rear steps out";
}

} // namespace
} // namespace roamer::testing

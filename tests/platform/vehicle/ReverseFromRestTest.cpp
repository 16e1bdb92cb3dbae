// Holding the brake with the automatic gearbox: a moving car brakes to a
// stop, then reverses promptly, also when it stands with its engine off, as
// a car does after the city map puts it down.

#include "DrivingFixture.h"

namespace roamer::testing {
namespace {

TEST_F(DrivingTest, HeldBrakeStopsTheCarThenReversesPromptlyEngineRunningOrNot) {
    struct Case {
        const char* name;
        float startKmh;
        bool engineRunning;
    };
    for (const Case& c : {Case{"moving", 30.0f, true}, Case{"at rest", 0.0f, true},
                          Case{"at rest, engine off", 0.0f, false}}) {
        SCOPED_TRACE(c.name);
        VehicleController* car = Spawn({0.0f, 0.0f, 0.0f});
        if (c.startKmh > 0.0f) {
            Press(*car, 1.0f);
            Until([&] { return car->speed >= c.startKmh; }, 20.0f);
        }
        if (!c.engineRunning)
            car->KillEngine();
        Press(*car, 0.0f, 1.0f);
        EXPECT_GT(Until([&] { return car->forwardSpeed < 1.0f; }, 10.0f), 0.0f) << "brakes to a stop";
        EXPECT_GE(car->forwardSpeed, -1.0f) << "no backwards lurch while braking";
        const float reversing = Until([&] { return car->forwardSpeed <= -3.0f; }, 5.0f);
        EXPECT_GT(reversing, 0.0f) << "backs away";
        EXPECT_LT(reversing, 1.5f) << "without a wait";
        EXPECT_TRUE(car->engineRunning);
        engine->Destroy(&car->gameObject());
        Frames(1);
    }
}

} // namespace
} // namespace roamer::testing

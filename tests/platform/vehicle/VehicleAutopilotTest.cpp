/*
 * Sends a newly spawned car to each target by calling Drive until it reports arrival, then checks
 * the distance, the speed and that the car stays put.
 */
#include "platform/vehicle/VehicleAutopilot.h"
#include "DrivingFixture.h"

namespace roamer::testing {
namespace {

// The autopilot drives the car by its own controls to a point and stops there.
TEST_F(DrivingTest, AutopilotDrivesToAPointAndStopsWithinTwoUnits) {
    struct Case {
        const char* name;
        glm::vec3 target;
        float limit; // seconds
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 80}, 30},
        {"ahead and to the right", {60, 0, 60}, 40},
        {"close behind", {0, 0, -8}, 30},
        {"just beside, inside the turning circle", {3, 0, 0.5f}, 40},
        {"far behind to the left", {-40, 0, -70}, 60},
    };
    for (const Case& c : cases) {
        VehicleController* car = Spawn();
        VehicleAutopilot pilot;
        pilot.SetTarget(c.target);
        // Drive both works the controls and reports arrival, so this wait is also what moves the
        // car; a result above 0 means it arrived within the limit.
        const float took = Until([&] { return pilot.Drive(*car); }, c.limit);
        EXPECT_GT(took, 0.0f) << c.name << ": did not arrive; " << pilot.DistanceTo(*car) << " units off";
        EXPECT_LE(pilot.DistanceTo(*car), 2.0f) << c.name;
        EXPECT_LT(car->speed, 1.5f) << c.name;
        Seconds(1.0f);
        // The second before this passes without a call to Drive, so a car that rolled away would
        // show up here.
        EXPECT_TRUE(pilot.Drive(*car)) << c.name << ": held there";
        engine->Destroy(&car->gameObject());
        Frames(1);
    }
}

} // namespace
} // namespace roamer::testing

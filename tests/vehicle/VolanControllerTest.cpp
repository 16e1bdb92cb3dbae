/*
 * Checks how the steering wheel's angle becomes the driver's pose. The folding of angles is tried
 * alone first, then a wheel inside a car drives a real animator: it reads its angle in the scene,
 * picks a straight, left or right state and sets the time within the steering states. The fixture
 * builds car, driver and wheel once, and each test turns them and runs frames.
 */
#include <string>

#include "VehicleFixture.h"
#include "platform/engine/Animator.h"
#include "vehicle/VolanController.h"

namespace roamer::testing {
namespace {

TEST(VolanControllerWrapAngle, FoldsIntoTheHalfTurnAboveMinus180) {
    struct Case {
        float angle, folded;
    };
    // The remainder by 360 is taken first, and 360 is subtracted if more than 180 is left: 725
    // leaves 5, 350 becomes -10, and 540 leaves 180, which stays.
    const Case cases[] = {
        {190.0f, -170.0f},
        {180.0f, 180.0f},
        {540.0f, 180.0f},
        {350.0f, -10.0f},
        {0.0f, 0.0f},
        {360.0f, 0.0f},
        {725.0f, 5.0f},
        // The remainder keeps the sign of a negative angle, which is never folded up.
        {-10.0f, -10.0f},
        {-190.0f, -190.0f},
        {-370.0f, -10.0f},
        {-540.0f, -180.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VolanController::WrapAngle(c.angle), c.folded) << c.angle;
}

// A car with the driver's figure and the steering wheel inside it. The figure
// comes first, so its animator has moved on before the wheel poses it in a frame.
class VolanControllerTest : public VehicleTest {
protected:
    // The base constructor has already started the engine, so objects can be created here.
    VolanControllerTest() {
        car = engine->CreateGameObject("Car");
        GameObject* driver = Child(*car, "Driver");
        animator = driver->AddComponent<Animator>();
        animator->states = {
            {"Driving", 0, 1.0f, true}, {"VirajDreapta", 0, 30.0f, false}, {"VirajStanga", 1, 30.0f, false}};
        wheelObject = Child(*car, "Wheel");
        wheelObject->SetActive(false);
        wheel = wheelObject->AddComponent<VolanController>();
        // Only the figure is handed over; the wheel finds the animator on it by itself.
        wheel->playerChar = driver;
        wheelObject->SetActive(true);
    }

    // Both angles are local and the wheel sits inside the car, so its angle in the scene is their
    // sum: 4 and 6 make 10.
    void Turn(float carRoll, float wheelZ) {
        car->transform().SetLocalEulerAngles({0.0f, 0.0f, carRoll});
        wheelObject->transform().SetLocalEulerAngles({0.0f, 0.0f, wheelZ});
    }

    GameObject* car = nullptr;
    GameObject* wheelObject = nullptr;
    Animator* animator = nullptr;
    VolanController* wheel = nullptr;
};

TEST_F(VolanControllerTest, TakesTheDriversAnimatorAndMarksHimDriving) {
    Frames(1);
    EXPECT_EQ(wheel->playerAnimator.Get(), animator);
    EXPECT_TRUE(animator->GetBool("isDriver"));
}

TEST_F(VolanControllerTest, PosesTheDriverByTheWheelsSceneAngle) {
    struct Case {
        const char* name;
        float carRoll, wheelZ, steeringWheelFloat;
        const char* state;
        int direction; // 0: not set
        float timing;
    };
    // Timing is twice the size of the folded angle: 350 folds to -10 and gives 20. A non-zero
    // steeringWheelFloat replaces the wheel's own angle, at 40 of timing per unit: -0.25 gives 10
    // to the left, whatever the 40 degrees set before it.
    const Case cases[] = {
        {"0.03 degrees", 0.0f, 0.03f, 0.0f, "Driving", 0, 0.06f},
        {"350 degrees", 0.0f, 350.0f, 0.0f, "VirajStanga", 1, 20.0f},
        {"10 degrees", 0.0f, 10.0f, 0.0f, "VirajDreapta", 2, 20.0f},
        {"the car's roll adds", 4.0f, 6.0f, 0.0f, "VirajDreapta", 2, 20.0f},
        {"turned by steeringWheelFloat", 0.0f, 0.0f, 0.5f, "VirajDreapta", 2, 20.0f},
        {"turned left by steeringWheelFloat", 0.0f, 40.0f, -0.25f, "VirajStanga", 1, 10.0f},
    };
    for (const Case& c : cases) {
        Turn(c.carRoll, c.wheelZ);
        wheel->steeringWheelFloat = c.steeringWheelFloat;
        // Direction and state are cleared so that a case cannot pass on what the previous one
        // left.
        wheel->direction = SteerDirection{};
        animator->currentState.clear();
        Frames(1);
        EXPECT_EQ(animator->currentState, c.state) << c.name;
        EXPECT_EQ(static_cast<int>(wheel->direction), c.direction) << c.name;
        EXPECT_NEAR(wheel->animTiming, c.timing, 1e-3f) << c.name;
        // Only the steering states are held at a set time; the driving state runs on its own
        // clock.
        if (c.direction != 0) {
            EXPECT_NEAR(animator->stateTime, c.timing, 1e-3f) << c.name;
        }
    }
}

TEST_F(VolanControllerTest, StraightAheadKeepsTheLastDirectionAndLetsTheDrivingLoopRun) {
    Turn(0.0f, 350.0f);
    Frames(1);
    ASSERT_EQ(wheel->direction, SteerDirection::left);
    Turn(0.0f, 0.0f);
    // Half a second of frames. A state restarted in each of them would stay near zero, far below
    // the 0.4 checked.
    Frames(30);
    EXPECT_EQ(animator->currentState, "Driving");
    EXPECT_EQ(wheel->direction, SteerDirection::left);
    EXPECT_GT(animator->stateTime, 0.4f) << "the driving state was restarted every frame";
}

} // namespace
} // namespace roamer::testing

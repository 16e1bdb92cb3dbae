// The traffic driver's frame step on a car that stands still (no body): the
// angle fold, the probe table, and what reaches the wheels.

#include <array>
#include <optional>

#include "TrafficFixture.h"

namespace roamer::testing {
namespace {

class DriverTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        car = Driver();
        target = traffic_scene::Node(*engine, {3, 0, 20}, 0.0f, "Target");
        car->pathToGo = target;
        car->enginePower = 200.0f;
        car->breakPower = 2.0f;
    }
    WheelCollider* FrontLeft() const { return car->frontLeft->GetComponent<WheelCollider>(); }
    WheelCollider* FrontRight() const { return car->frontRight->GetComponent<WheelCollider>(); }
    WheelCollider* Rear() const { return car->motricWheels[0].Get(); }
    void SetWheelYaw(float degrees) const {
        car->frontRight->transform().localRotation = traffic_scene::Yaw(degrees);
    }
    // A solid box across the probe's path, its near face `distance` ahead of the probe origin.
    BoxCollider* Obstacle(float distance, int layer, bool trigger = false) {
        BoxCollider* box = Box("Obstacle", "Untagged", {0, 0.7f, 2.3f + distance + 0.5f});
        box->size = {4, 2, 1};
        box->isTrigger = trigger;
        box->gameObject().layer = layer;
        return box;
    }

    TraficCarController* car = nullptr;
    PathCarController* target = nullptr;
};

TEST(TraficCarControllerWrapAngle, KeepsTheSignAndFoldsAbove180) {
    const std::array<std::pair<float, float>, 9> cases{{
        {0.0f, 0.0f},
        {180.0f, 180.0f},
        {181.0f, -179.0f},
        {359.0f, -1.0f},
        {360.0f, 0.0f},
        {540.0f, 180.0f},
        {725.0f, 5.0f},
        {-90.0f, -90.0f},
        {-270.0f, -270.0f}, // the remainder keeps the sign of the angle: never folded up
    }};
    for (const auto& [angle, wrapped] : cases)
        EXPECT_FLOAT_EQ(TraficCarController::WrapAngle(angle), wrapped) << angle;
}

TEST_F(DriverTest, LooksUpTheTrafficLayerWhenItFirstBecomesActive) {
    EXPECT_EQ(car->layer_mask_traffic, Layers::kTrafficCollider);
}

// The first matching row of the probe table sets the inputs; a probe that
// sees a wall or nothing leaves a held car as its red node left it.
TEST_F(DriverTest, ProbeTableSetsTheInputs) {
    struct Case {
        const char* what;
        std::optional<int> layer; // nothing in front when empty
        float distance;
        bool held;
        float wheelYaw;
        float input, inputBrake;
    };
    constexpr int kTraffic = Layers::kTrafficCollider;
    constexpr int kWall = Layers::kDefault;
    const std::array<Case, 11> cases{{
        {"traffic close ahead", kTraffic, 6.5f, false, 0.0f, 0.0f, 0.5f},
        {"traffic over the probe point (noses touching)", kTraffic, -0.4f, false, 0.0f, 0.0f, 0.5f},
        {"traffic close ahead, steering hard", kTraffic, 6.5f, false, 50.0f, 0.0f, 0.5f},
        {"traffic close ahead, held", kTraffic, 6.5f, true, 0.0f, 0.0f, 0.5f},
        {"traffic 7 or more ahead", kTraffic, 7.5f, false, 0.0f, 1.0f, 0.0f},
        {"traffic far ahead, held", kTraffic, 40.0f, true, 0.0f, 0.0f, 0.5f},
        {"a wall", kWall, 3.0f, false, 0.0f, 1.0f, 0.0f},
        {"a wall, held", kWall, 3.0f, true, 0.0f, 0.0f, 1.0f},
        {"nothing", std::nullopt, 0.0f, false, 0.0f, 1.0f, 0.0f},
        {"nothing, held", std::nullopt, 0.0f, true, 0.0f, 0.0f, 1.0f},
        {"a trigger on the traffic layer", std::nullopt, 3.0f, false, 0.0f, 1.0f, 0.0f},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider* obstacle = nullptr;
        if (c.layer)
            obstacle = Obstacle(c.distance, *c.layer);
        else if (c.distance > 0.0f)
            obstacle = Obstacle(c.distance, kTraffic, true);
        car->isSemaforInput = c.held;
        if (c.held)
            car->Franeaza();
        else
            car->FraneazaJumate();
        SetWheelYaw(c.wheelYaw);
        Frames(1);
        EXPECT_FLOAT_EQ(car->angle, c.wheelYaw);
        EXPECT_EQ(car->input, c.input);
        EXPECT_EQ(car->inputBrake, c.inputBrake);
        if (obstacle != nullptr)
            engine->DestroyImmediately(obstacle->gameObject());
    }
}

// The steer angle is the yaw the previous frame's aiming left on the right
// front wheel object, in (-180, 180], the same for both wheels; the wheel
// objects are then turned to face the node's aiming points.
TEST_F(DriverTest, SteersByTheYawThePreviousAimingLeft) {
    for (const auto& [yaw, angle] :
         std::array<std::pair<float, float>, 3>{{{50, 50}, {200, -160}, {-30, -30}}}) {
        SetWheelYaw(yaw);
        Frames(1);
        EXPECT_NEAR(car->angle, angle, 1e-3f);
        EXPECT_NEAR(FrontLeft()->steerAngle, angle, 1e-3f);
        EXPECT_NEAR(FrontRight()->steerAngle, angle, 1e-3f);
    }
    const glm::vec3 toward = target->RPoint->transform().position() - car->frontRight->transform().position();
    const float aimed = glm::degrees(std::atan2(toward.x, toward.z));
    EXPECT_NEAR(car->frontRight->transform().localEulerAngles().y, aimed, 0.01f);
    const glm::vec3 leftToward =
        target->LPoint->transform().position() - car->frontLeft->transform().position();
    EXPECT_GT(glm::dot(car->frontLeft->transform().forward(), glm::normalize(leftToward)), 0.9999f);
    Frames(1);
    EXPECT_NEAR(FrontRight()->steerAngle, aimed, 0.01f);
    EXPECT_NEAR(FrontLeft()->steerAngle, aimed, 0.01f);
}

// Motor torque enginePower x input on the driven wheels, brake torque
// enginePower x inputBrake x breakPower on all, as the probe leaves the
// inputs in this very frame step.
TEST_F(DriverTest, WheelsTakeTheInputsAsTheProbeLeavesThem) {
    Frames(1);
    EXPECT_EQ(Rear()->motorTorque, 200.0f);
    EXPECT_EQ(FrontLeft()->motorTorque, 0.0f) << "front wheels are not driven";
    for (const auto& wheel : car->allWheels)
        EXPECT_EQ(wheel->brakeTorque, 0.0f);

    Obstacle(5.0f, Layers::kTrafficCollider);
    Frames(1);
    EXPECT_EQ(Rear()->motorTorque, 0.0f);
    for (const auto& wheel : car->allWheels)
        EXPECT_EQ(wheel->brakeTorque, 200.0f * 0.5f * 2.0f);

    // A red node's full brake stands when the probe sees a wall.
    engine->DestroyImmediately(*engine->Find("Obstacle"));
    Obstacle(5.0f, Layers::kDefault);
    car->isSemaforInput = true;
    car->Franeaza();
    Frames(1);
    for (const auto& wheel : car->allWheels)
        EXPECT_EQ(wheel->brakeTorque, 400.0f);
}

// Standing exactly on its target: no motor torque, while steering and
// brakes keep what they had.
TEST_F(DriverTest, CarOnItsTargetGetsNoMotorTorqueAndKeepsItsBrakes) {
    car->transform().SetPosition(target->transform().position());
    for (const auto& wheel : car->allWheels)
        wheel->brakeTorque = 123.0f;
    Rear()->motorTorque = 50.0f;
    FrontRight()->steerAngle = 7.0f;
    Frames(1);
    EXPECT_EQ(Rear()->motorTorque, 0.0f);
    EXPECT_EQ(FrontRight()->steerAngle, 7.0f);
    for (const auto& wheel : car->allWheels)
        EXPECT_EQ(wheel->brakeTorque, 123.0f);
}

TEST_F(DriverTest, DiagnosticLengthFollowsTheSignedAngle) {
    const std::array<std::pair<float, float>, 6> cases{
        {{41, 4}, {40, 8}, {16, 8}, {15, 15}, {0, 15}, {-60, 15}}};
    for (const auto& [angle, length] : cases) {
        car->angle = angle;
        EXPECT_EQ(car->DiagnosticLength(), length) << angle;
    }
}

// Scene faults: a car without a target or without physics front wheels
// leaves its wheels alone, says so once, and the game goes on.
TEST_F(DriverTest, CarMissingItsSceneDataReportsOnceAndLeavesTheWheelsAlone) {
    car->pathToGo.Reset();
    Frames(3);
    EXPECT_EQ(LogCount("TraficCarController on Car has no pathToGo"), 1);
    EXPECT_EQ(Rear()->motorTorque, 0.0f);

    car->pathToGo = target;
    car->frontRight = engine->CreateGameObject("NotAWheel");
    Frames(3);
    EXPECT_EQ(LogCount("TraficCarController on Car needs front wheel objects"), 1);
    EXPECT_EQ(Rear()->motorTorque, 0.0f);

    car->frontRight.Reset();
    Frames(1);
    car->frontRight = &engine->Find("Car")->transform().Find("WheelFR")->gameObject();
    Frames(1);
    EXPECT_EQ(Rear()->motorTorque, 200.0f) << "a car given its data again drives";
}

} // namespace
} // namespace roamer::testing

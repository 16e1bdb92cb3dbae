#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace roamer::testing {
namespace {

// A bare chassis on four wheels, driven and braked by hand: the physics
// layer's wheels without the vehicle package.
class WheelRig : public PhysicsTest {
protected:
    WheelRig() {
        Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
        chassis = Object("Chassis", {0, 0.6f, 0});
        chassis->SetActive(false);
        body = chassis->AddComponent<Rigidbody>();
        body->mass = 1200.0f;
        body->automaticCenterOfMass = false;
        body->centerOfMass = {0, 0.1f, 0};
        Box("Hull", {0, 0.5f, 0}, {1.8f, 0.8f, 4.0f}, false, chassis);
        const glm::vec3 places[] = {
            {-0.8f, 0.1f, 1.3f}, {0.8f, 0.1f, 1.3f}, {-0.8f, 0.1f, -1.3f}, {0.8f, 0.1f, -1.3f}};
        for (const glm::vec3& p : places) {
            WheelCollider* w = Object("Wheel", p, chassis)->AddComponent<WheelCollider>();
            w->radius = 0.35f;
            wheels.push_back(w);
        }
        chassis->SetActive(true);
    }

    void Drive(float motor, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->motorTorque = i >= 2 ? motor : 0.0f;
            wheels[i]->brakeTorque = brake;
            wheels[i]->steerAngle = i < 2 ? steer : 0.0f;
        }
    }
    float ForwardSpeed() const { return glm::dot(body->velocity, chassis->transform().forward()); }
    float Heading() const {
        const glm::vec3 f = chassis->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    GameObject* chassis = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

// Whatever the mass, a car settles with its springs at their target position.
TEST_F(WheelRig, SettlesAtTheSpringTargetPosition) {
    Steps(180);
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded);
        EXPECT_NEAR(w->SuspensionCompression(), w->suspensionSpring.targetPosition, 0.02f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, 1200.0f * 9.81f / 4.0f, 30.0f);
        glm::vec3 position;
        glm::quat rotation;
        w->GetWorldPose(position, rotation);
        EXPECT_NEAR(position.y, w->radius, 0.01f) << "the wheel's centre stands a radius above the road";
    }
    EXPECT_LT(glm::length(body->velocity), 0.05f);
}

// A trigger slab over the road is not ground: the wheels reach through it.
TEST_F(WheelRig, WheelsReachThroughTriggerVolumesOnTheRoad) {
    Box("Marker", {0, 0.15f, 0}, {10, 0.3f, 10}, true);
    Steps(120);
    for (WheelCollider* w : wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    }
    EXPECT_NEAR(chassis->transform().position().y, 0.4f, 0.02f) << "resting on its springs, not on the slab";
}

// Each wheel stands on what is under it: a kerb under the left wheels only,
// the road under the right ones, a crate beside the car under none of them.
TEST_F(WheelRig, EachWheelFindsItsOwnGround) {
    Box("Kerb", {-0.8f, 0.1f, 0}, {0.6f, 0.2f, 10}, false);
    Box("Crate", {3, 0.5f, 0}, {1, 1, 1}, false);
    Steps(120);
    for (WheelCollider* w : wheels) {
        SCOPED_TRACE(w->transform().localPosition.x);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        const bool left = w->transform().localPosition.x < 0.0f;
        EXPECT_EQ(hit.collider->gameObject().name, left ? "Kerb" : "Ground");
        EXPECT_NEAR(hit.point.y, left ? 0.2f : 0.0f, 1e-3f);
    }
}

// A kerb of ordinary height does not stop a car dead: square on at walking
// pace, and at an angle at town speed, the wheels climb it and the car
// drives on along the pavement.
TEST_F(WheelRig, WheelsClimbAKerbOfOrdinaryHeight) {
    struct Case {
        const char* what;
        float kerb;  // m
        float motor; // N m per driven wheel
        float steer; // degrees, for the first second
    };
    const Case cases[] = {
        {"square on, walking pace", 0.12f, 250.0f, 0.0f},
        {"square on, a high kerb", 0.15f, 250.0f, 0.0f},
        {"at a slant, town speed", 0.12f, 500.0f, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider* kerb = Box("Kerb", {0, 0.5f * c.kerb, 20.0f}, {60, c.kerb, 20}, false);
        Steps(60);
        Drive(c.motor, 0.0f, c.steer);
        Steps(60);
        Drive(c.motor, 0.0f, 0.0f);
        float slowest = 1e9f;
        for (int step = 0; step < 600 && chassis->transform().position().z < 16.0f; ++step) {
            Steps(1);
            if (chassis->transform().position().z > 8.0f)
                slowest = std::min(slowest, glm::length(body->velocity));
        }
        EXPECT_GT(chassis->transform().position().z, 16.0f) << "on the pavement, 6 m past the kerb's edge";
        EXPECT_GT(slowest, 0.5f) << "never stopped at the kerb";
        for (WheelCollider* w : wheels) {
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_EQ(hit.collider, kerb);
        }
        engine->DestroyImmediately(kerb->gameObject());
        chassis->transform().SetPosition({0, 0.6f, 0});
        chassis->transform().SetRotation(glm::quat(1, 0, 0, 0));
        body->velocity = glm::vec3(0.0f);
        body->angularVelocity = glm::vec3(0.0f);
        for (WheelCollider* w : wheels)
            w->ResetSpin();
    }
}

TEST_F(WheelRig, MotorTorqueDrivesBrakeTorqueStopsSteerAngleTurns) {
    Steps(60);
    Drive(600.0f, 0.0f, 0.0f);
    Steps(180);
    const float speed = ForwardSpeed();
    EXPECT_GT(speed, 6.0f) << "3 s at up to 2.9 m/s2";
    EXPECT_GT(wheels[2]->rpm, 0.0f);
    EXPECT_NEAR(std::abs(Heading()), 0.0f, 1.0f) << "straight on";

    Drive(300.0f, 0.0f, 20.0f);
    Steps(120);
    EXPECT_GT(Heading(), 30.0f) << "a positive steer angle turns right";

    Drive(0.0f, 2000.0f, 0.0f);
    Steps(240);
    EXPECT_LT(std::abs(ForwardSpeed()), 0.1f);
    EXPECT_LT(std::abs(wheels[0]->rpm), 1.0f);
}

// Without a body above it a wheel does nothing, and harms nothing.
TEST_F(PhysicsTest, WheelWithoutABodyStaysIdle) {
    WheelCollider* w = Object("Loose", {0, 1, 0})->AddComponent<WheelCollider>();
    w->motorTorque = 100.0f;
    Steps(10);
    EXPECT_FALSE(w->isGrounded);
    EXPECT_EQ(w->attachedRigidbody(), nullptr);
}

} // namespace
} // namespace roamer::testing

#include "PhysicsFixture.h"

namespace roamer::testing {
namespace {

TEST_F(PhysicsTest, DroppedBoxComesToRestOnTheGroundAndSleeps) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* crate = Object("Crate", {0, 5, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    body->mass = 50.0f;
    crate->AddComponent<BoxCollider>();
    Steps(60);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(body->velocity), 0.0f, 0.05f);
    Steps(240);
    EXPECT_TRUE(body->IsSleeping());
}

// The landing is one strong contact; resting, and a trigger passed through,
// are not. The impulse a landing takes is the momentum it loses.
TEST_F(PhysicsTest, TheStrongestContactImpulseOfAStepIsReportedOnTheBody) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Box("Gate", {0, 3, 0}, {4, 1, 4}, true);
    GameObject* crate = Object("Crate", {0, 5, 0});
    auto* body = crate->AddComponent<Rigidbody>();
    body->mass = 50.0f;
    crate->AddComponent<BoxCollider>();
    float strongest = 0.0f, fallSpeed = 0.0f;
    for (int step = 0; step < 120; ++step) {
        const float speed = -body->velocity.y;
        Steps(1);
        if (body->impactImpulse > strongest) {
            strongest = body->impactImpulse;
            fallSpeed = speed;
        }
        if (crate->transform().position().y > 2.6f) {
            EXPECT_EQ(body->impactImpulse, 0.0f) << "falling through the trigger, step " << step;
        }
    }
    EXPECT_GT(fallSpeed, 8.0f);
    EXPECT_NEAR(strongest, body->mass * fallSpeed, 0.35f * body->mass * fallSpeed);
    EXPECT_LT(body->impactImpulse, 0.1f * strongest) << "resting weighs, it does not hit";
}

// Code that moves a body's transform teleports it; its velocity carries on.
// A velocity written replaces the body's.
TEST_F(PhysicsTest, MovedTransformTeleportsAndWrittenVelocityTakesOver) {
    Rigidbody* ball = Ball("Ball", {0, 0, 0}, {0, 0, 6});
    Steps(10);
    EXPECT_NEAR(ball->transform().position().z, 1.0f, 1e-3f);
    ball->transform().localPosition = {50, 0, 0};
    Steps(10);
    EXPECT_NEAR(ball->transform().position().x, 50.0f, 1e-3f);
    EXPECT_NEAR(ball->transform().position().z, 1.0f, 1e-3f);
    ball->velocity = {0, 0, -6};
    Steps(10);
    EXPECT_NEAR(ball->transform().position().z, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, PlaceAtRestStopsABodyWhereItIsPut) {
    Rigidbody* ball = Ball("Ball", {0, 0, 0}, {0, 0, 6});
    Steps(5);
    Physics::PlaceAtRest(ball->gameObject(), {3, 0, 3}, glm::quat(1, 0, 0, 0));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, 10.0f, hit)) << "in the world there at once";
    Steps(5);
    EXPECT_EQ(ball->transform().position(), glm::vec3(3, 0, 3));
    EXPECT_EQ(ball->velocity, glm::vec3(0.0f));
}

// A kinematic body moved step by step pushes a dynamic one in its way.
TEST_F(PhysicsTest, KinematicBodyPushesWhatIsInItsWay) {
    GameObject* pusher = Object("Pusher", {0, 0, 0});
    auto* body = pusher->AddComponent<Rigidbody>();
    body->isKinematic = true;
    pusher->AddComponent<BoxCollider>();
    Rigidbody* ball = Ball("Ball", {0, 0, 2});
    for (int i = 1; i <= 60; ++i) {
        body->MovePosition({0, 0, 0.05f * static_cast<float>(i)});
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().z, 3.0f, 1e-4f);
    EXPECT_GT(ball->transform().position().z, 3.9f);
}

// Colliders on children are one body: they fall together, and the automatic
// centre of mass sits between them by volume.
TEST_F(PhysicsTest, CollidersOnChildrenMoveAsOneBody) {
    GameObject* dumbbell = Object("Dumbbell", {0, 5, 0});
    auto* body = dumbbell->AddComponent<Rigidbody>();
    BoxCollider* big = Box("Big", {-1, 0, 0}, {1, 1, 1}, false, dumbbell);
    BoxCollider* small = Box("Small", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, false, dumbbell);
    Steps(1);
    EXPECT_EQ(big->attachedRigidbody(), body);
    EXPECT_EQ(small->attachedRigidbody(), body);
    EXPECT_EQ(body->Parts().size(), 2u);
    // Volumes 1 and 0.125: the centre is 7/9 of the way to the big box.
    EXPECT_NEAR(body->centerOfMass.x, (-1.0f + 0.125f) / 1.125f, 1e-3f);
    Steps(30);
    EXPECT_LT(dumbbell->transform().position().y, 4.0f);
    EXPECT_NEAR(small->transform().position().x - big->transform().position().x, 2.0f, 1e-4f);

    // The body goes (component disabled): its colliders stay, as scenery.
    body->SetEnabled(false);
    EXPECT_EQ(big->attachedRigidbody(), nullptr);
    EXPECT_TRUE(big->IsInWorld());
    const float y = dumbbell->transform().position().y;
    Steps(10);
    EXPECT_EQ(dumbbell->transform().position().y, y);
}

} // namespace
} // namespace roamer::testing

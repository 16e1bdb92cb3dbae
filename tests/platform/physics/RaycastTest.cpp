/*
 * Casts rays into small scenes and checks which collider comes back, at what distance, for a given
 * layer mask and trigger setting. The column scene stacks four boxes under one origin at y = 10,
 * so changing a single query argument changes which box is hit first. The other scenes cover a
 * body made of several colliders, a body that has moved, and a collider added after the last step.
 */
#include "PhysicsFixture.h"

namespace roamer::testing {
namespace {

constexpr glm::vec3 kDown{0, -1, 0};

// A column of things under the ray's origin, from the top: a trigger slab, a
// box on "Ignore Raycast", a box on layer 12, and the ground.
class RayColumn : public PhysicsTest {
protected:
    RayColumn() {
        // At a thickness of 0.2 the three upper boxes have their tops at 8.1, 6.1 and 4.1, and the
        // ground's is at 0, so from y = 10 they are 1.9, 3.9, 5.9 and 10 away.
        slab = Box("Slab", {0, 8, 0}, {4, 0.2f, 4}, true);
        hidden = Box("Hidden", {0, 6, 0}, {4, 0.2f, 4});
        hidden->gameObject().layer = Layers::kIgnoreRaycast;
        crate = Box("Crate", {0, 4, 0}, {4, 0.2f, 4});
        crate->gameObject().layer = 12;
        ground = Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    }
    BoxCollider *slab, *hidden, *crate, *ground;
};

TEST_F(RayColumn, MasksAndTriggersChooseWhatARayHits) {
    struct Case {
        const char* name;
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;
        float distance;
    };
    const Case cases[] = {
        {"default layers skip the trigger and Ignore Raycast", Physics::kDefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal, "Crate", 5.9f},
        {"asked for, triggers are hit", Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Collide,
         "Slab", 1.9f},
        {"all layers include Ignore Raycast", Physics::kAllLayers, QueryTriggerInteraction::Ignore, "Hidden",
         3.9f},
        {"a mask without layer 12 passes the crate", 1 << Layers::kDefault, QueryTriggerInteraction::Ignore,
         "Ground", 10.0f},
        {"a trigger on a layer outside the mask stays unseen", 1 << 12, QueryTriggerInteraction::Collide,
         "Crate", 5.9f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, kDown, 100.0f, hit, c.mask, c.triggers)) << c.name;
        EXPECT_EQ(hit.gameObject()->name, c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f) << c.name;
    }
}

TEST_F(RayColumn, ReachAndEmptyMaskMiss) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, kDown, 5.0f, hit)); // the crate is 5.9 away
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, kDown, 100.0f, hit, 0));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, 100.0f, hit));
    // A zero direction gives no line to follow, and has to come back as a miss.
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 0}, 100.0f, hit));
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, kDown * 3.0f)); // unlimited reach, direction not unit length
}

TEST_F(RayColumn, GlobalSwitchLetsRaysHitTriggers) {
    PhysicsWorld::Get().queriesHitTriggers = true;
    RaycastHit hit;
    // No trigger argument is passed, so the query follows the global switch; with it off this ray
    // stops at the crate.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, kDown, 100.0f, hit));
    EXPECT_EQ(hit.collider, slab);
}

// A ray names the very part of a body it hits, and the body; its own layer
// counts, not the body's.
TEST_F(PhysicsTest, RayNamesThePartOfABodyItHits) {
    GameObject* car = Object("Car", {0, 1, 0});
    auto* body = car->AddComponent<Rigidbody>();
    // Kinematic keeps gravity from pulling the car down during the step, so the heights below stay
    // exact.
    body->isKinematic = true;
    BoxCollider* hull = Box("Hull", {0, 0, 0}, {2, 1, 4}, false, car);
    BoxCollider* roof = Box("Roof", {0, 1, -0.5f}, {1.6f, 0.6f, 2}, false, car);
    roof->gameObject().layer = 12;
    Steps(1);
    ASSERT_EQ(hull->attachedRigidbody(), body);

    RaycastHit hit;
    // With the car at y = 1, the roof's top is at 1 + 1 + 0.3 = 2.3 and the hull's at 1 + 0.5 =
    // 1.5; z = -0.5 lies over both.
    ASSERT_TRUE(Physics::Raycast({0, 10, -0.5f}, kDown, 100.0f, hit));
    EXPECT_EQ(hit.collider, roof);
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_NEAR(hit.point.y, 2.3f, 1e-3f);

    ASSERT_TRUE(Physics::Raycast({0, 10, -0.5f}, kDown, 100.0f, hit, ~(1 << 12)));
    EXPECT_EQ(hit.collider, hull);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

// Queries see a body where the last step left it, and scenery added since.
TEST_F(PhysicsTest, RaysSeeMovedBodiesAndNewScenery) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Rigidbody* ball = Ball("Ball", {0, 5, -10}, {0, 0, 30});
    // 20 steps of 1/60 s at 30 units a second cover 10 units.
    Steps(20); // z = 0
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, ball->transform().position().z}, kDown, 100.0f, hit));
    EXPECT_EQ(hit.rigidbody, ball);

    BoxCollider* post = Box("Post", {20, 1, 0}, {1, 2, 1});
    // No step runs after the post is added, so the query must find it without one.
    ASSERT_TRUE(Physics::Raycast({20, 10, 0}, kDown, 100.0f, hit));
    EXPECT_EQ(hit.collider, post);
}

} // namespace
} // namespace roamer::testing

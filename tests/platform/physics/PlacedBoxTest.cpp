// A box that sits off its body's centre of mass (a car's hull) is met as the
// box it is: by rays on its faces, by contacts with the ground and with
// trigger volumes where its faces are; and a ray of unlimited reach through
// a row of boxes stops at the nearest, whatever order they joined in.

#include <array>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace roamer::testing {
namespace {

// A body at `position` turned by `yaw`, its centre of mass 1 m behind and
// 0.5 m below its 2 x 1 x 4 hull's centre.
Rigidbody* Hull(GameObject* car, float yaw, bool kinematic) {
    car->SetActive(false);
    car->transform().localRotation = Transform::FromEuler({0, yaw, 0});
    auto* body = car->AddComponent<Rigidbody>();
    body->isKinematic = kinematic;
    body->useGravity = !kinematic;
    body->automaticCenterOfMass = false;
    body->centerOfMass = {0, 0, -1};
    auto* hull = car->AddComponent<BoxCollider>();
    hull->center = {0, 0.5f, 0};
    hull->size = {2, 1, 4};
    car->SetActive(true);
    return body;
}

TEST_F(PhysicsTest, RaysMeetAnOffCentreHullOnItsFaces) {
    GameObject* car = Object("Car", {0, 1, 0});
    Hull(car, 90.0f, true); // its nose along +X
    Steps(1);
    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        bool hits;
        float distance;
        glm::vec3 normal;
    };
    const std::array<Case, 5> cases{{
        {"onto the roof", {1.5f, 10, 0.5f}, {0, -1, 0}, true, 8.0f, {0, 1, 0}},
        {"onto the nose", {10, 1.5f, 0}, {-1, 0, 0}, true, 8.0f, {1, 0, 0}},
        {"onto the flank", {0, 1.2f, -5}, {0, 0, 1}, true, 4.0f, {0, 0, -1}},
        {"past the nose, where a hull round its centre of mass would reach",
         {2.5f, 10, 0},
         {0, -1, 0},
         false,
         0.0f,
         {}},
        {"from inside the hull", {0, 1.5f, 0}, {1, 0, 0}, false, 0.0f, {}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, Physics::kInfinity, hit);
        ASSERT_EQ(found, c.hits);
        if (!c.hits)
            continue;
        EXPECT_EQ(hit.gameObject(), car);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-4f);
    }
}

// Boxes joined far ones first, so that the tree's order is not the ray's.
TEST_F(PhysicsTest, UnlimitedRayStopsAtTheNearestOfARow) {
    for (int i = 19; i >= 0; --i)
        Box("Post" + std::to_string(i), {10.0f * i, 1, 0}, {1, 2, 1});
    Box("Gate", {-5, 1, 0}, {1, 2, 1}, true);
    Box("Ground", {0, -0.5f, 0}, {1000, 1, 1000});
    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        const char* expected;
        float distance;
    };
    const std::array<Case, 4> cases{{
        {"along the row through a trigger", {-20, 1, 0}, {1, 0, 0}, "Post0", 19.5f},
        {"from between two posts", {55, 1, 0}, {1, 0, 0}, "Post6", 4.5f},
        {"back along the row", {1000, 1, 0}, {-1, 0, 0}, "Post19", 809.5f},
        {"from inside a post, onward", {70, 1, 0}, {1, 0, 0}, "Post8", 9.5f},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, Physics::kInfinity, hit));
        EXPECT_EQ(hit.gameObject()->name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

// Dropped, the hull comes to rest on its bottom face, level, not on the
// rounded hull corners or a box about its centre of mass.
TEST_F(PhysicsTest, OffCentreHullRestsFlatOnTheGround) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* car = Object("Car", {0, 2, 0});
    Rigidbody* body = Hull(car, 30.0f, false);
    Steps(240);
    EXPECT_NEAR(car->transform().position().y, 0.0f, 0.02f);
    EXPECT_GT(car->transform().up().y, 0.9999f);
    EXPECT_LT(glm::length(body->velocity), 0.05f);
}

// A hull sliding into a volume enters it in the step its nose crosses the
// volume's face, and leaves it in the step its tail has.
TEST_F(PhysicsTest, OffCentreHullEntersAndLeavesAVolumeAtItsFaces) {
    Box("Volume", {20, 1, 0}, {2, 2, 2}, true);
    GameObject* car = Object("Car", {0, 0.6f, 0});
    Rigidbody* body = Hull(car, 90.0f, false);
    body->useGravity = false;
    body->velocity = {6, 0, 0}; // 0.1 m a step
    Log(*car);
    float enteredAt = -1.0f, leftAt = -1.0f;
    for (int step = 0; step < 400 && leftAt < 0.0f; ++step) {
        Steps(1);
        for (const std::string& e : Take()) {
            if (e == "Car.Enter(Volume)")
                enteredAt = car->transform().position().x;
            if (e == "Car.Exit(Volume)")
                leftAt = car->transform().position().x;
        }
    }
    // The nose is 2 m ahead of the object, the tail 2 m behind; the volume spans 19..21.
    EXPECT_NEAR(enteredAt, 17.0f, 0.11f);
    EXPECT_NEAR(leftAt, 23.0f, 0.11f);
}

// A hull that comes to rest inside a volume is reported every step while
// both sleep (nothing looks at their pair then), and leaves it once it moves.
TEST_F(PhysicsTest, HullAsleepInAVolumeStaysInItUntilItMovesOut) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Box("Volume", {0, 1, 0}, {6, 2, 8}, true);
    GameObject* car = Object("Car", {0, 0.2f, 0});
    Rigidbody* body = Hull(car, 0.0f, false);
    Log(*car);
    Steps(600);
    ASSERT_TRUE(body->IsSleeping());
    Take();
    Steps(30);
    std::vector<std::string> events = Take();
    EXPECT_EQ(events, std::vector<std::string>(30, "Car.Stay(Volume)"));

    body->velocity = {0, 0, 12}; // out through the volume's far face, 4 m beyond the hull's nose
    bool left = false;
    for (int step = 0; step < 120 && !left; ++step) {
        Steps(1);
        for (const std::string& e : Take())
            left = left || e == "Car.Exit(Volume)";
    }
    EXPECT_TRUE(left);
}

// A hull turned on two axes near a volume's edge: their faces' shadows
// overlap on every face normal, yet an edge of each keeps them apart until
// the hull comes 0.5 m closer.
TEST_F(PhysicsTest, TurnedHullEntersAVolumeOnlyWhereTheyReallyOverlap) {
    Box("Volume", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* car = Object("Car", {0, 0, 0});
    Rigidbody* body = Hull(car, 0.0f, false);
    body->useGravity = false;
    car->GetComponent<BoxCollider>()->size = {2, 2, 2};
    const glm::quat turn = Transform::FromEuler({45, 0, 45});
    const glm::vec3 towards = glm::normalize(glm::vec3(0, 1, 1));
    const glm::vec3 hullCentre = car->GetComponent<BoxCollider>()->center;
    auto place = [&](float distance) {
        car->transform().SetPositionAndRotation(towards * distance - turn * hullCentre, turn);
        body->velocity = glm::vec3(0.0f);
        Steps(2);
    };
    Log(*car);
    place(2.9f);
    EXPECT_TRUE(Take().empty());
    place(2.75f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Car.Enter(Volume)", "Car.Stay(Volume)"}));
}

} // namespace
} // namespace roamer::testing

// Rays meet plain boxes by an exact slab test: the distance, point and
// normal of the face hit, on turned boxes and on a box the size of a map.

#include <array>

#include "PhysicsFixture.h"

namespace roamer::testing {
namespace {

TEST_F(PhysicsTest, RaysMeetTurnedAndHugeBoxesOnTheirFaces) {
    BoxCollider* turned = Box("Turned", {10, 0, 0}, {2, 2, 4});
    turned->transform().localRotation = Transform::FromEuler({0, 30, 0});
    Box("Map", {0, -0.5f, 0}, {6000, 1, 6000});
    Steps(1); // the turn is taken up by the next step
    const glm::vec3 side = Transform::FromEuler({0, 30, 0}) * glm::vec3(-1, 0, 0); // the turned box's -X face
    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        const char* expected; // null: no hit
        float distance;
        glm::vec3 normal;
    };
    const std::array<Case, 5> cases{{
        {"onto the map from above", {2500, 3, -2900}, {0, -1, 0}, "Map", 3.0f, {0, 1, 0}},
        {"a shallow ray onto the map", {0, 1, 0}, {0, -0.01f, 1}, "Map", 100.005f, {0, 1, 0}},
        {"square onto the turned box's side", glm::vec3(10, 0, 0) + side * 6.0f, -side, "Turned", 5.0f, side},
        {"from inside the turned box", {10, 0, 0}, {1, 0, 0}, nullptr, 0.0f, {}},
        {"past the turned box", {10, 5, 0}, {1, 0, 0}, nullptr, 0.0f, {}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, 1000.0f, hit, 1 << Layers::kDefault);
        if (c.expected == nullptr) {
            EXPECT_TRUE(!found || hit.gameObject()->name != "Turned");
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.gameObject()->name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        EXPECT_NEAR(glm::distance(hit.point, c.origin + glm::normalize(c.direction) * c.distance), 0.0f,
                    2e-3f);
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-4f);
    }
}

} // namespace
} // namespace roamer::testing

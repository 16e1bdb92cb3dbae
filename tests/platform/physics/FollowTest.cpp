#include <functional>

#include "PhysicsFixture.h"

namespace roamer::testing {
namespace {

constexpr glm::vec3 kDown{0, -1, 0};

// Which collider a ray straight down through (x, z) meets first, if any.
const Collider* Below(glm::vec3 at) {
    RaycastHit hit;
    if (!Physics::Raycast({at.x, 10, at.z}, kDown, 100.0f, hit, Physics::kAllLayers,
                          QueryTriggerInteraction::Collide))
        return nullptr;
    return hit.collider;
}

// A collider without a body (scenery) two levels down a hierarchy: Base >
// Mid > Post, the post 2 along the mid's X and long along its own X, so that
// a ray finds both where it is and which way it lies.
struct Rig {
    GameObject* base;
    GameObject* mid;
    BoxCollider* post;
    GameObject* other; // a second parent, 3 to the left of the base
    glm::vec3 origin;
};

// Whatever changes on the way from the root to a collider, the collider is
// where its transform says at the very next step, turned the same way.
TEST_F(PhysicsTest, CollidersWithoutABodyFollowEveryChangeAboveThemAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> change;
        glm::vec3 centre; // expected, from the rig's origin
        glm::vec3 along;  // expected world direction of the post's long side
    };
    const glm::vec3 x{1, 0, 0}, z{0, 0, 1};
    const Case cases[] = {
        {"the root's position field written",
         [](Rig& r) { r.base->transform().localPosition.x += 5; },
         {7, 0, 0},
         x},
        {"the middle object placed in the world",
         [](Rig& r) { r.mid->transform().SetPosition(r.origin + glm::vec3(0, 0, 2)); },
         {2, 0, 2},
         x},
        {"the root turned a quarter",
         [](Rig& r) {
             r.base->transform().SetLocalEulerAngles({0, 90, 0});
         },
         {0, 0, -2},
         z},
        {"the middle object's rotation field written",
         [](Rig& r) {
             r.mid->transform().localRotation = Transform::FromEuler({0, -90, 0});
         },
         {0, 0, 2},
         z},
        {"the middle object scaled",
         [](Rig& r) { r.mid->transform().localScale = glm::vec3(3); },
         {6, 0, 0},
         x},
        {"re-parented, keeping its local place",
         [](Rig& r) { r.post->transform().SetParent(&r.other->transform(), false); },
         {-1, 0, 0},
         x},
        {"re-parented, keeping its world place",
         [](Rig& r) { r.post->transform().SetParent(&r.other->transform(), true); },
         {2, 0, 0},
         x},
        {"moved while its root is inactive",
         [](Rig& r) {
             r.base->SetActive(false);
             r.base->transform().localPosition.x -= 4;
             r.base->SetActive(true);
         },
         {-2, 0, 0},
         x},
        {"the collider's own position written",
         [](Rig& r) {
             r.post->transform().localPosition = {0, 0, 1};
         },
         {0, 0, 1},
         x},
    };

    std::vector<Rig> rigs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Rig r;
        r.origin = {0, 0, 20.0f * static_cast<float>(i)};
        r.base = Object("Base", r.origin);
        r.mid = Object("Mid", {0, 0, 0}, r.base);
        r.post = Box("Post", {2, 0, 0}, {3, 1, 0.4f}, false, r.mid);
        r.other = Object("Other", r.origin + glm::vec3(-3, 0, 0));
        rigs.push_back(r);
    }
    Steps(3); // long enough to have gone to sleep as scenery

    for (std::size_t i = 0; i < std::size(cases); ++i)
        cases[i].change(rigs[i]);
    Steps(1);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Rig& r = rigs[i];
        SCOPED_TRACE(c.name);
        const glm::vec3 centre = r.origin + c.centre;
        const glm::vec3 across = glm::cross(c.along, glm::vec3(0, 1, 0));
        EXPECT_EQ(Below(centre), r.post);
        EXPECT_EQ(Below(centre + 1.2f * c.along), r.post) << "the long side lies the other way";
        EXPECT_EQ(Below(centre + 1.2f * across), nullptr) << "the long side lies the other way";
        if (c.centre != glm::vec3(2, 0, 0)) {
            EXPECT_EQ(Below(r.origin + glm::vec3(2, 0, 0)), nullptr) << "still at the old place";
        }
    }
}

// A trigger carried by an object without a body meets a ball lying still,
// and leaves it again, at the steps its carrier moves.
TEST_F(PhysicsTest, TriggerOnAMovedCarrierEntersAndLeavesABallAtRest) {
    GameObject* carrier = Object("Carrier", {0, 0, 0});
    Log(Box("Volume", {0, 1, 0}, {2, 2, 2}, true, carrier)->gameObject());
    Ball("Ball", {10, 1, 0});
    Steps(3);
    EXPECT_TRUE(Take().empty());

    carrier->transform().localPosition.x = 10;
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Volume.Enter(Ball)"}));

    carrier->transform().localPosition.x = 0;
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Volume.Exit(Ball)"}));
}

} // namespace
} // namespace roamer::testing

/*
 * Checks Transform: Euler angles to quaternions and back, parenting, LookAt, path lookup and the
 * cached world pose. Most tests walk a table of cases, with SCOPED_TRACE naming the case in a
 * failure. Poses reached by different routes differ by rounding, so they are compared through the
 * tolerant helpers below; the cached-pose test alone demands exactly equal matrices and rotations.
 * The Euler tests call static functions and need no engine, while the TEST_F tests create their
 * objects on the engine held by the EngineTest fixture.
 */
#include <cmath>
#include <functional>

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, tolerance));
}

// Angles are degrees on a circle, so the shorter way round counts: 359.9995 against 0 differs by
// 359.9995 one way but 0.0005 the other, and passes. The fmod drops whole turns first, so 720
// equals 0.
bool SameAngles(glm::vec3 a, glm::vec3 b) {
    for (int i = 0; i < 3; ++i) {
        const float d = std::fmod(std::abs(a[i] - b[i]), 360.0f);
        if (std::min(d, 360.0f - d) > 1e-3f)
            return false;
    }
    return true;
}

// Two rotations are the same when they turn the axes the same way.
bool SameRotation(glm::quat a, glm::quat b) {
    // Two axes are enough, because a rotation fixes the third as their cross product. Comparing
    // the quaternions' components instead would fail for q and -q, which are the same rotation.
    return Near(a * glm::vec3(1, 0, 0), b * glm::vec3(1, 0, 0)) &&
           Near(a * glm::vec3(0, 1, 0), b * glm::vec3(0, 1, 0));
}

::testing::Message Show(glm::vec3 v) {
    return ::testing::Message() << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// At a pitch of 90 or -90 degrees many yaw and roll pairs give one rotation, so the input angles
// cannot be recovered. The expected answer there puts the whole turn into yaw and leaves roll at
// zero: (-90, 0, 45) comes back as (270, 45, 0).
TEST(TransformEuler, RoundTripGivesTheSameRotationWithAnglesInZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{0, 90, 0}, {0, 90, 0}},         {{30, 45, 60}, {30, 45, 60}},
        {{-30, -90, 10}, {330, 270, 10}}, {{10, 200, -20}, {10, 200, 340}}, {{0, 360, 720}, {0, 0, 0}},
        {{90, 30, 0}, {90, 30, 0}}, // straight down: yaw and roll share one axis
        {{-90, 0, 45}, {270, 45, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.in));
        const glm::quat q = Transform::FromEuler(c.in);
        const glm::vec3 out = Transform::ToEuler(q);
        EXPECT_TRUE(SameAngles(out, c.out)) << Show(out);
        for (int i = 0; i < 3; ++i) {
            // SameAngles would accept -30 for 330 or 360 for 0, so the half-open range needs its
            // own check.
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
        }
        // Even where the angles come back different from the input, the rotation rebuilt from them
        // has to be the same one.
        EXPECT_TRUE(SameRotation(Transform::FromEuler(out), q));
    }
}

// The round trip above would still pass if both conversions shared a wrong sign or order, so this
// pins the convention itself: +Z is forward, +X right, +Y up. The case (90, 90, 0) fixes the order
// of pitch and yaw: pitch sends forward to (0, -1, 0) and yaw about the vertical leaves it there,
// whereas yaw first would end at (1, 0, 0).
TEST(TransformEuler, AnglesTurnTheAxesAsDocumented) {
    struct Case {
        glm::vec3 euler, axis, turned;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // yaw right: forward becomes right
        {{0, -90, 0}, {0, 0, 1}, {-1, 0, 0}}, // yaw left
        {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}}, // pitch down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  // roll
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}}, // roll first, then yaw: right goes up and stays up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.euler));
        EXPECT_TRUE(Near(Transform::FromEuler(c.euler) * c.axis, c.turned));
    }
}

TEST_F(EngineTest, ParentingKeepsTheWorldPlacementOrTheLocalOneAsAsked) {
    struct Case {
        bool worldPositionStays;
        // With true, the world offset from the parent is (0, 0, 5); undoing the quarter turn gives
        // (-5, 0, 0), and undoing the scale gives (-2.5, 0, 0). With false, local (10, 0, 5) is
        // doubled to (20, 0, 10), turned to (10, 0, -20) and moved by the parent's (10, 0, 0) to
        // (20, 0, -20).
        glm::vec3 local, world;
        glm::vec3 worldEuler;
    };
    // Parent at (10, 0, 0), turned a quarter right, scaled 2; child at (10, 0, 5), unturned.
    const Case cases[] = {
        {true, {-2.5f, 0, 0}, {10, 0, 5}, {0, 0, 0}},
        {false, {10, 0, 5}, {20, 0, -20}, {0, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays);
        // Each case needs a scene of its own: the root counts below allow for just Parent and
        // Child, and objects left over from the case before would add to them.
        StartEngine();
        Transform& parent = engine->CreateGameObject("Parent")->transform();
        parent.localPosition = {10, 0, 0};
        parent.SetLocalEulerAngles({0, 90, 0});
        parent.localScale = glm::vec3(2);
        Transform& child = engine->CreateGameObject("Child")->transform();
        child.localPosition = {10, 0, 5};

        child.SetParent(&parent, c.worldPositionStays);
        EXPECT_EQ(child.parent(), &parent);
        EXPECT_EQ(parent.GetChild(0), &child);
        EXPECT_EQ(engine->scenes.GetActiveScene().Roots().size(), 1u) << "a child is no longer a root";
        EXPECT_TRUE(Near(child.localPosition, c.local)) << Show(child.localPosition);
        EXPECT_TRUE(Near(child.position(), c.world)) << Show(child.position());
        EXPECT_TRUE(SameAngles(child.eulerAngles(), c.worldEuler)) << Show(child.eulerAngles());

        // And back out, keeping where it is.
        child.SetParent(nullptr, true);
        // Leaving the parent must bake its turn, scale and position into the child's own fields,
        // so the expected world values are the same as before in both cases.
        EXPECT_TRUE(Near(child.position(), c.world));
        EXPECT_TRUE(SameAngles(child.eulerAngles(), c.worldEuler));
        EXPECT_EQ(engine->scenes.GetActiveScene().Roots().size(), 2u);
    }
}

// Accepting this would close a loop of parents, and a walk up parent() would not end. Both links
// must stay as they were.
TEST_F(EngineTest, ParentingUnderOwnDescendantIsRefused) {
    Transform& top = engine->CreateGameObject("Top")->transform();
    Transform& below = engine->CreateGameObject("Below", &top)->transform();
    top.SetParent(&below);
    EXPECT_EQ(top.parent(), nullptr);
    EXPECT_EQ(below.parent(), &top);
}

TEST_F(EngineTest, LookAtTurnsForwardToThePointAndKeepsUpright) {
    struct Case {
        glm::vec3 from, at, forward;
    };
    const Case cases[] = {
        {{0, 0, 0}, {5, 0, 5}, glm::normalize(glm::vec3(1, 0, 1))},
        {{1, 1, 1}, {1, 1, -4}, {0, 0, -1}},
        {{0, 0, 0}, {3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, 0}, {0, 10, 0}, {0, 1, 0}}, // straight up: no upright answer, but no NaN either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Show(c.at));
        Transform& t = engine->CreateGameObject("Looker")->transform();
        t.localPosition = c.from;
        t.LookAt(c.at);
        EXPECT_TRUE(Near(t.forward(), c.forward)) << Show(t.forward());
        // This also catches NaN, since a comparison with NaN fails.
        EXPECT_NEAR(glm::length(t.rotation()), 1.0f, 1e-4f);
        // The upright check needs a direction clearly off the vertical. The slope with y = 0.8 is
        // still tested, while straight up, where y = 1, is left out because no roll is more
        // upright than another there.
        if (std::abs(c.forward.y) < 0.9f) {
            EXPECT_NEAR(t.right().y, 0.0f, 1e-4f) << "no roll";
            EXPECT_GT(t.up().y, 0.0f);
        }
    }

    // Along the up hint itself, whichever axis the hint is.
    for (const glm::vec3 axis : {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)}) {
        Transform& t = engine->CreateGameObject("AlongUp")->transform();
        // A direction parallel to the hint gives a zero cross product, so LookAt has to find
        // another axis to build from. Three hints are tried because one fixed substitute could
        // itself be parallel to one of them.
        t.LookAt(axis * 10.0f, axis);
        EXPECT_TRUE(Near(t.forward(), axis)) << Show(axis) << " gave " << Show(t.forward());
    }

    // Under a turned parent the world forward is what counts.
    Transform& parent = engine->CreateGameObject("Parent")->transform();
    parent.SetLocalEulerAngles({0, 90, 0});
    Transform& child = engine->CreateGameObject("Child", &parent)->transform();
    // The child's local rotation has to cancel the parent's quarter turn. If the world rotation
    // were stored as the local one, forward would come out as (1, 0, 0).
    child.LookAt({0, 0, 10});
    EXPECT_TRUE(Near(child.forward(), {0, 0, 1})) << Show(child.forward());
}

TEST_F(EngineTest, FindFollowsAPathOfChildNames) {
    GameObject* car = engine->CreateGameObject("Car");
    GameObject* body = engine->CreateGameObject("Body", &car->transform());
    GameObject* wheels = engine->CreateGameObject("Wheels", &body->transform());
    GameObject* frontLeft = engine->CreateGameObject("FrontLeft", &wheels->transform());
    struct Case {
        const char* path;
        GameObject* found;
    };
    // The path starts one level below the object that is searched, so its first part must name a
    // direct child.
    const Case cases[] = {
        {"Body", body},         {"Body/Wheels/FrontLeft", frontLeft},
        {"Body/Nope", nullptr}, {"Wheels", nullptr}, // only children, not deeper descendants
        {"Car", nullptr},                            // not itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Transform* found = car->transform().Find(c.path);
        EXPECT_EQ(found != nullptr ? &found->gameObject() : nullptr, c.found);
    }
    // Path includes the name of the root, unlike the paths given to Find, so the result cannot be
    // passed back to Find on Car.
    EXPECT_EQ(frontLeft->Path(), "Car/Body/Wheels/FrontLeft");
}

// The kept world pose is made again for any change above it, however it was
// written, and only then: same version, same pose.
TEST_F(EngineTest, KeptWorldPoseFollowsEveryChangeUpTheChain) {
    Transform& root = engine->CreateGameObject("Root")->transform();
    Transform& mid = engine->CreateGameObject("Mid", &root)->transform();
    Transform& leaf = engine->CreateGameObject("Leaf", &mid)->transform();
    Transform& other = engine->CreateGameObject("Other")->transform();
    root.localPosition = {1, 2, 3};
    mid.localPosition = {0, 0, 4};
    leaf.localPosition = {2, 0, 0};
    // Made from scratch, in the same order as the kept one, so equal to the bit.
    std::function<glm::mat4(const Transform&)> fresh = [&](const Transform& t) {
        // Read from the right: a point is scaled, then turned, then moved, and after that the
        // parent's matrix applies. The lambda is held in a std::function so that it can call
        // itself.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition) *
                                glm::mat4_cast(t.localRotation) * glm::scale(glm::mat4(1.0f), t.localScale);
        return t.parent() != nullptr ? fresh(*t.parent()) * local : local;
    };
    // Rotations are chained on their own, not taken from the matrix: the root's uneven scale (2,
    // 1, 0.5) can skew the matrix axes once the objects below are turned.
    std::function<glm::quat(const Transform&)> freshRotation = [&](const Transform& t) {
        return t.parent() != nullptr ? freshRotation(*t.parent()) * t.localRotation : t.localRotation;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool changes;
    };
    // The cases run in order on the same four objects, and each starts from what the last one
    // left. Moving mid must leave the version alone just because leaf was put under other two
    // cases earlier.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the same value written again",
         [&] {
             root.localPosition = {1, 2, 3};
         },
         false},
        {"the root's position field", [&] { root.localPosition.y = 7; }, true},
        {"the middle rotation field",
         [&] {
             mid.localRotation = Transform::FromEuler({0, 90, 0});
         },
         true},
        {"the root's scale",
         [&] {
             root.localScale = {2, 1, 0.5f};
         },
         true},
        {"the leaf's own rotation",
         [&] {
             leaf.Rotate({10, 0, 0});
         },
         true},
        {"re-parented in place", [&] { leaf.SetParent(&other, false); }, true},
        {"the new parent moved", [&] { other.localPosition.x = -6; }, true},
        {"the old parent moved", [&] { mid.localPosition.x = 9; }, false},
        {"back to the root, in place", [&] { leaf.SetParent(nullptr, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = leaf.PoseVersion();
        c.change();
        // The version is asked for before any matrix is read, so PoseVersion has to notice the
        // change by itself.
        EXPECT_EQ(leaf.PoseVersion() != before, c.changes);
        EXPECT_EQ(leaf.localToWorldMatrix(), fresh(leaf));
        EXPECT_EQ(leaf.rotation(), freshRotation(leaf));
        EXPECT_TRUE(Near(leaf.position(), glm::vec3(fresh(leaf)[3]))) << Show(leaf.position());
        const glm::vec3 point{0.5f, -3.0f, 7.0f};
        // The inverse must belong to the same pose as the matrix. One kept from before the change
        // would not bring the point back.
        const glm::vec3 back = leaf.InverseTransformPoint(leaf.TransformPoint(point));
        EXPECT_TRUE(Near(back, point)) << Show(back);
    }
}

} // namespace
} // namespace roamer::testing

// The box tests rays are made of, alone: the slab test against a placed box
// (where it enters, by which face) and the entry into an axis-aligned box
// that orders the tree walk.

#include <array>

#include <gtest/gtest.h>

#include "platform/physics/RayQueries.h"

namespace roamer::physics_detail {
namespace {

// The fraction counts along the whole way from `from` to `to`, and a hit means crossing into the
// box: a start inside, or an end before the face, is a miss.
TEST(RayQueriesTest, RayAgainstBoxFindsTheFaceItEntersBy) {
    btTransform turned;
    turned.setIdentity();
    turned.setOrigin(btVector3(10, 0, 0));
    // The half extent of 3 now lies along x, so the near side stands at x = 10 - 3 = 7, and the
    // last case's ray of length 20 meets it at 7 / 20 = 0.35. The expected normal is in world
    // space; in the box's own axes that side is -z.
    turned.setRotation(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI)); // local z now lies along world x
    const btVector3 half(1, 2, 3);
    struct Case {
        const char* what;
        btTransform pose;
        btVector3 from, to;
        bool hits;
        btScalar fraction;
        btVector3 normal;
    };
    const std::array<Case, 7> cases{{
        {"along x onto the -x face",
         btTransform::getIdentity(),
         {-5, 0, 0},
         {5, 0, 0},
         true,
         0.4,
         {-1, 0, 0}},
        {"down onto the top",
         btTransform::getIdentity(),
         {0.5, 10, -1},
         {0.5, -10, -1},
         true,
         0.4,
         {0, 1, 0}},
        {"from +z, slanting", btTransform::getIdentity(), {0, 0, 13}, {0, 1, -7}, true, 0.5, {0, 0, 1}},
        {"starting inside", btTransform::getIdentity(), {0, 0, 0}, {5, 0, 0}, false, 0, {}},
        {"parallel, beside the box", btTransform::getIdentity(), {-5, 2.5, 0}, {5, 2.5, 0}, false, 0, {}},
        {"ending short of the box", btTransform::getIdentity(), {-5, 0, 0}, {-2, 0, 0}, false, 0, {}},
        {"onto a turned box's long side", turned, {0, 0, 0}, {20, 0, 0}, true, 0.35, {-1, 0, 0}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        btScalar fraction = -1;
        btVector3 normal(0, 0, 0);
        ASSERT_EQ(RayAgainstBox(c.pose, half, c.from, c.to, fraction, normal), c.hits);
        if (!c.hits)
            continue;
        // Near 0.4 neighbouring floats lie about 3e-8 apart, so this tolerance leaves room for
        // double rounding only.
        EXPECT_NEAR(fraction, c.fraction, 1e-9);
        EXPECT_NEAR((normal - c.normal).length(), 0.0, 1e-9);
    }
}

TEST(RayQueriesTest, EntersBoxWithinTheLimitOnly) {
    const btVector3 min(-1, -1, -1), max(1, 1, 1);
    // One over the ray per axis, huge along an axis it does not move on.
    auto inverse = [](const btVector3& ray) {
        btVector3 v;
        // Dividing by zero would give infinity, and infinity times a zero distance is NaN, which
        // spoils slab comparisons.
        for (int i = 0; i < 3; ++i)
            v[i] = ray[i] == 0.0 ? BT_LARGE_FLOAT : 1.0 / ray[i];
        return v;
    };
    struct Case {
        const char* what;
        btVector3 from, ray;
        btScalar limit;
        bool enters;
        btScalar entry;
    };
    // `ray` is the full displacement: -5 + 10t = -1 gives 0.4, which a limit of 0.3 turns away.
    // From inside, the y slab was entered at t = -0.15, yet the expected entry is 0, where
    // RayAgainstBox reports a miss.
    const std::array<Case, 6> cases{{
        {"head on", {-5, 0, 0}, {10, 0, 0}, 1.0, true, 0.4},
        {"from inside: at once", {0, 0.5, 0}, {0, 10, 0}, 1.0, true, 0.0},
        {"beyond the closest hit so far", {-5, 0, 0}, {10, 0, 0}, 0.3, false, 0},
        {"moving away", {-5, 0, 0}, {-10, 0, 0}, 1.0, false, 0},
        {"along an axis it does not move on, outside", {-5, 3, 0}, {10, 0, 0}, 1.0, false, 0},
        {"diagonally through a corner", {-3, -3, 0}, {6, 6, 0}, 1.0, true, 2.0 / 6.0},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        btScalar entry = -1;
        ASSERT_EQ(EntersBox(c.from, inverse(c.ray), min, max, c.limit, entry), c.enters);
        if (c.enters) {
            EXPECT_NEAR(entry, c.entry, 1e-9);
        }
    }
}

} // namespace
} // namespace roamer::physics_detail

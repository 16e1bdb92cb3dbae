#include "platform/render/OccluderSet.h"

#include <limits>

#include <gtest/gtest.h>

namespace roamer {
namespace {

// A building 20 m wide, 30 m tall and 20 m deep, its near face 20 m down the
// street from an eye at 2 m above the ground looking along +Z.
constexpr glm::vec3 kEye{0.0f, 2.0f, 0.0f};
constexpr glm::vec3 kBuilding{0.0f, 15.0f, 30.0f};
constexpr glm::vec3 kBuildingHalf{10.0f, 15.0f, 10.0f};
constexpr float kPixel = 1.0f / 600.0f; // radians: about 1280 pixels over 60 degrees

OccluderSet WithBuilding() {
    OccluderSet set;
    set.Begin(kEye, 0.3f, kPixel);
    set.Offer(kBuilding, kBuildingHalf);
    return set;
}

TEST(OccluderSetTest, HidesOnlyWhatLiesWhollyBehind) {
    struct Case {
        const char* what;
        glm::vec3 centre, half;
        bool hidden;
    };
    const Case cases[] = {
        {"a car right behind it", {0.0f, 1.0f, 45.0f}, {1.0f, 1.0f, 2.0f}, true},
        {"a building of the next block, as tall", {0.0f, 15.0f, 60.0f}, {10.0f, 15.0f, 10.0f}, true},
        {"a taller building behind: its top shows", {0.0f, 40.0f, 60.0f}, {10.0f, 40.0f, 10.0f}, false},
        {"wider than it behind: its sides show", {0.0f, 5.0f, 60.0f}, {30.0f, 5.0f, 10.0f}, false},
        {"in front of it", {0.0f, 1.0f, 10.0f}, {1.0f, 1.0f, 2.0f}, false},
        {"touching its far face, not beyond it", {0.0f, 1.0f, 41.0f}, {1.0f, 1.0f, 1.0f}, false},
        // Its outline, seen from the eye, runs from its near face's edges: at
        // 45 m down the street it spans 22.5 m to either side.
        {"beside it, out of its outline", {30.0f, 1.0f, 45.0f}, {1.0f, 1.0f, 2.0f}, false},
        {"beside it, within its outline", {19.5f, 1.0f, 45.0f}, {1.0f, 1.0f, 1.0f}, true},
        {"behind it, peeping round its outline", {22.2f, 1.0f, 45.0f}, {1.0f, 1.0f, 1.0f}, false},
        {"behind the eye", {0.0f, 1.0f, -30.0f}, {1.0f, 1.0f, 2.0f}, false},
        {"its own box", kBuilding, kBuildingHalf, false},
    };
    const OccluderSet set = WithBuilding();
    for (const Case& c : cases)
        EXPECT_EQ(set.Hides(c.centre, c.half), c.hidden) << c.what;
}

TEST(OccluderSetTest, TakesNoBoxThatCouldShowWhatIsBehindIt) {
    struct Case {
        const char* what;
        glm::vec3 eye, centre, half;
    };
    const Case cases[] = {
        {"a wall thinner than a metre", kEye, kBuilding, {10.0f, 15.0f, 0.2f}},
        {"the eye inside it", {0.0f, 2.0f, 30.0f}, kBuilding, kBuildingHalf},
        {"the eye as near as the near plane could cut it", {0.0f, 2.0f, 19.8f}, kBuilding, kBuildingHalf},
        {"so far that two pixels are more than it", kEye, {0.0f, 15.0f, 1.0e5f}, {1.5f, 15.0f, 10.0f}},
        {"not a number", kEye, {std::numeric_limits<float>::quiet_NaN(), 15.0f, 30.0f}, kBuildingHalf},
    };
    for (const Case& c : cases) {
        OccluderSet set;
        set.Begin(c.eye, 0.3f, kPixel);
        set.Offer(c.centre, c.half);
        EXPECT_EQ(set.Count(), 0) << c.what;
    }
}

TEST(OccluderSetTest, KeepsTheBoxesThatLookLargest) {
    OccluderSet set;
    set.Begin(kEye, 0.3f, kPixel);
    // Far small boxes first, then the near building: it must not be crowded out.
    for (int i = 0; i < OccluderSet::kMost; ++i)
        set.Offer({100.0f + 10.0f * static_cast<float>(i), 3.0f, 300.0f}, {2.0f, 2.0f, 2.0f});
    set.Offer(kBuilding, kBuildingHalf);
    EXPECT_EQ(set.Count(), OccluderSet::kMost);
    EXPECT_TRUE(set.Hides({0.0f, 1.0f, 45.0f}, {1.0f, 1.0f, 2.0f}));
}

} // namespace
} // namespace roamer

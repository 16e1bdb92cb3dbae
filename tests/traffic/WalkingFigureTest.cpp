// A jointed figure's limbs: feet that stay put while walking, strides and
// steps that follow the speed, a standing sway, a seated pose.

#include <algorithm>
#include <array>
#include <cmath>

#include "TrafficFixture.h"
#include "traffic/WalkingFigureController.h"

namespace roamer::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kLeg = 0.8f; // hip joint to sole

class WalkingFigureTest : public TrafficTest {
protected:
    // A figure laid out as the city's people are: hips at leg height, hip,
    // knee and shoulder joints, and a marker at each sole.
    WalkingFigureController* Figure() {
        GameObject* root = engine->CreateGameObject("Person");
        GameObject* hips = traffic_scene::Child(*engine, *root, "Hips", {0.0f, kLeg, 0.0f});
        for (const char* side : {"Left", "Right"}) {
            const float x = side[0] == 'L' ? -0.1f : 0.1f;
            GameObject* leg =
                traffic_scene::Child(*engine, *hips, std::string("Leg") + side, {x, 0.0f, 0.0f});
            GameObject* knee = traffic_scene::Child(*engine, *leg, "Knee", {0.0f, -0.5f * kLeg, 0.0f});
            soles.push_back(traffic_scene::Child(*engine, *knee, "Sole", {0.0f, -0.5f * kLeg, 0.0f}));
            traffic_scene::Child(*engine, *hips, std::string("Arm") + side, {1.8f * x, 0.5f, 0.0f});
        }
        return root->AddComponent<WalkingFigureController>();
    }
    glm::vec3 Sole(int i) const { return soles[static_cast<std::size_t>(i)]->transform().position(); }
    static float Pitch(const GameObject& limb) {
        const glm::vec3 down = limb.transform().localRotation * glm::vec3(0.0f, -1.0f, 0.0f);
        return std::atan2(down.z, -down.y);
    }

    std::vector<GameObject*> soles;
};

// At every walking pace the foot on the ground stays where it was put down
// and on the ground, the other never goes under it; faster walking takes
// longer strides (the thigh reaches further) and more steps a second.
TEST_F(WalkingFigureTest, PlantedFootStaysPutAndStrideAndStepsFollowTheSpeed) {
    struct Result {
        int footfalls = 0;
        float reach = 0.0f;
    };
    std::array<Result, 3> results;
    const std::array<float, 3> speeds{0.6f, 1.1f, 1.6f};
    for (std::size_t k = 0; k < speeds.size(); ++k) {
        soles.clear();
        WalkingFigureController* figure = Figure();
        Transform& body = figure->transform();
        const float v = speeds[k];
        float z = 0.0f;
        int planted = -1;
        glm::vec3 plantedAt{0.0f};
        for (int frame = 0; frame < 60 * 6; ++frame) {
            z += v * kDt;
            body.localPosition = {3.0f * static_cast<float>(k), 0.0f, z};
            engine->Frame(kDt);
            if (frame < 60)
                continue; // the measured speed settles
            const int low = Sole(0).y < Sole(1).y ? 0 : 1;
            for (int i = 0; i < 2; ++i)
                EXPECT_GT(Sole(i).y, -1e-3f) << "speed " << v << " frame " << frame;
            EXPECT_NEAR(Sole(low).y, 0.0f, 1e-3f) << "speed " << v << " frame " << frame;
            if (low == planted) {
                const glm::vec3 moved = Sole(low) - plantedAt;
                EXPECT_LT(std::hypot(moved.x, moved.z), 2e-3f) << "speed " << v << " frame " << frame;
            } else {
                planted = low;
                plantedAt = Sole(low);
                results[k].footfalls += 1;
            }
            const GameObject& thigh = figure->gameObject().transform().Find("Hips/LegLeft")->gameObject();
            results[k].reach = std::max(results[k].reach, Pitch(thigh));
        }
        EXPECT_NEAR(figure->Speed(), v, 1e-3f);
    }
    for (std::size_t k = 1; k < speeds.size(); ++k) {
        EXPECT_GT(results[k].footfalls, results[k - 1].footfalls) << speeds[k];
        EXPECT_GT(results[k].reach, results[k - 1].reach) << speeds[k];
    }
    // In those 5 s a stroll takes steps at a human rate: one to two and a half a second.
    EXPECT_GE(results[1].footfalls, 5);
    EXPECT_LE(results[1].footfalls, 13);
}

// Standing still, the figure shifts its weight from foot to foot: the hips
// move, the soles do not.
TEST_F(WalkingFigureTest, StandingSwaysTheHipsOverFeetThatStayPut) {
    WalkingFigureController* figure = Figure();
    figure->transform().localPosition = {2.0f, 0.0f, 5.0f};
    engine->Frame(kDt);
    const glm::vec3 left = Sole(0), right = Sole(1);
    const Transform& hips = *figure->transform().Find("Hips");
    float least = hips.localPosition.x, most = least;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        engine->Frame(kDt);
        least = std::min(least, hips.localPosition.x);
        most = std::max(most, hips.localPosition.x);
        EXPECT_LT(glm::length(Sole(0) - left), 1e-3f) << frame;
        EXPECT_LT(glm::length(Sole(1) - right), 1e-3f) << frame;
    }
    EXPECT_GT(most - least, 0.02f);
    EXPECT_NEAR(left.y, 0.0f, 1e-3f);
}

// Seated, the thighs lie forward from the hips and the shins hang down from
// the knees, whatever the figure was doing before.
TEST_F(WalkingFigureTest, SeatedFigureHasThighsForwardAndShinsDown) {
    WalkingFigureController* figure = Figure();
    for (int frame = 0; frame < 30; ++frame) {
        figure->transform().localPosition = {0.0f, 0.0f, 1.2f * kDt * static_cast<float>(frame)};
        engine->Frame(kDt);
    }
    figure->seated = true;
    engine->Frame(kDt);
    const Transform& root = figure->transform();
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 hip = root.Find(i == 0 ? "Hips/LegLeft" : "Hips/LegRight")->position();
        const glm::vec3 knee = root.Find(i == 0 ? "Hips/LegLeft/Knee" : "Hips/LegRight/Knee")->position();
        EXPECT_NEAR(knee.y, hip.y, 1e-3f);
        EXPECT_NEAR(knee.z - hip.z, 0.5f * kLeg, 1e-3f);
        EXPECT_NEAR(Sole(i).z, knee.z, 1e-3f);
        EXPECT_NEAR(knee.y - Sole(i).y, 0.5f * kLeg, 1e-3f);
        EXPECT_LT(hip.y - root.position().y, 0.2f); // sitting on the seat, not standing on it
    }
}

// A figure put down somewhere else (a client moved to a new kerb) does not
// walk across the gap; one paused holds its pose; one without limbs is left alone.
TEST_F(WalkingFigureTest, JumpsPausesAndMissingLimbsAreHarmless) {
    WalkingFigureController* figure = Figure();
    engine->Frame(kDt);
    figure->transform().localPosition = {40.0f, 0.0f, -25.0f};
    engine->Frame(kDt);
    EXPECT_LT(figure->Speed(), 0.05f);

    const glm::quat before = figure->transform().Find("Hips/LegLeft")->localRotation;
    engine->Frame(0.0f);
    EXPECT_EQ(figure->transform().Find("Hips/LegLeft")->localRotation, before);

    auto* bare = engine->CreateGameObject("Bare")->AddComponent<WalkingFigureController>();
    auto* hipsOnly = engine->CreateGameObject("HipsOnly")->AddComponent<WalkingFigureController>();
    traffic_scene::Child(*engine, hipsOnly->gameObject(), "Hips", {0.0f, 0.9f, 0.0f});
    hipsOnly->seated = true;
    for (int frame = 0; frame < 5; ++frame) {
        bare->transform().localPosition.z += 0.02f;
        hipsOnly->transform().localPosition.z += 0.02f;
        engine->Frame(kDt);
    }
    SUCCEED();
}

} // namespace
} // namespace roamer::testing

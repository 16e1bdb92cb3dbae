// The sun's shadow: darker under a box than beside it on the top levels, none
// on the default level and below; its map keeps to whole texels as the camera moves; and
// on the top levels edges are smoothed where the context offers samples.

#include <cmath>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/render/MultisampleTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShadowMap.h"

namespace roamer::testing {
namespace {

class ShadowTest : public RenderTest {
protected:
    // Outdoors, looking straight down from 10 m on a grey ground, a sun from straight
    // above and a box floating 1 m over the ground left of the middle.
    void Build() {
        GameObject* eye = engine->CreateGameObject("Eye");
        eye->transform().localPosition = {0, 10, 0};
        eye->transform().SetLocalEulerAngles({90, 0, 0});
        Camera* camera = eye->AddComponent<Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
        camera->sky = true; // outdoors: the sun casts shadows
        GameObject* sun = engine->CreateGameObject("Sun");
        sun->transform().SetLocalEulerAngles({90, 0, 0});
        Light* light = sun->AddComponent<Light>();
        light->type = LightType::Directional;
        light->intensity = 0.8f;
        GameObject* ground = engine->CreateGameObject("Ground");
        ground->transform().localScale = {40, 1, 40};
        MeshRenderer* plane = ground->AddComponent<MeshRenderer>();
        plane->mesh = PrimitiveMesh::Plane;
        plane->color = {0.6f, 0.6f, 0.6f, 1};
        GameObject* box = engine->CreateGameObject("Box");
        box->transform().localPosition = {-3, 1.5f, 0};
        box->transform().localScale = {2, 1, 2};
        box->AddComponent<MeshRenderer>()->color = {0.2f, 0.3f, 0.9f, 1};
    }
};

TEST_F(ShadowTest, TheGroundIsDarkerInTheBoxsShadowOnTheTopLevelsAndUnshadowedBelow) {
    Build();
    OffscreenSession& s = Session();
    // The box hides the ground under it from the camera too: its shadow is
    // seen by moving the sun off the vertical, 45 degrees, so it falls 1 m to one side.
    GameObject* sun = engine->Find("Sun");
    ASSERT_NE(sun, nullptr);
    sun->transform().SetLocalEulerAngles({45, 90, 0}); // light travelling down and towards +X
    const struct {
        int level;
        bool shadowed;
    } kCases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, true}, {5, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "quality " << c.level);
        engine->application.qualityLevel = c.level;
        s.RunFrames(2);
        const Screenshot shot = s.Capture();
        // 10 m down, 60 degrees: 360 pixels span 11.5 m. The box covers x -4..-2;
        // its shadow on the ground falls 1.5 m further +X: -2.5..-0.5.
        const float pixelsPerMetre = 180.0f / (10.0f * std::tan(glm::radians(30.0f)));
        const auto column = [&](float x) {
            return static_cast<int>(std::lround(320.0f + x * pixelsPerMetre));
        };
        const glm::ivec3 inShadow = PixelAt(shot, column(-1.2f), 180);
        const glm::ivec3 beside = PixelAt(shot, column(2.0f), 180);
        const int darker = (beside.r + beside.g + beside.b) - (inShadow.r + inShadow.g + inShadow.b);
        if (c.shadowed)
            EXPECT_GT(darker, 100) << "the sun's share taken away";
        else
            EXPECT_TRUE(Near(inShadow, beside, 1)) << "no shadows on this level";
    }
}

TEST(ShadowMapFit, TheMapMovesInWholeTexelsAndKeepsItsSizeAsTheCameraMovesAndTurns) {
    constexpr int kSize = 256;
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, -1.0f, 0.3f));
    ShadowMap::Eye eye;
    eye.tanHalfHeight = std::tan(glm::radians(30.0f));
    eye.tanHalfWidth = eye.tanHalfHeight * 16.0f / 9.0f;
    const glm::vec3 point(3.0f, 0.0f, 12.0f);
    const glm::mat4 first = ShadowMap::Fit(eye, 30.0f, sun, kSize);
    const glm::vec4 at = first * glm::vec4(point, 1.0f);
    std::set<long> offsets;
    for (int step = 1; step <= 20; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        ShadowMap::Eye moved = eye;
        moved.position = glm::vec3(0.037f, 0.01f, 0.053f) * static_cast<float>(step);
        const float turn = 0.05f * static_cast<float>(step);
        moved.forward = glm::vec3(std::sin(turn), 0.0f, std::cos(turn));
        moved.right = glm::vec3(std::cos(turn), 0.0f, -std::sin(turn));
        const glm::mat4 m = ShadowMap::Fit(moved, 30.0f, sun, kSize);
        // The same spot of the world lands a whole number of texels away.
        const glm::vec2 texels =
            (glm::vec2(m * glm::vec4(point, 1.0f)) - glm::vec2(at)) * 0.5f * float(kSize);
        EXPECT_NEAR(texels.x, std::round(texels.x), 2e-3f);
        EXPECT_NEAR(texels.y, std::round(texels.y), 2e-3f);
        offsets.insert(std::lround(texels.x) * 1000 + std::lround(texels.y));
        // The map's scale: a metre across it spans as many texels as before.
        const glm::vec3 across =
            glm::vec3(m * glm::vec4(1, 0, 0, 0)) - glm::vec3(first * glm::vec4(1, 0, 0, 0));
        EXPECT_LT(glm::length(across), 1e-5f);
    }
    EXPECT_GT(offsets.size(), 1u) << "the map did follow the camera";
}

TEST_F(ShadowTest, EdgesAreSmoothedOnTheTopLevelsWhereTheContextOffersSamples) {
    Build();
    GameObject* box = engine->Find("Box");
    ASSERT_NE(box, nullptr);
    box->transform().SetLocalEulerAngles({0, 20, 0}); // slanted edges on screen
    OffscreenSession& s = Session();
    MultisampleTarget probe;
    if (probe.MostSamples() < 2)
        GTEST_SKIP() << "no multisampling offered";
    const auto distinct = [&](int level) {
        engine->application.qualityLevel = level;
        s.RunFrames(2);
        const Screenshot shot = s.Capture();
        std::set<int> colours;
        for (int y = 100; y < 260; ++y)
            for (int x = 100; x < 300; ++x) {
                const glm::ivec3 p = PixelAt(shot, x, y);
                colours.insert(p.r * 65536 + p.g * 256 + p.b);
            }
        return colours.size();
    };
    const std::size_t sharp = distinct(3);
    const std::size_t smooth = distinct(4);
    EXPECT_GT(smooth, sharp + 4) << "edge pixels take blends of both sides";
    EXPECT_EQ(SceneRenderer::LookOf(3).samples, 0);
    EXPECT_GT(SceneRenderer::LookOf(4).samples, 1);
}

} // namespace
} // namespace roamer::testing

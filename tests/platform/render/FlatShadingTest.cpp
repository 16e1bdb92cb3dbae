// Boxes and planes no lamp reaches are lit at their corners, not per pixel:
// their faces are flat, so a face must come out in exactly the colour the
// light gives it, whichever side the sun shines on and whatever glows.

#include "RenderFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"

namespace roamer::testing {
namespace {

TEST_F(RenderTest, AFlatFaceTakesTheColourTheSunAndItsGlowGiveIt) {
    // Looking straight down on a plane and a box's top side by side.
    GameObject* eye = engine->CreateGameObject("Eye");
    eye->transform().localPosition = {0, 6, 0};
    eye->transform().SetLocalEulerAngles({90, 0, 0});
    eye->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject* sunObject = engine->CreateGameObject("Sun");
    Light* sun = sunObject->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->intensity = 0.5f;
    GameObject* plane = engine->CreateGameObject("Plane");
    plane->transform().localPosition = {-2, 0, 0};
    plane->transform().localScale = {3, 1, 3};
    MeshRenderer* planeMesh = plane->AddComponent<MeshRenderer>();
    planeMesh->mesh = PrimitiveMesh::Plane;
    GameObject* box = engine->CreateGameObject("Box");
    box->transform().localPosition = {2, -0.5f, 0};
    box->transform().localScale = {3, 1, 3};
    MeshRenderer* boxMesh = box->AddComponent<MeshRenderer>();

    const struct {
        float sunPitch; // degrees down from the horizon
        float emission;
        glm::vec4 color;
    } kCases[] = {
        {90.0f, 0.0f, {0.6f, 0.4f, 0.2f, 1}},  // overhead
        {30.0f, 0.0f, {0.3f, 0.5f, 0.7f, 1}},  // low
        {-40.0f, 0.0f, {0.5f, 0.5f, 0.5f, 1}}, // from below: ambient alone
        {60.0f, 0.4f, {0.2f, 0.6f, 0.3f, 1}},  // glowing
    };
    OffscreenSession& s = Session();
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "sun at " << c.sunPitch << " degrees, emission " << c.emission);
        sunObject->transform().SetLocalEulerAngles({c.sunPitch, 0, 0});
        for (MeshRenderer* m : {planeMesh, boxMesh}) {
            m->color = c.color;
            m->emission = c.emission;
        }
        s.RunFrames(1);
        const Screenshot shot = s.Capture();
        const float facing = std::max(std::sin(glm::radians(c.sunPitch)), 0.0f);
        const float light = Scene::kDefaultAmbientIntensity + sun->intensity * facing + c.emission;
        const glm::ivec3 expected = Bytes(glm::vec4(glm::vec3(c.color) * light, 1));
        // 2 m either side of the middle, 6 m below: 104 pixels.
        EXPECT_TRUE(Near(PixelAt(shot, 320 - 104, 180), expected, 1)) << "the plane";
        EXPECT_TRUE(Near(PixelAt(shot, 320 + 104, 180), expected, 1)) << "the box";
    }
}

} // namespace
} // namespace roamer::testing

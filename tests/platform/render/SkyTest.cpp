// The chase view's sky: paler at the horizon than overhead, the sun a disc
// where its light comes from, and far meshes faded into the horizon's colour.

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderFixture.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SkyRenderer.h"

namespace roamer::testing {
namespace {

glm::ivec3 Byte(glm::vec3 c) {
    return Bytes(glm::vec4(glm::min(c, glm::vec3(1.0f)), 1.0f));
}

TEST_F(RenderTest, TheSkyIsPalerAtTheHorizonThanOverheadAndTheSunIsADiscWhereItShinesFrom) {
    OffscreenSession& s = Session();
    s.RunFrames(1);
    // Looking level along +Z from the origin; the sun 10 degrees up, ahead.
    const glm::vec3 toSun = glm::normalize(glm::vec3(0.0f, std::tan(glm::radians(10.0f)), 1.0f));
    const SkyRenderer::Look look =
        SkyRenderer::LookFor({0.45f, 0.6f, 0.8f}, 1.0f, true, -toSun, glm::vec3(1.0f), 1000.0f);
    SkyRenderer sky;
    std::string error;
    ASSERT_TRUE(sky.Build(error)) << error;
    const glm::mat4 view = glm::lookAt(glm::vec3(0.0f), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspective(glm::radians(60.0f), 640.0f / 360.0f, 0.1f, 1000.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 640, 360);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    sky.Draw(look, projection * view, glm::vec3(0.0f));
    glFinish();
    const Screenshot shot = s.Capture();
    // glm's lookAt mirrors x against the engine's axes; the picture's middle column is the same either way.
    const glm::ivec3 top = PixelAt(shot, 320, 0);
    const glm::ivec3 horizon = PixelAt(shot, 100, 180);
    EXPECT_TRUE(Near(horizon, Byte(look.horizon), 2)) << "level: the horizon's colour";
    EXPECT_TRUE(Near(PixelAt(shot, 100, 300), Byte(look.horizon), 2)) << "below the horizon, too";
    EXPECT_LT(top.r, horizon.r - 20) << "overhead a deeper blue";
    EXPECT_GT(top.b, top.r + 60);
    // 10 degrees up is 0.305 of the half height: row 125.
    const glm::ivec3 sun = PixelAt(shot, 320, 125);
    EXPECT_GT(std::min({sun.r, sun.g, sun.b}), 240) << "the sun's disc";
    const glm::ivec3 beside = PixelAt(shot, 320 - 60, 125);
    EXPECT_LT(beside.r, sun.r - 40) << "a few degrees off, the sky again";
}

TEST_F(RenderTest, FarGroundFadesIntoTheHorizonsColourAndNearGroundKeepsItsOwn) {
    // The chase view with no car looks down on the origin from 12 m up: the
    // bottom row sees the ground 6 m away, the top row 230 m away.
    GameObject* ground = engine->CreateGameObject("Ground");
    ground->transform().localScale = {2000, 1, 2000};
    MeshRenderer* mesh = ground->AddComponent<MeshRenderer>();
    mesh->mesh = PrimitiveMesh::Plane;
    mesh->color = {0.1f, 0.1f, 0.1f, 1};
    OffscreenSession& s = Session();
    s.RunFrames(1);
    const Screenshot shot = s.Capture();
    const glm::vec3 own = glm::vec3(mesh->color) * Scene::kDefaultAmbientIntensity;
    const glm::ivec3 near = PixelAt(shot, 320, 359);
    const glm::ivec3 far = PixelAt(shot, 320, 1);
    EXPECT_TRUE(Near(near, Byte(own), 2)) << "6 m off: no haze";
    const SkyRenderer::Look look = SkyRenderer::LookFor({0.45f, 0.6f, 0.8f}, 1.0f, false, {}, {}, 1000.0f);
    const glm::ivec3 horizon = Byte(look.horizon);
    // An eighth of the way or more from the ground's own colour to the horizon's, in every channel.
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(far[c], near[c] + (horizon[c] - near[c]) / 8) << "channel " << c;
        EXPECT_LT(far[c], horizon[c]) << "channel " << c;
    }

    // What glows fully is seen through the haze: a lamp down the street keeps its colour.
    mesh->emission = 1.0f;
    s.RunFrames(1);
    const Screenshot glowing = s.Capture();
    const glm::vec3 lit = glm::vec3(mesh->color) * (Scene::kDefaultAmbientIntensity + 1.0f);
    EXPECT_TRUE(Near(PixelAt(glowing, 320, 1), Byte(lit), 2)) << "230 m off, glowing";
    EXPECT_TRUE(Near(PixelAt(glowing, 320, 359), Byte(lit), 2));
}

} // namespace
} // namespace roamer::testing

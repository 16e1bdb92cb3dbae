// A mesh far wider than a lamp's reach (a city's ground or a street) is drawn
// in pieces that each take only the lamps reaching them. The picture must be
// the one the whole mesh gives: no piece missing, no crack at the cuts, every
// lamp where it shone.

#include "RenderFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"

namespace roamer::testing {
namespace {

TEST_F(RenderTest, AGroundCutIntoPiecesUnderLampsLooksAsOneDrawnWhole) {
    LookStraightDownInSunlight();
    GameObject* ground = engine->CreateGameObject("Ground");
    ground->transform().localPosition = {0, -0.5f, 0};
    ground->transform().localScale = {30, 1, 30}; // narrow enough to be drawn whole
    ground->AddComponent<MeshRenderer>()->color = {0.4f, 0.45f, 0.4f, 1};
    const auto lamp = [&](glm::vec3 position, glm::vec4 color) {
        GameObject* object = engine->CreateGameObject("Lamp");
        object->transform().localPosition = position;
        Light* light = object->AddComponent<Light>();
        light->range = 5.0f;
        light->intensity = 2.0f;
        light->color = color;
    };
    lamp({-5, 1, 0}, {1, 0.2f, 0.2f, 1}); // over the cut at z = 0
    lamp({4, 1, 2}, {0.2f, 0.2f, 1, 1});
    lamp({0.5f, 1, -3}, {0.2f, 1, 0.2f, 1}); // over the cut at x = 0

    OffscreenSession& s = Session();
    s.RunFrames(1);
    const Screenshot whole = s.Capture();
    const int wholeDraws = s.presenter().Stats().sceneDrawCalls;

    ground->transform().localScale = {300, 1, 300};
    s.RunFrames(1);
    const Screenshot pieces = s.Capture();
    EXPECT_GT(s.presenter().Stats().sceneDrawCalls, wholeDraws) << "drawn in pieces, by their lamps";

    ASSERT_EQ(pieces.rgba.size(), whole.rgba.size());
    int differing = 0;
    for (int y = 0; y < whole.size.y; ++y)
        for (int x = 0; x < whole.size.x; ++x)
            if (!Near(PixelAt(pieces, x, y), PixelAt(whole, x, y), 2) && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << ": "
                              << Near(PixelAt(pieces, x, y), PixelAt(whole, x, y), 2).message();
    EXPECT_EQ(differing, 0);
    // The lamps did light it: the red one's spot is red.
    const glm::ivec3 underRed = PixelAt(whole, static_cast<int>(320 - 5.0f / 8.0f * 311.8f), 180);
    EXPECT_GT(underRed.r, underRed.g + 40);
}

} // namespace
} // namespace roamer::testing

// A textured box far wider than a lamp's reach (a showroom's floor, a block's
// pavement) is drawn in pieces under lamps, as a plain one is. Its texture
// repeats by metres from the box's centre, so each piece must take it up
// where the whole box has it: no seam, no shifted tiles, mirrored or not.

#include <filesystem>
#include <fstream>

#include "GlbBuilder.h"
#include "RenderFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"

namespace roamer::testing {
namespace {

// Stripes of four colours across, with a dark row along the top: a shift
// along either axis shows.
std::string StripesPng() {
    constexpr int kSide = 8;
    static constexpr std::uint8_t kColours[4][3] = {
        {230, 40, 40}, {40, 200, 60}, {50, 60, 220}, {240, 240, 240}};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::uint8_t* c = kColours[x / 2];
            const bool dark = y < 2;
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(dark ? c[0] / 3 : c[0]),
                                     static_cast<std::uint8_t>(dark ? c[1] / 3 : c[1]),
                                     static_cast<std::uint8_t>(dark ? c[2] / 3 : c[2]), 255});
        }
    return PngBytes(kSide, kSide, rgba);
}

TEST_F(RenderTest, ATexturedFloorCutIntoPiecesUnderLampsLooksAsOneDrawnWhole) {
    const std::filesystem::path texture = assets / "textures" / "stripes.png";
    std::filesystem::create_directories(texture.parent_path());
    const std::string png = StripesPng();
    std::ofstream(texture, std::ios::binary).write(png.data(), static_cast<std::streamsize>(png.size()));

    LookStraightDownInSunlight();
    GameObject* floor = engine->CreateGameObject("Floor");
    floor->transform().localPosition = {0, -0.5f, 0};
    MeshRenderer* renderer = floor->AddComponent<MeshRenderer>();
    renderer->texture = "stripes.png";
    renderer->color = glm::vec4(1.0f);
    // Tiles 3 m across: the pieces' centres, whole metres from the box's, are no whole number of tiles.
    renderer->textureMetres = 3.0f;
    const auto lamp = [&](glm::vec3 position) {
        GameObject* object = engine->CreateGameObject("Lamp");
        object->transform().localPosition = position;
        Light* light = object->AddComponent<Light>();
        light->range = 5.0f;
        light->intensity = 1.5f;
    };
    lamp({-5, 1, 0});
    lamp({4, 1, 2});

    struct Case {
        const char* what;
        float mirror; // along x
    };
    const Case cases[] = {{"as it is", 1.0f}, {"mirrored", -1.0f}};
    OffscreenSession& s = Session();
    for (const Case& c : cases) {
        floor->transform().localScale = {30 * c.mirror, 1, 30}; // narrow enough to be drawn whole
        s.RunFrames(1);
        const Screenshot whole = s.Capture();
        const int wholeDraws = s.presenter().Stats().sceneDrawCalls;
        floor->transform().localScale = {300 * c.mirror, 1, 300};
        s.RunFrames(1);
        const Screenshot pieces = s.Capture();
        EXPECT_GT(s.presenter().Stats().sceneDrawCalls, wholeDraws) << c.what << ": drawn in pieces";
        ASSERT_EQ(pieces.rgba.size(), whole.rgba.size());
        int differing = 0;
        for (int y = 0; y < whole.size.y; ++y)
            for (int x = 0; x < whole.size.x; ++x)
                if (!Near(PixelAt(pieces, x, y), PixelAt(whole, x, y), 3) && ++differing <= 5)
                    ADD_FAILURE() << c.what << ", pixel " << x << ", " << y << ": "
                                  << Near(PixelAt(pieces, x, y), PixelAt(whole, x, y), 3).message();
        EXPECT_EQ(differing, 0) << c.what;
    }
}

} // namespace
} // namespace roamer::testing

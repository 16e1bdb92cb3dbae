// Mesh files and textures as the window draws them: a model's "Paint" parts
// take the renderer's colour and its other parts keep theirs, cars sharing a
// file are drawn together, a texture on a primitive repeats by the object's
// size, and a file that is missing or damaged is reported once and drawn as
// magenta checks.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "GlbBuilder.h"
#include "RenderFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"

namespace roamer::testing {
namespace {

// 640 x 360 through a 60 degree lens: pixels per unit at a distance of one.
constexpr float kFocal = 180.0f / 0.57735f;
constexpr float kAmbient = Scene::kDefaultAmbientIntensity;

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Quadrants: red top left, green top right, blue bottom left, white bottom right.
std::string QuadrantsPng() {
    constexpr std::size_t kSide = 8;
    std::vector<std::uint8_t> rgba(kSide * kSide * 4, 255);
    for (std::size_t y = 0; y < kSide; ++y)
        for (std::size_t x = 0; x < kSide; ++x) {
            std::uint8_t* p = &rgba[(y * kSide + x) * 4];
            static constexpr std::uint8_t kQuadrants[4][3] = {
                {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            const std::uint8_t* q = kQuadrants[(y < kSide / 2 ? 0 : 2) + (x < kSide / 2 ? 0 : 1)];
            p[0] = q[0];
            p[1] = q[1];
            p[2] = q[2];
        }
    return PngBytes(static_cast<int>(kSide), static_cast<int>(kSide), rgba);
}

std::string SolidPng(glm::ivec3 rgb) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 4; ++i)
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(rgb.r), static_cast<std::uint8_t>(rgb.g),
                                 static_cast<std::uint8_t>(rgb.b), 255});
    return PngBytes(2, 2, rgba);
}

// A paint cube on the model's left (+X in the file's axes) and a green one
// on its right, which keeps its own colour.
std::string PaintAndTrim() {
    GlbBuilder glb;
    const int paint = glb.AddMaterial({"Paint", glm::vec4(1.0f), glm::vec3(0.0f), false, -1});
    const int trim = glb.AddMaterial({"Trim", {0.1f, 0.8f, 0.1f, 1.0f}, glm::vec3(0.0f), false, -1});
    const int mesh = glb.AddMesh({Cube({0.6f, 0, 0}, 1.0f, paint), Cube({-0.6f, 0, 0}, 1.0f, trim)});
    return glb.Build({glb.AddNode(mesh)});
}

class MeshFileTest : public RenderTest {
protected:
    MeshFileTest() {
        GameObject* eye = engine->CreateGameObject("Eye");
        eye->transform().localPosition = {0, 1, -5};
        eye->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    }
    MeshRenderer& Place(const char* name, glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f)) {
        GameObject* object = engine->CreateGameObject(name);
        object->transform().localPosition = position;
        object->transform().localScale = scale;
        return *object->AddComponent<MeshRenderer>();
    }
    // Where a point on the plane 4.5 ahead of the camera (z = -0.5) lands.
    static int ScreenX(float x) { return static_cast<int>(320.0f + x / 4.5f * kFocal); }
    static int ScreenY(float y) { return static_cast<int>(180.0f - (y - 1.0f) / 4.5f * kFocal); }
    int ErrorsNaming(const std::string& name) const {
        int count = 0;
        for (const Log::Line& line : engine->log.Lines())
            if (line.level == LogLevel::Error && line.text.find(name) != std::string::npos)
                ++count;
        return count;
    }
};

glm::ivec3 Lit(glm::vec4 color) {
    return Bytes(glm::vec4(glm::vec3(color) * kAmbient, 1.0f));
}

bool Placeholder(glm::ivec3 pixel) {
    return (pixel.g < 10 && pixel.r > 60 && std::abs(pixel.r - pixel.b) < 10) || pixel == glm::ivec3(0);
}

TEST_F(MeshFileTest, PaintPartsTakeEachRenderersColourAndOtherPartsKeepTheirOwnInOneDrawPerPart) {
    WriteFile(assets / "meshes" / "car.glb", PaintAndTrim());
    const glm::vec4 red{0.9f, 0.1f, 0.1f, 1.0f}, blue{0.1f, 0.2f, 0.9f, 1.0f};
    MeshRenderer& left = Place("Left", {-1.6f, 1, 0});
    left.meshFile = "car.glb";
    left.color = red;
    MeshRenderer& right = Place("Right", {1.6f, 1, 0});
    right.meshFile = "car.glb";
    right.color = blue;

    OffscreenSession& s = Session();
    s.RunFrames(2);
    const Screenshot shot = s.Capture();
    // The file's +X is the model's left: the paint cube is on the engine's -X side.
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(-1.6f - 0.6f), 180), Lit(red))) << "the left car's paint";
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(-1.6f + 0.6f), 180), Lit({0.1f, 0.8f, 0.1f, 1}))) << "its trim";
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(1.6f - 0.6f), 180), Lit(blue))) << "the right car's paint";
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(1.6f + 0.6f), 180), Lit({0.1f, 0.8f, 0.1f, 1}))) << "its trim";
    EXPECT_EQ(s.presenter().Stats().sceneDrawCalls, 2) << "both cars in one draw per part";
    EXPECT_EQ(ErrorsNaming("car.glb"), 0);
}

// A part's own picture (held in the file) is drawn by the file's texture
// coordinates; the renderer's texture paints the "Paint" parts that have none.
TEST_F(MeshFileTest, APartsOwnTextureAndTheRenderersTextureOnItsPaintPartsAreDrawn) {
    GlbBuilder glb;
    const int yellow = glb.AddImage(SolidPng({230, 200, 20}));
    const int paint = glb.AddMaterial({"Paint", glm::vec4(1.0f), glm::vec3(0.0f), false, -1});
    const int badge = glb.AddMaterial({"Badge", glm::vec4(1.0f), glm::vec3(0.0f), false, yellow});
    const int mesh = glb.AddMesh({Cube({0.6f, 0, 0}, 1.0f, paint), Cube({-0.6f, 0, 0}, 1.0f, badge)});
    WriteFile(assets / "meshes" / "badged.glb", glb.Build({glb.AddNode(mesh)}));
    WriteFile(assets / "textures" / "quadrants.png", QuadrantsPng());
    MeshRenderer& car = Place("Car", {0, 1, 0});
    car.meshFile = "badged.glb";
    car.texture = "quadrants.png";
    car.color = glm::vec4(1.0f);

    OffscreenSession& s = Session();
    s.RunFrames(2);
    const Screenshot shot = s.Capture();
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(0.6f), 180), Lit({230 / 255.0f, 200 / 255.0f, 20 / 255.0f, 1}), 4))
        << "the badge's own picture";
    // The paint cube's face towards the camera: one quadrant colour in each corner.
    std::vector<glm::ivec3> seen;
    for (const float dx : {-0.25f, 0.25f})
        for (const float dy : {-0.25f, 0.25f}) {
            const glm::ivec3 p = PixelAt(shot, ScreenX(-0.6f + dx), ScreenY(1.0f + dy));
            if (std::none_of(seen.begin(), seen.end(), [&](glm::ivec3 q) { return Near(p, q, 6); }))
                seen.push_back(p);
        }
    EXPECT_EQ(seen.size(), 4u) << "the renderer's texture on the paint";
    EXPECT_EQ(ErrorsNaming("badged.glb"), 0);
}

// A renderer keeps the file it was given until its name changes.
TEST_F(MeshFileTest, ANameChangedLaterIsLookedUpAgain) {
    WriteFile(assets / "meshes" / "car.glb", PaintAndTrim());
    MeshRenderer& car = Place("Car", {0, 1, 0});
    car.meshFile = "not-yet.glb";
    car.color = {0.9f, 0.1f, 0.1f, 1};
    OffscreenSession& s = Session();
    s.RunFrames(2);
    EXPECT_TRUE(Placeholder(PixelAt(s.Capture(), ScreenX(-0.6f), 180)));

    car.meshFile = "car.glb";
    s.RunFrames(1);
    EXPECT_TRUE(Near(PixelAt(s.Capture(), ScreenX(-0.6f), 180), Lit(car.color)));
    car.meshFile.clear();
    s.RunFrames(1);
    EXPECT_TRUE(Near(PixelAt(s.Capture(), ScreenX(0.0f), 180), Lit(car.color))) << "back to its box";
    EXPECT_EQ(ErrorsNaming("not-yet.glb"), 1);
}

// A lamp glows by its emissive colour whatever the light; glass shows what
// is behind it, drawn after everything opaque.
TEST_F(MeshFileTest, EmissivePartsGlowAndSeeThroughPartsBlendOverWhatIsBehind) {
    GlbBuilder glb;
    const int lamp = glb.AddMaterial({"Lamp", {0.2f, 0.2f, 0.2f, 1}, {0.6f, 0.5f, 0.0f}, false, -1});
    const int glass = glb.AddMaterial({"Glass", {1, 1, 1, 0.5f}, glm::vec3(0.0f), true, -1});
    // Lamp on the model's right (-X in the file), glass on its left, in front of a red box.
    const int mesh = glb.AddMesh({Cube({-1.0f, 0, 0}, 1.0f, lamp), Cube({1.0f, 0, -1.0f}, 1.0f, glass)});
    WriteFile(assets / "meshes" / "lamps.glb", glb.Build({glb.AddNode(mesh)}));
    MeshRenderer& model = Place("Model", {0, 1, 0});
    model.meshFile = "lamps.glb";
    MeshRenderer& behind = Place("Behind", {-1.0f, 1, 0});
    behind.color = {1, 0, 0, 1};

    OffscreenSession& s = Session();
    s.RunFrames(2);
    const Screenshot shot = s.Capture();
    const glm::vec3 glow = glm::vec3(0.2f) * kAmbient + glm::vec3(0.6f, 0.5f, 0.0f);
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(1.0f), 180), Bytes(glm::vec4(glow, 1)))) << "the lamp";
    // Half glass (white, lit by the ambient light) over the red box.
    const glm::vec3 red = glm::vec3(1, 0, 0) * kAmbient, white = glm::vec3(kAmbient);
    const int x = static_cast<int>(320.0f - 1.0f / 3.5f * kFocal);
    EXPECT_TRUE(Near(PixelAt(shot, x, 180), Bytes(glm::vec4(glm::mix(red, white, 0.5f), 1)))) << "the glass";
}

// A busy frame draws the files in the same order as a frame of few meshes:
// the picture is the same.
TEST_F(MeshFileTest, AFrameWithFilesAmongManyMeshesLooksExactlyAsOneOfFew) {
    WriteFile(assets / "meshes" / "car.glb", PaintAndTrim());
    WriteFile(assets / "textures" / "quadrants.png", QuadrantsPng());
    GameObject* sun = engine->CreateGameObject("Sun");
    sun->transform().SetLocalEulerAngles({30, 20, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;
    MeshRenderer& car = Place("Car", {0, 1, 0});
    car.meshFile = "car.glb";
    car.color = {0.9f, 0.1f, 0.1f, 1};
    Place("Twin", {0, 1, 0}).meshFile = "car.glb"; // in the same place: the first drawn shows
    MeshRenderer& wall = Place("Wall", {0.5f, 1.2f, 0.3f}, {3, 1.5f, 1});
    wall.texture = "quadrants.png";
    Place("Box", {-1.0f, 0.6f, -0.8f}, glm::vec3(0.5f)).color = {0.9f, 0.9f, 0.2f, 1};

    OffscreenSession& s = Session();
    s.RunFrames(1);
    const Screenshot onePass = s.Capture();
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 20; ++column)
            Place("Out of sight", {static_cast<float>(column), 1, -20.0f - static_cast<float>(row)},
                  glm::vec3(0.5f));
    s.RunFrames(1);
    const Screenshot busy = s.Capture();
    ASSERT_EQ(busy.rgba.size(), onePass.rgba.size());
    EXPECT_TRUE(busy.rgba == onePass.rgba);
}

TEST_F(MeshFileTest, AMissingOrDamagedMeshFileIsReportedOnceAndDrawnAsMagentaChecks) {
    const std::string good = PaintAndTrim();
    WriteFile(assets / "meshes" / "garbage.glb", std::string(300, '\x5a'));
    WriteFile(assets / "meshes" / "truncated.glb", good.substr(0, good.size() / 2));
    WriteFile(assets / "meshes" / "empty.glb", "");
    const char* const names[] = {"missing.glb", "garbage.glb", "truncated.glb", "empty.glb",
                                 "../outside.glb"};
    WriteFile(assets / "outside.glb", good);
    float x = -2.4f;
    for (const char* name : names) {
        MeshRenderer& r = Place(name, {x, 1, 0}, glm::vec3(0.9f));
        r.meshFile = name;
        r.color = {0.2f, 0.9f, 0.2f, 1};
        x += 1.2f;
    }
    OffscreenSession& s = Session();
    s.RunFrames(3);
    const Screenshot shot = s.Capture();
    x = -2.4f;
    for (const char* name : names) {
        EXPECT_EQ(ErrorsNaming(std::string("mesh \"") + name + "\""), 1) << name;
        int placeholder = 0;
        for (int dy = -20; dy <= 20; dy += 4)
            for (int dx = -20; dx <= 20; dx += 4)
                placeholder += Placeholder(PixelAt(shot, ScreenX(x) + dx, 180 + dy)) ? 1 : 0;
        EXPECT_GT(placeholder, 100) << name << " is drawn as the magenta box, not in its own colour";
        x += 1.2f;
    }
}

TEST_F(MeshFileTest, ATextureOnAPrimitiveStandsUprightAndRepeatsEveryTextureMetresOfTheObjectsSize) {
    WriteFile(assets / "textures" / "quadrants.png", QuadrantsPng());
    // A 4 x 2 face towards the camera, 4.5 ahead of it.
    MeshRenderer& wall = Place("Wall", {0, 1, 0}, {4, 2, 1});
    wall.texture = "quadrants.png";
    wall.color = glm::vec4(1.0f);
    wall.textureMetres = 0.0f;

    OffscreenSession& s = Session();
    s.RunFrames(2);
    Screenshot shot = s.Capture();
    const glm::ivec3 red = Lit({1, 0, 0, 1}), green = Lit({0, 1, 0, 1}), blue = Lit({0, 0, 1, 1}),
                     white = Lit({1, 1, 1, 1});
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(-1), ScreenY(1.5f)), red, 6)) << "stretched: top left";
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(1), ScreenY(1.5f)), green, 6)) << "top right";
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(-1), ScreenY(0.5f)), blue, 6)) << "bottom left";
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(1), ScreenY(0.5f)), white, 6)) << "bottom right";

    // One repeat a metre: four across, two up; each metre starts with its red quarter at the top left.
    wall.textureMetres = 1.0f;
    s.RunFrames(1);
    shot = s.Capture();
    for (float metre = -2.0f; metre < 2.0f; metre += 1.0f) {
        EXPECT_TRUE(Near(PixelAt(shot, ScreenX(metre + 0.25f), ScreenY(1.75f)), red, 6)) << metre;
        EXPECT_TRUE(Near(PixelAt(shot, ScreenX(metre + 0.75f), ScreenY(0.25f)), white, 6)) << metre;
    }
    EXPECT_TRUE(Near(PixelAt(shot, ScreenX(-1.75f), ScreenY(0.75f)), red, 6)) << "the second row up";
    EXPECT_EQ(ErrorsNaming("quadrants.png"), 0);
}

// Walking round a textured cube, each side face shows the picture as it is:
// upright, its left on the viewer's left.
TEST_F(MeshFileTest, EverySideOfATexturedBoxShowsThePictureUnmirroredSeenFromOutside) {
    WriteFile(assets / "textures" / "quadrants.png", QuadrantsPng());
    MeshRenderer& cube = Place("Cube", {0, 1, 0}, glm::vec3(2.0f));
    cube.texture = "quadrants.png";
    cube.color = glm::vec4(1.0f);
    cube.textureMetres = 0.0f;
    Transform& eye = engine->Find("Eye")->transform();
    OffscreenSession& s = Session();
    // The face is 4 ahead: its quadrants' centres half a metre from its centre.
    const int left = static_cast<int>(320.0f - 0.5f / 4.0f * kFocal);
    const int right = static_cast<int>(320.0f + 0.5f / 4.0f * kFocal);
    const int top = static_cast<int>(180.0f - 0.5f / 4.0f * kFocal);
    const int bottom = static_cast<int>(180.0f + 0.5f / 4.0f * kFocal);
    for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const glm::vec3 forward(std::sin(glm::radians(yaw)), 0.0f, std::cos(glm::radians(yaw)));
        eye.localPosition = glm::vec3(0, 1, 0) - forward * 5.0f;
        eye.SetLocalEulerAngles({0, yaw, 0});
        s.RunFrames(1);
        const Screenshot shot = s.Capture();
        EXPECT_TRUE(Near(PixelAt(shot, left, top), Lit({1, 0, 0, 1}), 6))
            << "red at the top left, yaw " << yaw;
        EXPECT_TRUE(Near(PixelAt(shot, right, top), Lit({0, 1, 0, 1}), 6))
            << "green at the top right, yaw " << yaw;
        EXPECT_TRUE(Near(PixelAt(shot, left, bottom), Lit({0, 0, 1, 1}), 6))
            << "blue at the bottom left, yaw " << yaw;
    }
}

TEST_F(MeshFileTest, AMissingOrDamagedTextureIsReportedOnceAndDrawnAsMagentaChecks) {
    const std::string png = QuadrantsPng();
    WriteFile(assets / "textures" / "truncated.png", png.substr(0, png.size() / 2));
    WriteFile(assets / "textures" / "garbage.png", std::string(200, '\x13'));
    const char* const names[] = {"missing.png", "truncated.png", "garbage.png"};
    float x = -1.6f;
    for (const char* name : names) {
        MeshRenderer& r = Place(name, {x, 1, 0}, glm::vec3(1.2f));
        r.texture = name;
        r.color = glm::vec4(1.0f);
        r.textureMetres = 0.0f;
        x += 1.6f;
    }
    OffscreenSession& s = Session();
    s.RunFrames(3);
    const Screenshot shot = s.Capture();
    x = -1.6f;
    for (const char* name : names) {
        EXPECT_EQ(ErrorsNaming(std::string("texture \"") + name + "\""), 1) << name;
        int magenta = 0;
        for (int dy = -24; dy <= 24; dy += 4)
            for (int dx = -24; dx <= 24; dx += 4) {
                const glm::ivec3 p = PixelAt(shot, ScreenX(x) + dx, 180 + dy);
                magenta += p.g < 10 && p.r > 60 && std::abs(p.r - p.b) < 10 ? 1 : 0;
            }
        EXPECT_GT(magenta, 40) << name;
        x += 1.6f;
    }
}

} // namespace
} // namespace roamer::testing

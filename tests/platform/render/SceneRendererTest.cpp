// What the scene renderer's short cuts must not change: a lamp lights what it
// reaches and nothing else, a city-sized frame looks exactly like a small
// one, and labels outside the screens are painted on their objects, readable
// from either side.

#include "platform/render/SceneRenderer.h"

#include "RenderFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"

namespace roamer::testing {
namespace {

// 640 x 360 through a 60 degree lens: pixels per unit at a distance of one.
constexpr float kFocal = 180.0f / 0.57735f;

GameObject& Box(Engine& engine, const char* name, glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
    GameObject* object = engine.CreateGameObject(name);
    object->transform().localPosition = position;
    object->transform().localScale = scale;
    object->AddComponent<MeshRenderer>()->color = color;
    return *object;
}

GameObject& LookingAlongZ(Engine& engine, glm::vec3 position, bool backwards) {
    GameObject* eye = engine.CreateGameObject("Eye");
    eye->transform().localPosition = position;
    if (backwards)
        eye->transform().SetLocalEulerAngles({0, 180, 0});
    eye->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    return *eye;
}

TEST_F(RenderTest, ALampLightsWhatItReachesAndLeavesTheRestAsTheAmbientLightHasIt) {
    LookingAlongZ(*engine, {0, 1, -5}, false);
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Box(*engine, "Near", {-1.5f, 1, 0}, glm::vec3(1.0f), grey);
    Box(*engine, "Far", {1.5f, 1, 0}, glm::vec3(1.0f), grey);
    GameObject* lampObject = engine->CreateGameObject("Lamp");
    lampObject->transform().localPosition = {-1.5f, 1, -1.0f};
    Light* lamp = lampObject->AddComponent<Light>();
    lamp->range = 1.2f; // half a metre from the near box's face, two from the far one's corner

    OffscreenSession& s = Session();
    s.RunFrames(1);
    Screenshot shot = s.Capture();
    // The boxes' faces towards the camera are 4.5 ahead of it.
    const int nearX = static_cast<int>(320.0f - 1.5f / 4.5f * kFocal);
    const int farX = static_cast<int>(320.0f + 1.5f / 4.5f * kFocal);
    const float ambient = 0.5f * Scene::kDefaultAmbientIntensity;
    const glm::ivec3 unlit = Bytes(glm::vec4(ambient, ambient, ambient, 1.0f));
    EXPECT_GT(PixelAt(shot, nearX, 180).r, unlit.r + 40) << "the lamp half a metre away";
    EXPECT_TRUE(Near(PixelAt(shot, farX, 180), unlit, 1)) << "out of the lamp's reach";

    lamp->intensity = 0.0f;
    s.RunFrames(1);
    shot = s.Capture();
    EXPECT_TRUE(Near(PixelAt(shot, nearX, 180), unlit, 1));
}

// Meshes reached by different lamps are drawn with different lamp sets: each
// must get its own lamps' colours, the one between them neither.
TEST_F(RenderTest, EachMeshIsLitByTheLampsThatReachItInTheirOwnColours) {
    LookingAlongZ(*engine, {0, 1, -5}, false);
    const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Box(*engine, "Left", {-1.8f, 1, 0}, glm::vec3(1.0f), grey);
    Box(*engine, "Middle", {0, 1, 0}, glm::vec3(1.0f), grey);
    Box(*engine, "Right", {1.8f, 1, 0}, glm::vec3(1.0f), grey);
    const auto lamp = [&](float x, glm::vec4 color) {
        GameObject* object = engine->CreateGameObject("Lamp");
        object->transform().localPosition = {x, 1, -1.0f};
        Light* light = object->AddComponent<Light>();
        light->range = 1.2f;
        light->color = color;
    };
    lamp(-1.8f, {1, 0, 0, 1});
    lamp(1.8f, {0, 0, 1, 1});

    OffscreenSession& s = Session();
    s.RunFrames(1);
    const Screenshot shot = s.Capture();
    const auto at = [&](float x) { return PixelAt(shot, static_cast<int>(320.0f + x / 4.5f * kFocal), 180); };
    const float ambient = 0.5f * Scene::kDefaultAmbientIntensity;
    const glm::ivec3 unlit = Bytes(glm::vec4(ambient, ambient, ambient, 1.0f));
    EXPECT_GT(at(-1.8f).r, unlit.r + 40);
    EXPECT_TRUE(Near({at(-1.8f).g, at(-1.8f).b, 0}, {unlit.g, unlit.b, 0}, 1)) << "red light only";
    EXPECT_GT(at(1.8f).b, unlit.b + 40);
    EXPECT_TRUE(Near({at(1.8f).r, at(1.8f).g, 0}, {unlit.r, unlit.g, 0}, 1)) << "blue light only";
    EXPECT_TRUE(Near(at(0.0f), unlit, 1));
}

// Two boxes in the same place: the one drawn first shows (a less-than depth
// test), in a frame of a few meshes as in one of a city's many.
TEST_F(RenderTest, AFrameOfManyMeshesLooksExactlyAsOneOfFew) {
    LookingAlongZ(*engine, {0, 1, -5}, false);
    GameObject* sun = engine->CreateGameObject("Sun");
    sun->transform().SetLocalEulerAngles({30, 20, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;
    Box(*engine, "First", {0, 1, 0}, {2, 2, 2}, {0.9f, 0.1f, 0.1f, 1});
    Box(*engine, "Second", {0, 1, 0}, {2, 2, 2}, {0.1f, 0.9f, 0.1f, 1});
    Box(*engine, "Behind", {1.5f, 1.5f, 3}, {2, 2, 2}, {0.2f, 0.2f, 0.9f, 1});
    Box(*engine, "InFront", {-1.2f, 0.5f, -2}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.9f, 0.2f, 1});
    GameObject* ball = engine->CreateGameObject("Ball");
    ball->transform().localPosition = {1.2f, 0.4f, -1.5f};
    MeshRenderer* ballMesh = ball->AddComponent<MeshRenderer>();
    ballMesh->mesh = PrimitiveMesh::Sphere;
    ballMesh->color = {0.8f, 0.5f, 0.2f, 1};

    OffscreenSession& s = Session();
    s.RunFrames(1);
    const Screenshot few = s.Capture();
    EXPECT_TRUE(Near(PixelAt(few, 320, 180), Bytes(glm::vec4(0.9f, 0.1f, 0.1f, 1)), 60))
        << "the first box drawn";

    // A city's worth of meshes, all behind the camera.
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 20; ++column)
            Box(*engine, "Out of sight", {static_cast<float>(column), 1, -20.0f - static_cast<float>(row)},
                glm::vec3(0.5f), {1, 1, 1, 1});
    s.RunFrames(1);
    const Screenshot many = s.Capture();
    ASSERT_EQ(many.rgba.size(), few.rgba.size());
    EXPECT_TRUE(many.rgba == few.rgba);
}

// A plate: a white board with a dark label, seen from the front and from
// behind. Its label reads from the left on both faces: a letter followed by
// spaces inks the reader's left half of the board.
TEST_F(RenderTest, ALabelOutsideTheScreensIsPaintedOnBothFacesOfItsObjectReadingFromTheLeft) {
    GameObject& plate = Box(*engine, "Plate", {0, 1, 0}, {2.0f, 0.5f, 0.05f}, {0.95f, 0.95f, 0.95f, 1});
    Text* label = plate.AddComponent<Text>();
    label->text = "E      ";
    label->color = {0.05f, 0.05f, 0.05f, 1};
    label->alignment = TextAnchor::MiddleCenter;
    GameObject* light = engine->CreateGameObject("Light");
    light->AddComponent<Light>()->type = LightType::Directional;
    // The sun shines along +Z: from behind, the board's back face lit as well.
    GameObject& eye = LookingAlongZ(*engine, {0, 1, -3}, false);

    // Ink: dark pixels on the board, which spans x 215 to 425 and y 154 to 206.
    const auto ink = [](const Screenshot& shot, double& centroid) {
        int count = 0;
        double sum = 0.0;
        for (int y = 160; y < 200; ++y)
            for (int x = 222; x < 418; ++x)
                if (PixelAt(shot, x, y).r < 90) {
                    ++count;
                    sum += x;
                }
        centroid = count > 0 ? sum / count : 320.0;
        return count;
    };
    OffscreenSession& s = Session();
    s.RunFrames(1);
    double centroid = 0.0;
    EXPECT_GT(ink(s.Capture(), centroid), 30) << "the label on the face towards -Z";
    EXPECT_LT(centroid, 310.0) << "read from the left";

    eye.transform().localPosition = {0, 1, 3};
    eye.transform().SetLocalEulerAngles({0, 180, 0});
    light->transform().SetLocalEulerAngles({0, 180, 0});
    s.RunFrames(1);
    EXPECT_GT(ink(s.Capture(), centroid), 30) << "the label on the face towards +Z";
    EXPECT_LT(centroid, 310.0) << "read from the left";

    label->text.clear();
    s.RunFrames(1);
    EXPECT_EQ(ink(s.Capture(), centroid), 0) << "no label, a plain board";
}

// Which labels count as painted on objects: not those of a screen, however
// deep under its canvas, nor switched off ones.
TEST_F(RenderTest, OnlyLabelsOutsideEveryCanvasArePaintedInTheScene) {
    GameObject& screen = MakeCanvas("Screen");
    GameObject& panel = Control(screen, "Panel", {0.5f, 0.5f}, {0, 0}, {100, 100});
    Control(panel, "Caption", {0.5f, 0.5f}, {0, 0}, {100, 20}).AddComponent<Text>()->text = "screen";
    GameObject* car = engine->CreateGameObject("Car");
    GameObject* plate = engine->CreateGameObject("Plate", &car->transform());
    plate->transform().localPosition = {0, 0.5f, 2};
    Text* plateText = plate->AddComponent<Text>();
    plateText->text = "OLR 204";
    GameObject* spare = engine->CreateGameObject("Spare", &car->transform());
    spare->AddComponent<Text>()->text = "off";
    spare->SetActive(false);
    // A label on the canvas's own object, before the canvas in its list.
    GameObject* caption = engine->CreateGameObject("Caption");
    caption->AddComponent<Text>()->text = "title";
    caption->AddComponent<Canvas>();

    SceneSnapshot snapshot;
    snapshot.Collect(*engine);
    ASSERT_EQ(snapshot.texts.size(), 1u);
    EXPECT_EQ(snapshot.texts[0].text, plateText);
    EXPECT_FLOAT_EQ(snapshot.texts[0].model[3].z, 2.0f);

    plateText->SetEnabled(false);
    snapshot.Collect(*engine);
    EXPECT_TRUE(snapshot.texts.empty());
}

} // namespace
} // namespace roamer::testing

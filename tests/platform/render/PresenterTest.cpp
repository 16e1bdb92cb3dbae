#include "platform/render/Presenter.h"

#include <SDL2/SDL.h>

#include "RenderFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"

namespace roamer::testing {
namespace {

// At 640 x 360 a 1920 x 1080 canvas is drawn at a third of its size.
constexpr float kThird = 1.0f / 3.0f;

const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};
const glm::vec4 kButtonBlue{0.2f, 0.55f, 0.9f, 1.0f};
const glm::vec4 kTargetRed{0.9f, 0.1f, 0.1f, 1.0f};

TEST_F(RenderTest, AScreenIsDrawnAndAClickOnItsButtonPressesIt) {
    GameObject& menu = MakeCanvas("Menu");
    Paint(menu, kBackground);
    GameObject& title = Control(menu, "Title", {0.5f, 1.0f}, {0, -120}, {1200, 160});
    Text* titleText = title.AddComponent<Text>();
    titleText->text = "Open Lane Roamer";
    titleText->fontSize = 96;
    titleText->color = glm::vec4(1.0f);
    titleText->alignment = TextAnchor::MiddleCenter;
    GameObject& target = Control(menu, "Target", {0.0f, 0.0f}, {240, 180}, {300, 200});
    Paint(target, kTargetRed);
    GameObject& go = Control(menu, "Go", {0.5f, 0.5f}, {0, 0}, {480, 120});
    Paint(go, kButtonBlue);
    Button* button = go.AddComponent<Button>();
    button->onClick.actions = {Hide(target)};
    // A modal layer over everything, switched per case.
    GameObject& modal = MakeCanvas("Modal", 10);
    Image& veil = Paint(modal, {0, 0, 0, 0.5f});
    modal.SetActive(false);

    OffscreenSession& s = Session();
    s.RunFrames(2);
    const Screenshot shot = s.Capture();
    EXPECT_GT(BrightnessVariance(shot), 100.0);
    EXPECT_TRUE(Near(PixelAt(shot, 320, 180), Bytes(kButtonBlue)));
    EXPECT_TRUE(Near(PixelAt(shot, 80, 300), Bytes(kTargetRed))); // (240, 180) on the canvas, y up
    EXPECT_TRUE(Near(PixelAt(shot, 5, 5), Bytes(kBackground)));
    int titlePixels = 0; // white glyphs in the band the title sits in
    for (int x = 120; x < 520; ++x)
        for (int y = 20; y < 60; ++y)
            titlePixels += PixelAt(shot, x, y).r > 200 ? 1 : 0;
    EXPECT_GT(titlePixels, 200);

    const glm::vec2 onButton{320, 180};
    const glm::vec2 offButton{600, 40};
    struct Case {
        const char* name;
        glm::vec2 down, up;
        bool interactable, modal, modalCatches;
        bool pressed;
    };
    const Case cases[] = {
        {"down and up on the button", onButton, onButton, true, false, false, true},
        {"dragged off before letting go", onButton, offButton, true, false, false, false},
        {"pressed elsewhere, let go on it", offButton, onButton, true, false, false, false},
        {"not interactable", onButton, onButton, false, false, false, false},
        {"under a modal panel", onButton, onButton, true, true, true, false},
        {"under a panel that lets taps through", onButton, onButton, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.SetActive(true);
        button->interactable = c.interactable;
        modal.SetActive(c.modal);
        veil.raycastTarget = c.modalCatches;
        // The player sees the screen before touching it; the last case's click has ended by then.
        s.RunFrames(2);
        const int voices = AudioSystem::Get().ActiveVoiceCount();
        s.InjectMouseMove(c.down);
        s.InjectMouseDown(c.down);
        s.InjectMouseMove(c.up);
        s.InjectMouseUp(c.up);
        s.RunFrames(1);
        EXPECT_EQ(!target.activeSelf(), c.pressed);
        EXPECT_EQ(AudioSystem::Get().ActiveVoiceCount() - voices, c.pressed ? 1 : 0)
            << "a click when pressed";
    }

    // The pressed button's action shows: the target is gone from the picture.
    modal.SetActive(false);
    button->interactable = true;
    target.SetActive(true);
    s.RunFrames(1);
    s.InjectClick(onButton);
    s.RunFrames(1);
    EXPECT_TRUE(Near(PixelAt(s.Capture(), 80, 300), Bytes(kBackground)));
}

// A map's minimap camera sits in a corner: the chase view still fills the
// rest of the screen, under a sky as bright as the scene's ambient light.
TEST_F(RenderTest, ACornerCameraDrawsOverTheChaseViewWhoseSkyFollowsTheAmbientLight) {
    GameObject* inset = engine->CreateGameObject("Minimap");
    Camera* insetCamera = inset->AddComponent<Camera>();
    insetCamera->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    insetCamera->backgroundColor = {0, 1, 0, 1};

    OffscreenSession& s = Session();
    s.RunFrames(1);
    Screenshot shot = s.Capture();
    EXPECT_TRUE(Near(PixelAt(shot, 635, 5), {0, 255, 0})) << "the inset, top right";
    const glm::ivec3 daySky = PixelAt(shot, 320, 5);
    EXPECT_GT(daySky.b, 150) << "the chase view's sky fills the rest";

    engine->scenes.GetActiveScene().ambientIntensity = 0.0f;
    s.RunFrames(1);
    const glm::ivec3 nightSky = PixelAt(s.Capture(), 320, 5);
    EXPECT_LT(nightSky.b, daySky.b / 4) << "no ambient light: a night sky";
    EXPECT_FLOAT_EQ(SceneRenderer::SkyBrightness(Scene::kDefaultAmbientIntensity), 1.0f);
    EXPECT_FLOAT_EQ(SceneRenderer::SkyBrightness(NAN), 1.0f);
}

TEST_F(RenderTest, CamerasDrawLitMeshesIntoTheirViewportsInDepthOrder) {
    GameObject* main = engine->CreateGameObject("Main Camera");
    main->transform().localPosition = {0, 1, -5};
    Camera* mainCamera = main->AddComponent<Camera>();
    mainCamera->backgroundColor = {0.1f, 0.1f, 0.1f, 1.0f};
    mainCamera->depth = 0;
    // A corner inset facing away from everything, drawn after the main view by its depth.
    GameObject* inset = engine->CreateGameObject("Minimap");
    inset->transform().SetLocalEulerAngles({0, 180, 0});
    Camera* insetCamera = inset->AddComponent<Camera>();
    insetCamera->rect = {0.75f, 0.75f, 0.25f, 0.25f};
    insetCamera->backgroundColor = {0, 1, 0, 1};
    insetCamera->depth = 2;
    mainCamera->depth = 1;

    GameObject* box = engine->CreateGameObject("Box");
    box->transform().localPosition = {0, 1, 0};
    box->transform().localScale = glm::vec3(2.0f);
    MeshRenderer* boxMesh = box->AddComponent<MeshRenderer>();
    boxMesh->color = {0.5f, 0.5f, 0.5f, 1.0f};
    GameObject* lamp = engine->CreateGameObject("Lamp");
    lamp->transform().localPosition = {3, 1, 0};
    MeshRenderer* lampMesh = lamp->AddComponent<MeshRenderer>();
    lampMesh->mesh = PrimitiveMesh::Sphere;
    lampMesh->color = {1.0f, 0.8f, 0.0f, 1.0f};
    lampMesh->emission = 1.0f;
    // The sun shines the way its object faces: along +Z, onto the box's face towards the camera.
    GameObject* sun = engine->CreateGameObject("Sun");
    Light* sunLight = sun->AddComponent<Light>();
    sunLight->type = LightType::Directional;
    sunLight->intensity = 1.0f;

    OffscreenSession& s = Session();
    s.RunFrames(2);
    Screenshot shot = s.Capture();
    // Ambient plus a full sun on a face turned to it; a face culled the wrong
    // way round would show the box's far side, lit by ambient alone.
    const float lit = 0.5f * (Scene::kDefaultAmbientIntensity + 1.0f);
    EXPECT_TRUE(Near(PixelAt(shot, 320, 180), Bytes(glm::vec4(lit, lit, lit, 1))));
    EXPECT_TRUE(Near(PixelAt(shot, 5, 355), {26, 26, 26}));  // the main view's background
    EXPECT_TRUE(Near(PixelAt(shot, 635, 5), {0, 255, 0}));   // the inset, top right
    EXPECT_TRUE(Near(PixelAt(shot, 470, 45), {26, 26, 26})); // just outside the inset
    // The emissive sphere (at x 3, 5 ahead) glows past what the light alone gives: (1, 0.8, 0) x 2.45,
    // clamped.
    EXPECT_TRUE(Near(PixelAt(shot, 507, 180), {255, 255, 0}));

    // Switching the sun off leaves the ambient term.
    sunLight->intensity = 0.0f;
    s.RunFrames(1);
    shot = s.Capture();
    const float ambient = 0.5f * Scene::kDefaultAmbientIntensity;
    EXPECT_TRUE(Near(PixelAt(shot, 320, 180), Bytes(glm::vec4(ambient, ambient, ambient, 1))));

    // A map lit by the hour sets its scene's own level.
    engine->scenes.GetActiveScene().ambientIntensity = 0.9f;
    s.RunFrames(1);
    shot = s.Capture();
    EXPECT_TRUE(Near(PixelAt(shot, 320, 180), Bytes(glm::vec4(0.45f, 0.45f, 0.45f, 1))));
}

TEST_F(RenderTest, SlidersDropdownsAndInputFieldsTakeInputThroughTheirOperations) {
    GameObject& settings = MakeCanvas("Settings");
    // Laid out on the 1920 x 1080 canvas; at 640 x 360 everything is a third.
    GameObject& volume = Control(settings, "Volume", {0.5f, 0.5f}, {0, 300}, {900, 60});
    Slider* slider = volume.AddComponent<Slider>();
    GameObject& quality = Control(settings, "Quality", {0.5f, 0.5f}, {0, 150}, {600, 90});
    Dropdown* dropdown = quality.AddComponent<Dropdown>();
    dropdown->options = {"Low", "Medium", "High"};
    GameObject& plate = Control(settings, "Plate", {0.5f, 0.5f}, {0, -300}, {600, 90});
    InputField* field = plate.AddComponent<InputField>();
    field->characterLimit = 6;

    OffscreenSession& s = Session();
    s.RunFrames(1);
    // The slider spans x 170..470 on screen, at y 80; drag from its start to three quarters along.
    const float y = 180.0f - 300.0f * kThird;
    s.InjectMouseMove({175, y});
    s.InjectMouseDown({175, y});
    s.InjectMouseMove({170 + 300 * 0.75f, y + 30}); // straying off the bar vertically still slides
    s.InjectMouseUp({170 + 300 * 0.75f, y + 30});
    s.RunFrames(1);
    EXPECT_NEAR(slider->value, 0.75f, 0.01f);

    // Open the list, then pick its third row (each row as tall as the dropdown, below it).
    const glm::vec2 dropdownCentre{320, 180 - 150 * kThird};
    s.InjectClick(dropdownCentre);
    s.RunFrames(1);
    EXPECT_EQ(dropdown->value, 0);
    s.InjectClick(dropdownCentre + glm::vec2(0, 3 * 90 * kThird));
    s.RunFrames(1);
    EXPECT_EQ(dropdown->value, 2);

    // Click into the field, type past its limit, take one back, confirm.
    s.InjectClick({320, 180 + 300 * kThird});
    s.RunFrames(1);
    s.InjectText("RO-123");
    s.InjectText("45");
    s.InjectKey(SDL_SCANCODE_BACKSPACE, true);
    s.InjectText("9");
    s.RunFrames(1);
    EXPECT_EQ(field->text, ""); // nothing reaches the field before the edit ends
    s.InjectKey(SDL_SCANCODE_RETURN, true);
    s.RunFrames(1);
    EXPECT_EQ(field->text, "RO-129");
}

} // namespace
} // namespace roamer::testing

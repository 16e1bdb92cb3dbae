#include "platform/render/UiLayout.h"

#include "RenderFixture.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer::testing {
namespace {

class UiLayoutTest : public RenderTest {
protected:
    // The name of the object a press at `pixel` reaches, or "" for none.
    std::string HitAt(glm::vec2 pixel, glm::ivec2 window = {800, 600}) {
        snapshot.Collect(*engine);
        layout.Build(snapshot, window);
        const int at = layout.Handler(layout.HitTest(pixel));
        if (at >= 0)
            return layout.Elements()[static_cast<std::size_t>(at)].object->name;
        const int hit = layout.HitTest(pixel);
        return hit >= 0 ? "(blocked by " + layout.Elements()[static_cast<std::size_t>(hit)].object->name + ")"
                        : "";
    }
    Button& MakeButton(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
        GameObject& object = Control(parent, name, anchor, position, size);
        Paint(object, glm::vec4(1.0f));
        return *object.AddComponent<Button>();
    }

    SceneSnapshot snapshot;
    UiLayout layout;
};

TEST_F(UiLayoutTest, CanvasesScaleByHeightAndKeepTheirAnchorsAtAnyWidth) {
    // 800 x 600: a 1080-unit-high canvas at 0.556 px a unit is 1440 units wide.
    GameObject& hud = MakeCanvas("Hud");
    MakeButton(hud, "TopRight", {1, 1}, {-100, -100}, {100, 100});
    MakeButton(hud, "BottomLeft", {0, 0}, {100, 100}, {100, 100});
    const float s = 600.0f / 1080.0f;
    EXPECT_EQ(HitAt({800 - 100 * s, 100 * s}), "TopRight");
    EXPECT_EQ(HitAt({100 * s, 600 - 100 * s}), "BottomLeft");
    EXPECT_EQ(HitAt({800 - 100 * s, 100 * s}, {1600, 600}), ""); // the window widened, the button moved right
    EXPECT_EQ(HitAt({1600 - 100 * s, 100 * s}, {1600, 600}), "TopRight");
}

TEST_F(UiLayoutTest, ThePressGoesToTheTopmostControlThatCatchesIt) {
    GameObject& front = MakeCanvas("Front", 5); // made first, drawn over the next by its order
    GameObject& back = MakeCanvas("Back", 0);
    MakeButton(back, "Under", {0.5f, 0.5f}, {0, 0}, {400, 400});
    MakeButton(front, "Over", {0.5f, 0.5f}, {100, 0}, {200, 200});
    EXPECT_EQ(HitAt({400 + 100 * 600.0f / 1080.0f, 300}), "Over");
    EXPECT_EQ(HitAt({400 - 150 * 600.0f / 1080.0f, 300}), "Under");

    // Among siblings the later one is on top; a label passes the press to its button.
    Button& first = MakeButton(back, "First", {0, 0}, {100, 100}, {100, 100});
    MakeButton(back, "Second", {0, 0}, {120, 100}, {100, 100});
    GameObject& label = Control(first.gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {80, 80});
    label.AddComponent<Text>()->text = "Go";
    Paint(label, glm::vec4(0.0f)); // an image child: caught, then handed up to the button
    const float s = 600.0f / 1080.0f;
    EXPECT_EQ(HitAt({60 * s, 600 - 100 * s}), "First");
    EXPECT_EQ(HitAt({130 * s, 600 - 100 * s}), "Second");

    // A panel over a button blocks it unless it lets taps through.
    GameObject& veil = Control(back, "Veil", {0, 0}, {100, 100}, {300, 300});
    Image& veilImage = Paint(veil, {0, 0, 0, 0.5f});
    EXPECT_EQ(HitAt({130 * s, 600 - 100 * s}), "(blocked by Veil)");
    veilImage.raycastTarget = false;
    EXPECT_EQ(HitAt({130 * s, 600 - 100 * s}), "Second");
    veil.SetActive(false);
    first.gameObject().SetActive(false);
    EXPECT_EQ(HitAt({60 * s, 600 - 100 * s}), "");
}

TEST_F(UiLayoutTest, ARotatedControlIsHitWhereItIsDrawn) {
    GameObject& dash = MakeCanvas("Dash");
    // A needle 200 long pivoting at its left end, turned 90 degrees: it points up.
    MakeButton(dash, "Needle", {0.5f, 0.5f}, {0, 0}, {200, 20});
    GameObject& needle = *engine->Find("Needle");
    needle.GetComponent<RectTransform>()->pivot = {0.0f, 0.5f};
    needle.transform().SetLocalEulerAngles({0, 0, 90});
    const float s = 600.0f / 1080.0f;
    EXPECT_EQ(HitAt({400, 300 - 150 * s}), "Needle"); // above the pivot
    EXPECT_EQ(HitAt({400 + 150 * s, 300}), "");       // where it lay before turning
    // Its children turn with it.
    Button& tip = MakeButton(needle, "Tip", {1, 0.5f}, {0, 0}, {20, 20});
    EXPECT_EQ(HitAt({400, 300 - 200 * s}), tip.gameObject().name);
}

TEST_F(UiLayoutTest, OnlyTheDrivenCarsDashboardIsOnScreen) {
    // Two cars, each with its own dashboard canvas, as a garage shows them.
    auto car = [&](const std::string& name) -> VehicleController& {
        GameObject* body = engine->CreateGameObject(name);
        auto* controller = body->AddComponent<VehicleController>();
        GameObject& dashboard = MakeCanvas(name + "Dashboard");
        dashboard.transform().SetParent(&body->transform(), false);
        MakeButton(dashboard, name + "Gear", {0.5f, 0.5f}, {0, 0}, {100, 100});
        return *controller;
    };
    VehicleController& shown = car("Shown");
    car("Other");
    EXPECT_EQ(HitAt({400, 300}), "") << "no car is driven: no dashboard";
    Vehicles::SetActivePlayerVehicle(&shown);
    EXPECT_EQ(HitAt({400, 300}), "ShownGear");
    EXPECT_EQ(snapshot.canvases.size(), 1u);
}

} // namespace
} // namespace roamer::testing

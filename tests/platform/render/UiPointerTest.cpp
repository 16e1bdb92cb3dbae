#include "platform/render/UiPointer.h"

#include <vector>

#include "RenderFixture.h"
#include "platform/ui/PointerHandler.h"

namespace roamer::testing {
namespace {

// An on-screen hold control: records what the presenter sends it.
class Pad : public Component, public PointerHandler {
    ROAMER_COMPONENT(Pad)

public:
    std::vector<std::string> events;
    std::vector<glm::vec2> positions;
    void OnPointerDown(const PointerEvent& e) override { Record("down", e); }
    void OnDrag(const PointerEvent& e) override { Record("drag", e); }
    void OnPointerUp(const PointerEvent& e) override { Record("up", e); }

private:
    void Record(const char* what, const PointerEvent& e) {
        events.push_back(std::string(what) + " " + std::to_string(e.pointerId));
        positions.push_back(e.position);
    }
};

TEST_F(RenderTest, APointerHandlerKeepsItsPointerFromDownToUpInCanvasUnits) {
    // 960 x 540: half a 1920 x 1080 canvas.
    GameObject& hud = MakeCanvas("Hud");
    GameObject& left = Control(hud, "Left", {0, 0}, {200, 200}, {200, 200});
    GameObject& right = Control(hud, "Right", {1, 0}, {-200, 200}, {200, 200});
    Pad& leftPad = *left.AddComponent<Pad>();
    Pad& rightPad = *right.AddComponent<Pad>();
    Paint(left, glm::vec4(1.0f));
    Paint(right, glm::vec4(1.0f));
    SceneSnapshot snapshot;
    snapshot.Collect(*engine);
    UiLayout layout;
    layout.Build(snapshot, {960, 540});
    UiPointer pointer;

    // Two fingers at once, one on each pad; the first wanders far off its pad.
    pointer.Down(layout, 1, {100, 440});
    pointer.Down(layout, 2, {860, 440});
    pointer.Move(layout, 1, {500, 100});
    pointer.Up(layout, 2, {860, 440});
    pointer.Up(layout, 1, {500, 100});
    pointer.Move(layout, 1, {100, 440}); // no longer down: nobody hears it

    EXPECT_EQ(leftPad.events, (std::vector<std::string>{"down 1", "drag 1", "up 1"}));
    EXPECT_EQ(rightPad.events, (std::vector<std::string>{"down 2", "up 2"}));
    EXPECT_EQ(leftPad.positions[0], glm::vec2(200, 200));  // y up from the lower left
    EXPECT_EQ(leftPad.positions[1], glm::vec2(1000, 880)); // reported wherever it went
    EXPECT_TRUE(pointer.LayoutStale()); // the game was called: lay out again before the next press

    // A pad destroyed while held (a scene switch) is simply gone for its pointer.
    pointer.Down(layout, 0, {100, 440});
    engine->DestroyImmediately(left);
    pointer.Move(layout, 0, {120, 440});
    pointer.Up(layout, 0, {120, 440});
}

} // namespace
} // namespace roamer::testing

// Traffic lights: lamps and nodes follow the colour every frame; a change
// goes through 0.8 s of yellow that ignores further requests; the cycle
// timer counts frames, not seconds.

#include <array>

#include "TrafficFixture.h"
#include "traffic/IntersectieSemafoareController.h"
#include "traffic/SemaforController.h"

namespace roamer::testing {
namespace {

class LightTest : public TrafficTest {
protected:
    SemaforController* Light(SemaforEnum colour, const std::string& name = "Light") {
        GameObject* o = engine->CreateGameObject(name);
        o->tag = "SemaforController";
        auto* light = o->AddComponent<SemaforController>();
        light->rosu = traffic_scene::Child(*engine, *o, "Red", {});
        light->galben = traffic_scene::Child(*engine, *o, "Yellow", {});
        light->verde = traffic_scene::Child(*engine, *o, "Green", {});
        light->semafor = colour;
        return light;
    }
    static std::array<bool, 3> Lamps(const SemaforController* light) {
        return {light->rosu->activeSelf(), light->galben->activeSelf(), light->verde->activeSelf()};
    }
    // Frames until the light's colour differs from `colour` (at most `limit`).
    int FramesWhile(const SemaforController* light, SemaforEnum colour, int limit,
                    float seconds = 1.0f / 60.0f) {
        int n = 0;
        while (light->semafor == colour && n < limit) {
            Frames(1, seconds);
            ++n;
        }
        return n;
    }
};

// Exactly the lamp of the colour is shown and every listed node carries the
// colour, a dead end's own red and an unset 0 included.
TEST_F(LightTest, LampsAndNodesFollowTheColourEveryFrame) {
    SemaforController* light = Light(SemaforEnum::verde);
    PathCarController* deadEnd = Node("DeadEnd");
    PathCarController* node = Node("Node", {deadEnd});
    light->carPaths = {node, deadEnd};
    deadEnd->OnTriggerEnter(*Box("Ball"));
    ASSERT_EQ(deadEnd->semafor, SemaforEnum::rosu);

    const std::array<std::pair<SemaforEnum, std::array<bool, 3>>, 3> cases{{
        {SemaforEnum::verde, {false, false, true}},
        {SemaforEnum::galben, {false, true, false}},
        {SemaforEnum::rosu, {true, false, false}},
    }};
    for (const auto& [colour, lamps] : cases) {
        light->semafor = colour;
        Frames(1);
        EXPECT_EQ(Lamps(light), lamps) << static_cast<int>(colour);
        EXPECT_EQ(node->semafor, colour);
        EXPECT_EQ(deadEnd->semafor, colour);
    }

    // Unset: the lamps stay as they are, and the nodes get no colour.
    light->galben->SetActive(true);
    light->semafor = SemaforEnum{};
    Frames(2);
    EXPECT_EQ(Lamps(light), (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(static_cast<int>(node->semafor), 0);
}

// Green and red change through 0.8 s of yellow; yellow and unset lights
// ignore the request.
TEST_F(LightTest, ChangeGoesThroughYellowAndYellowOrUnsetIgnoresIt) {
    const std::array<std::pair<SemaforEnum, SemaforEnum>, 2> changes{{
        {SemaforEnum::verde, SemaforEnum::rosu},
        {SemaforEnum::rosu, SemaforEnum::verde},
    }};
    for (const auto& [from, to] : changes) {
        SemaforController* light = Light(from);
        light->SetSemaforState();
        EXPECT_EQ(light->semafor, SemaforEnum::galben);
        const int yellowFrames = FramesWhile(light, SemaforEnum::galben, 200);
        EXPECT_NEAR(yellowFrames, 48, 1) << "0.8 s at 60 frames a second";
        EXPECT_EQ(light->semafor, to);
    }
    for (SemaforEnum stays : {SemaforEnum::galben, SemaforEnum{}}) {
        SemaforController* light = Light(stays);
        light->SetSemaforState();
        Frames(60);
        EXPECT_EQ(light->semafor, stays);
    }
}

// A second request during the yellow phase is ignored: the phase ends in
// the colour chosen when it began, and nothing flips it back later.
TEST_F(LightTest, RequestDuringYellowIsIgnored) {
    SemaforController* light = Light(SemaforEnum::verde);
    light->SetSemaforState();
    Frames(24);
    light->SetSemaforState();
    Frames(30);
    EXPECT_EQ(light->semafor, SemaforEnum::rosu);
    Frames(120);
    EXPECT_EQ(light->semafor, SemaforEnum::rosu);
}

// With a game manager the yellow phase waits on the manager: a light
// switched off meanwhile still ends its phase, and one destroyed is left alone.
TEST_F(LightTest, YellowPhaseWaitsOnTheGameManager) {
    StartGame();
    SemaforController* hidden = Light(SemaforEnum::verde, "Hidden");
    SemaforController* gone = Light(SemaforEnum::rosu, "Gone");
    hidden->SetSemaforState();
    gone->SetSemaforState();
    hidden->gameObject().SetActive(false);
    engine->Destroy(&gone->gameObject());
    Frames(60);
    EXPECT_EQ(hidden->semafor, SemaforEnum::rosu);
}

// The cycle timer flips every light at frame 2500 with the initial values,
// whatever the frame time; a light in its yellow phase keeps its colour.
TEST_F(LightTest, CycleFlipsAllLightsEvery2500FramesWhateverTheFrameTime) {
    for (float seconds : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(seconds);
        StartEngine();
        SemaforController* green = Light(SemaforEnum::verde, "Green");
        SemaforController* red = Light(SemaforEnum::rosu, "Red");
        SemaforController* yellow = Light(SemaforEnum::galben, "Yellow");
        engine->CreateGameObject("Cycle")->AddComponent<IntersectieSemafoareController>();

        EXPECT_EQ(FramesWhile(green, SemaforEnum::verde, 3000, seconds), 2500);
        EXPECT_EQ(red->semafor, SemaforEnum::galben);
        EXPECT_EQ(yellow->semafor, SemaforEnum::galben);
        const int yellowFrames = FramesWhile(green, SemaforEnum::galben, 200, seconds);
        EXPECT_NEAR(yellowFrames * seconds, SemaforController::kYellowSeconds, seconds * 1.01f);
        EXPECT_EQ(green->semafor, SemaforEnum::rosu);
        EXPECT_EQ(red->semafor, SemaforEnum::verde);
        EXPECT_EQ(yellow->semafor, SemaforEnum::galben) << "never asked while green or red";
        EXPECT_EQ(FramesWhile(green, SemaforEnum::rosu, 3000, seconds) + yellowFrames, 2500);
    }
}

} // namespace
} // namespace roamer::testing

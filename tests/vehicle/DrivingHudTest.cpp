/*
 * Checks the on-screen driving controls by building a HUD by hand in an engine scene and reading
 * back what it changed. The fixture writes the vehicle settings, builds the canvas inactive with
 * its controls wired in, then switches it on and runs one frame, so the HUD meets finished data
 * when it wakes. Tests then call the HUD's methods and look at active flags, the minimap camera's
 * size, the audio volume and the manager's pause state. Settings, volume and manager are shared
 * with the code under test, so a test that needs a setting has to write it before the HUD wakes.
 */
#include "core/CoreFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Camera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/buttonCasiCanvasController.h"

namespace roamer::testing {
namespace {

// Stands in for the parking quests' manager, which sits above this layer and
// is reached by its design name.
class QuestManagaer : public Component {
    ROAMER_COMPONENT(QuestManagaer)

public:
    // Counts calls rather than keeping a flag, so a test can tell one finish from two.
    int finished = 0;
    void Reflect(Reflector& r) override {
        // The HUD reaches this by operation name and not by a C++ call, so the string is the
        // contract between the two.
        r.Op("FinishQuestOnTime", ArgKind::None, [this](const OpArg&) { ++finished; });
    }
};

class DrivingHudTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Registered before the game starts, though the component itself is added only by the test
        // that needs it.
        ComponentRegistry::Add<QuestManagaer>();
        StartGame();
    }

    // The name matters beyond labelling: Shown() builds its result from it.
    GameObject* Control(const char* name, bool active) {
        GameObject* object = engine->CreateGameObject(name);
        object->SetActive(active);
        return object;
    }

    // The HUD as its layout leaves it: every control hidden but the ones
    // given as shown, so a test sees what the HUD itself turns on.
    buttonCasiCanvasController& Hud(bool automaticGear, bool accelerationButton) {
        // Both settings are written on each call, so a case in a table does not inherit a value
        // from the one before.
        VehicleSettings& settings = VehicleSettings::Get();
        settings.useAutomaticGear = automaticGear;
        settings.useAccelerationButton = accelerationButton;
        GameObject* object = engine->CreateGameObject("CasyCanvas");
        object->SetActive(false);
        object->tag = "CasyCanvas";
        // Points at the newest HUD. A test that calls this several times leaves the earlier
        // canvases in the scene, and Shown() looks only at the last one.
        hud = object->AddComponent<buttonCasiCanvasController>();
        hud->gearUp = Control("gearUp", false);
        hud->gearDown = Control("gearDown", false);
        hud->gearUp2 = Control("gearUp2", false);
        hud->gearDown2 = Control("gearDown2", false);
        hud->automaticGearbox = Control("automaticGearbox", false);
        // Both throttle controls start shown, so finding just one of them afterwards proves that
        // the HUD hid the other.
        hud->buttonAcceleration = Control("buttonAcceleration", true);
        hud->sliderAcceleration = Control("sliderAcceleration", true);
        hud->finishParkButton = Control("finishParkButton", true);
        hud->newCanvas = Control("newCanvas", false);
        minimap = engine->CreateGameObject("Minimap")->AddComponent<Camera>();
        minimap->orthographic = true;
        hud->MinimapCam = minimap;
        object->SetActive(true);
        // One frame lets the HUD do its start-up work before a test reads from it.
        Frames(1);
        return *hud;
    }

    // Joins the names of the active controls with single spaces, in the order of the list below,
    // so expected strings have to follow that order. With none active the result is empty. It
    // reads each control's own flag, not its parents'.
    std::string Shown() const {
        std::string shown;
        for (const Ref<GameObject>* control :
             {&hud->gearUp, &hud->gearDown, &hud->gearUp2, &hud->gearDown2, &hud->automaticGearbox,
              &hud->buttonAcceleration, &hud->sliderAcceleration})
            if ((*control)->activeSelf())
                shown += (shown.empty() ? "" : " ") + (*control)->name;
        return shown;
    }

    // Both stay null until Hud() has run.
    buttonCasiCanvasController* hud = nullptr;
    Camera* minimap = nullptr;
};

TEST_F(DrivingHudTest, ShowsTheGearAndThrottleControlsThatFitTheSettings) {
    const struct {
        bool automatic;
        bool button;
        const char* shown;
    } cases[] = {
        {true, true, "automaticGearbox buttonAcceleration"},
        {true, false, "automaticGearbox sliderAcceleration"},
        {false, true, "gearUp gearDown gearUp2 gearDown2 buttonAcceleration"},
        {false, false, "gearUp gearDown gearUp2 gearDown2 sliderAcceleration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Hud(c.automatic, c.button);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// The HUD shows the manual gear controls for a manual gearbox but does not hide them for an
// automatic one, so a layout that leaves them on keeps them on.
TEST_F(DrivingHudTest, TheManualGearControlsAreLeftAsLaidOutWithTheAutomaticGearbox) {
    VehicleSettings::Get().useAutomaticGear = true;
    GameObject* object = engine->CreateGameObject("CasyCanvas");
    object->SetActive(false);
    auto* controller = object->AddComponent<buttonCasiCanvasController>();
    controller->gearUp = Control("gearUp", true);
    object->SetActive(true);
    Frames(1); // every other control is missing and skipped
    EXPECT_TRUE(controller->gearUp->activeSelf());
}

TEST_F(DrivingHudTest, TheMinimapStartsAt68AndCyclesThroughItsFiveSteps) {
    Hud(true, true);
    EXPECT_EQ(minimap->orthographicSize, 68.0f);
    // The sixth value repeats the first, which proves that the cycle wraps: 68, 100, 140, 180, 40,
    // 68, 100. These whole numbers are exact as floats, so plain equality is enough.
    const float steps[] = {100, 140, 180, 40, 68, 100};
    for (const float expected : steps) {
        hud->ChangeMinimapZoom();
        EXPECT_EQ(minimap->orthographicSize, expected);
    }
    EXPECT_EQ(engine->log.CountOf("Click"), 7) << "once at start and once a press";
}

TEST_F(DrivingHudTest, AZoomOffTheCycleStaysWhereItIs) {
    // 55 is none of the five steps, so the input comes back unchanged.
    EXPECT_EQ(NextMinimapZoom(static_cast<MinimapZoomEnum>(55)), static_cast<MinimapZoomEnum>(55));
    Hud(true, true);
    hud->MinimapCam.Reset();
    hud->ChangeMinimapZoom(); // without its camera the step is still taken
    // The first press from the start is the one that takes the size from 68 to 100. The HUD keeps
    // the step itself, so it advances even with no camera to apply it to.
    EXPECT_EQ(hud->MinimapZoom(), MinimapZoomEnum::three);
}

TEST_F(DrivingHudTest, PauseMutesAndHoldsGameTimeUntilResumed) {
    Hud(true, true);
    bool fired = false;
    Manager().WaitFunc(0.5f, [&] { fired = true; });
    hud->SetGamePause(true);
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    EXPECT_TRUE(Manager().gameIsPaused);
    // At 60 frames a second this is 2 seconds, four times the wait, so a clock still running would
    // have fired the callback.
    Frames(120);
    EXPECT_FALSE(fired) << "timed callbacks wait while paused";

    hud->SetGamePause(false);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_FALSE(Manager().gameIsPaused);
    // The full half second is still to run, which takes 30 frames; 40 leaves some margin.
    Frames(40);
    EXPECT_TRUE(fired);
}

TEST_F(DrivingHudTest, FinishParkingEndsTheQuestOnTimeAndHidesTheButton) {
    Hud(true, true);
    hud->FinishParking(); // no quest manager in the scene: only the button goes
    EXPECT_FALSE(hud->finishParkButton->activeSelf());

    auto* quests = engine->CreateGameObject("QuestManager")->AddComponent<QuestManagaer>();
    // The first call hid the button, so it is shown again to make the last check mean something.
    hud->finishParkButton->SetActive(true);
    hud->FinishParking();
    EXPECT_EQ(quests->finished, 1);
    EXPECT_FALSE(hud->finishParkButton->activeSelf());
}

TEST_F(DrivingHudTest, SwitchCanvasHidesThisHudAndShowsTheOther) {
    Hud(true, true);
    hud->SwitchCanvas();
    EXPECT_FALSE(hud->gameObject().activeSelf());
    EXPECT_TRUE(hud->newCanvas->activeSelf());
}

} // namespace
} // namespace roamer::testing

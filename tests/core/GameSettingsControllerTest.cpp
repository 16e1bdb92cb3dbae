/*
 * Checks that choices made on the settings screen reach the running game and the manager's record,
 * and reach the disk when they should. The fixture builds a screen by hand, then starts the game
 * so that the stored settings fill it, and the tests drive the controls as a player would. Results
 * are read from places that can disagree: the effects in force in the engine and VehicleSettings,
 * the record from GetGameSettings, and the files on disk. The camera test at the end needs no
 * screen and uses the plain CoreTest fixture.
 */
#include "core/GameSettingsController.h"
#include "CoreFixture.h"
#include "core/CameraQualityController.h"
#include "platform/engine/Camera.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer::testing {
namespace {

// The main menu's settings screen built in code as scene 0 sets it up: six
// drop-downs wired to their change rules, the plate input wired to the plate
// rule, the plate label. It is created before the manager starts, as in the
// scene, so the manager's start applies the stored settings to it.
class SettingsScreenTest : public CoreTest {
protected:
    GameSettingsController& BuildScreen() {
        GameObject* object = engine->CreateGameObject("Settings");
        object->tag = "MainMenuController";
        auto* screen = object->AddComponent<GameSettingsController>();
        // Each drop-down gets its own child object and one action that names its rule on the
        // screen's component, so Select in a test goes through the same event as a choice in the
        // menu.
        const auto dropdown = [&](const char* name, std::vector<std::string> options, const char* rule) {
            Dropdown* d = Child(*object, name)->AddComponent<Dropdown>();
            d->options = std::move(options);
            d->onValueChanged.actions.push_back(Action(*object, rule, UiActionMode::Void));
            return d;
        };
        // The list starts empty because its texts depend on the native screen size; the controller
        // fills in the four entries when the settings are applied.
        screen->dropdownResolution = dropdown("Resolution", {}, "ResolutionChanged");
        screen->dropdownGraphics = dropdown(
            "Graphics", {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}, "GraphicsChanged");
        screen->dropdownDrivingMode = dropdown(
            "DrivingMode", {"Touch buttons", "Tilt", "Steering wheel", "Joystick"}, "DrivingModeChanged");
        screen->dropdownGearbox = dropdown("Gearbox", {"Automatic", "Manual"}, "GearboxChanged");
        screen->dropdownAcceleration =
            dropdown("Acceleration", {"Button on", "Button off"}, "AccelerationChanged");
        screen->dropdownDrivingStyle =
            dropdown("DrivingStyle", {"Semi-arcade", "Simulation", "Drift"}, "DrivingStyleChanged");
        screen->nrInmatriculare = Child(*object, "PlateLabel")->AddComponent<Text>();
        plateInput = Child(*object, "Input")->AddComponent<InputField>();
        // Dynamic mode hands the typed text to the method, whereas the drop-down actions are Void
        // and carry no value, so those rules have to work from the drop-down itself.
        plateInput->onEndEdit.actions.push_back(
            Action(*object, "SaveNumarInmatriculare", UiActionMode::Dynamic));
        return *screen;
    }

    // A start of the game with the screen in the main menu.
    GameSettingsController& StartWithScreen() {
        // The screen has to exist before StartGame. Swapping the two lines would test the path of
        // a screen that arrives late, which MainMenuEnteredAgainShowsTheSettingsInForce covers.
        GameSettingsController& screen = BuildScreen();
        StartGame();
        return screen;
    }

    // Stands for quitting and launching again: the engine, manager and screen are new, while files
    // already written stay and are read back. Pointers and references to the earlier screen must
    // not be used after this call.
    GameSettingsController& Restart() {
        StartEngine();
        return StartWithScreen();
    }

    // What the screen reads back as in force now.
    static AppliedSettings Applied(GameSettingsController& screen) {
        // The values come through reflection under the name "applied", so a test sees what the
        // controller itself reports; renaming that entry breaks the tests that use this helper.
        Reflector r;
        screen.Reflect(r);
        return r.Find("applied").As<AppliedSettings>();
    }

    // Set by BuildScreen and replaced each time it runs, so it refers to the input of the newest
    // screen.
    InputField* plateInput = nullptr;

private:
    GameObject* Child(GameObject& parent, const char* name) {
        GameObject* child = engine->CreateGameObject(name);
        child->transform().SetParent(&parent.transform(), false);
        return child;
    }

    // The rule is found by the component and method names, given as text. A renamed method still
    // compiles here, and the mistake shows up when the test runs.
    static UiAction Action(GameObject& target, const char* method, UiActionMode mode) {
        UiAction action;
        action.target = &target;
        action.component = "GameSettingsController";
        action.method = method;
        action.mode = mode;
        return action;
    }
};

// The four entries are 100, 90, 80 and 70 percent of the native size. For 1366x768 the second is
// 1229.4x691.2 in the text and 1229x691 once set. The texts are compared exactly, including the
// missing space in "MED(".
TEST_F(SettingsScreenTest, ResolutionTextsAndTheSizesTheySet) {
    struct Case {
        int width;
        int height;
        std::vector<std::string> texts;
        std::vector<std::pair<int, int>> sizes;
    };
    const std::vector<Case> cases = {
        {1920,
         1080,
         {"HI (1920x1080)", "MED(1728x972)", "LO (1536x864)", "VLO (1344x756)"},
         {{1920, 1080}, {1728, 972}, {1536, 864}, {1344, 756}}},
        {2340,
         1080,
         {"HI (2340x1080)", "MED(2106x972)", "LO (1872x864)", "VLO (1638x756)"},
         {{2340, 1080}, {2106, 972}, {1872, 864}, {1638, 756}}},
        // Fractions show in the texts; the sizes set are cut toward zero.
        {1366,
         768,
         {"HI (1366x768)", "MED(1229.4x691.2)", "LO (1092.8x614.4)", "VLO (956.2x537.6)"},
         {{1366, 768}, {1229, 691}, {1092, 614}, {956, 537}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A fresh engine per case, with the native size set before the screen starts, because the
        // texts are worked out from that size during the start.
        StartEngine();
        engine->application.nativeResolution = {c.width, c.height, 60};
        GameSettingsController& screen = StartWithScreen();
        Dropdown& dropdown = *screen.dropdownResolution;
        EXPECT_EQ(dropdown.options, c.texts);
        for (int index = 0; index < 4; ++index) {
            dropdown.Select(index);
            const auto& now = engine->application.currentResolution;
            EXPECT_EQ(std::make_pair(now.width, now.height), c.sizes[static_cast<std::size_t>(index)]);
            EXPECT_TRUE(engine->application.fullScreen);
        }
        // Applying the settings again rebuilds the same four texts.
        Manager().LoadGameSettings();
        // Comparing the whole list also catches a rebuild that appends to the old entries, which
        // would leave eight.
        EXPECT_EQ(dropdown.options, c.texts);
    }
}

// The reserved sizes take the native size only once they are non-zero.
TEST_F(SettingsScreenTest, ResolutionChangeOverwritesOnlyNonZeroReservedSizes) {
    engine->application.nativeResolution = {1920, 1080, 60};
    GameSettingsController& screen = StartWithScreen();
    // Any non-zero value would do. The width goes from 5 to the native 1920, while the height,
    // left at 0, stays 0 through the same change.
    Manager().GetGameSettings()->standardWidth = 5;
    screen.dropdownResolution->Select(1);
    EXPECT_EQ(Manager().GetGameSettings()->standardWidth, 1920);
    EXPECT_EQ(Manager().GetGameSettings()->standardHeight, 0);
}

TEST_F(SettingsScreenTest, FirstStartAppliesTheDefaults) {
    // Start the package and the engine away from the defaults, so that only
    // the applied settings can bring them back.
    VehicleSettings& vehicle = VehicleSettings::Get();
    vehicle.mobileController = MobileController::Joystick;
    vehicle.useAutomaticGear = false;
    vehicle.useAccelerationButton = false;
    vehicle.handlingPreset = HandlingPreset::Drift;
    engine->application.qualityLevel = 0;
    GameSettingsController& screen = StartWithScreen();

    const Dropdown& resolution = *screen.dropdownResolution;
    EXPECT_EQ(resolution.value, 3);
    // Index 3 is the 70 percent entry: 1280 * 0.7 = 896 and 720 * 0.7 = 504.
    EXPECT_EQ(resolution.options.at(3), "VLO (896x504)"); // the headless native size is 1280x720
    const AppliedSettings applied = Applied(screen);
    EXPECT_EQ(applied.screenWidth, 896);
    EXPECT_EQ(applied.screenHeight, 504);
    EXPECT_EQ(applied.qualityLevel, 3);
    EXPECT_EQ(applied.mobileController, MobileController::SteeringWheel);
    EXPECT_TRUE(applied.useAutomaticGear);
    EXPECT_TRUE(applied.useAccelerationButton);
    EXPECT_EQ(applied.handlingPreset, HandlingPreset::Simulation);
    const std::vector<int> shown{screen.dropdownGraphics->value, screen.dropdownDrivingMode->value,
                                 screen.dropdownGearbox->value, screen.dropdownAcceleration->value,
                                 screen.dropdownDrivingStyle->value};
    // In the order listed above: High graphics, steering wheel, automatic gearbox, acceleration
    // button on, simulation style. These indexes must agree with the applied values checked before
    // them, so that the menu shows what is really in force.
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 0, 0, 1}));
    EXPECT_EQ(LogCount("HIT loade"), 1);
}

// Each drop-down's rule applies its index and stores it in the manager's
// record; an index the rule does not handle is stored but applies nothing.
// No rule writes the settings file.
TEST_F(SettingsScreenTest, ChangeRulesApplyHandledIndexesAndStoreEveryIndexWithoutSaving) {
    GameSettingsController& screen = StartWithScreen();
    const std::optional<std::string> savedBefore = ReadWholeFile(SettingsFile());
    // Starting the game has already produced a settings file. Without this check, the comparison
    // at the end could pass by finding no file both times.
    ASSERT_TRUE(savedBefore);
    struct Case {
        const char* name;
        // Pointers to members let one loop pick the drop-down on the screen and the matching field
        // in the record for each row.
        Ref<Dropdown> GameSettingsController::*dropdown;
        int index;
        std::int32_t GameSettings::*stored;
        std::function<void(AppliedSettings&)> applies; // empty: nothing changes
    };
    using S = GameSettingsController;
    using G = GameSettings;
    // The rows share one screen and run in order, so each starts from what the previous ones left.
    // "manual" turns automatic gears off, "gearbox 2" must leave them off, and only then does
    // "automatic" have something to turn back on. Moving a row can turn its check into one that
    // passes without any change.
    const std::vector<Case> cases = {
        {"resolution native", &S::dropdownResolution, 0, &G::resolutionIndex,
         [](AppliedSettings& a) { a.screenWidth = 1280, a.screenHeight = 720; }},
        {"resolution 4", &S::dropdownResolution, 4, &G::resolutionIndex, {}},
        {"resolution -1", &S::dropdownResolution, -1, &G::resolutionIndex, {}},
        {"quality 1", &S::dropdownGraphics, 1, &G::qualityIndex,
         [](AppliedSettings& a) { a.qualityLevel = 1; }},
        {"quality 5", &S::dropdownGraphics, 5, &G::qualityIndex,
         [](AppliedSettings& a) { a.qualityLevel = 5; }},
        {"quality 6", &S::dropdownGraphics, 6, &G::qualityIndex, {}},
        {"touch buttons", &S::dropdownDrivingMode, 0, &G::drivingModeIndex,
         [](AppliedSettings& a) { a.mobileController = MobileController::TouchScreen; }},
        {"tilt", &S::dropdownDrivingMode, 1, &G::drivingModeIndex,
         [](AppliedSettings& a) { a.mobileController = MobileController::Gyro; }},
        {"joystick", &S::dropdownDrivingMode, 3, &G::drivingModeIndex,
         [](AppliedSettings& a) { a.mobileController = MobileController::Joystick; }},
        {"driving mode 4", &S::dropdownDrivingMode, 4, &G::drivingModeIndex, {}},
        {"manual", &S::dropdownGearbox, 1, &G::gearboxIndex,
         [](AppliedSettings& a) { a.useAutomaticGear = false; }},
        {"gearbox 2", &S::dropdownGearbox, 2, &G::gearboxIndex, {}},
        {"automatic", &S::dropdownGearbox, 0, &G::gearboxIndex,
         [](AppliedSettings& a) { a.useAutomaticGear = true; }},
        {"button off", &S::dropdownAcceleration, 1, &G::accelerationIndex,
         [](AppliedSettings& a) { a.useAccelerationButton = false; }},
        {"acceleration -3", &S::dropdownAcceleration, -3, &G::accelerationIndex, {}},
        {"semi-arcade", &S::dropdownDrivingStyle, 0, &G::drivingStyleIndex,
         [](AppliedSettings& a) { a.handlingPreset = HandlingPreset::SemiArcade; }},
        {"drift", &S::dropdownDrivingStyle, 2, &G::drivingStyleIndex,
         [](AppliedSettings& a) { a.handlingPreset = HandlingPreset::Drift; }},
        {"driving style 3", &S::dropdownDrivingStyle, 3, &G::drivingStyleIndex, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before Select and then altered by the row's own effect, so comparing the whole
        // structure also shows that a rule touches no other setting.
        AppliedSettings expected = Applied(screen);
        if (c.applies)
            c.applies(expected);
        (screen.*c.dropdown)->Select(c.index);
        EXPECT_EQ(Applied(screen), expected);
        // Holds for unhandled indexes too: after "acceleration -3" the record contains -3 although
        // the button setting stays as it was. Code that reads the record cannot assume an index
        // within the list.
        EXPECT_EQ((*Manager().GetGameSettings()).*c.stored, c.index);
    }
    EXPECT_EQ(ReadWholeFile(SettingsFile()), savedBefore);
}

// Unsaved changes last for the run only; saved ones are applied at the next
// start.
TEST_F(SettingsScreenTest, ManualGearsLastForTheRunUnlessSaved) {
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "not saved");
        // Both passes begin with the gearbox on automatic: the first from the defaults, the second
        // from what the end of the first pass saved.
        GameSettingsController& screen = Restart();
        screen.dropdownGearbox->Select(1);
        EXPECT_FALSE(VehicleSettings::Get().useAutomaticGear);
        if (save)
            screen.SaveChanges();

        // This second start is the real check. It drops everything held in memory, so a manual
        // gearbox can come back only from the settings file.
        GameSettingsController& next = Restart();
        EXPECT_EQ(next.dropdownGearbox->value, save ? 1 : 0);
        EXPECT_EQ(Manager().GetGameSettings()->gearboxIndex, save ? 1 : 0);
        EXPECT_EQ(VehicleSettings::Get().useAutomaticGear, !save);
        // The file outlives Restart, so the gearbox is put back to automatic and saved; otherwise
        // the choice saved in this pass would carry over into whatever starts next from the same
        // file.
        next.dropdownGearbox->Select(0);
        next.SaveChanges();
    }
}

TEST_F(SettingsScreenTest, PlateShowsTheProfilesTextAndATypedPlateIsSavedAtOnce) {
    PlayerData returning;
    returning.NumarInmatriculare = "B 99 XYZ";
    // Written before the start, because the manager reads the profile then and the label takes its
    // text from it.
    WriteFile(ProfileFile(), GameSaverController::EncodePlayer(returning));
    GameSettingsController& screen = StartWithScreen();
    EXPECT_EQ(screen.nrInmatriculare->text, "B 99 XYZ");

    for (const std::string typed : {"CJ 07 ABC", ""}) {
        SCOPED_TRACE(typed);
        // One finished edit has to update the label, the profile in memory and the profile on
        // disk. No SaveChanges call follows, unlike for the drop-down choices.
        plateInput->SetTextAndEndEdit(typed);
        EXPECT_EQ(screen.nrInmatriculare->text, typed);
        EXPECT_EQ(Manager().GetPlayerData()->NumarInmatriculare, typed);
        ASSERT_TRUE(SavedProfile());
        EXPECT_EQ(SavedProfile()->NumarInmatriculare, typed);
    }
}

// The manager applies the settings to the screen at its own start only; a
// main menu entered again later brings a blank screen that fills itself in.
TEST_F(SettingsScreenTest, MainMenuEnteredAgainShowsTheSettingsInForce) {
    // Drift is chosen but not saved, so finding it again further down shows that the new screen
    // reads the manager's record and not the file.
    StartWithScreen().dropdownDrivingStyle->Select(2);
    Manager().LoadScene(0);
    // Loading takes several frames, and the loading canvas goes away when it is done. The limit of
    // 100 turns a load that never ends into a failed test instead of a hang.
    for (int i = 0; i < 100 && Manager().loadingMenuCanvas.Get() != nullptr; ++i)
        Frames(1);
    ASSERT_EQ(engine->scenes.GetActiveScene().buildIndex, 0);
    GameSettingsController& again = BuildScreen();
    // The manager started long ago and will not fill this screen, so the screen needs a frame to
    // run its own start.
    Frames(1);
    EXPECT_EQ(again.dropdownResolution->options.size(), 4u);
    EXPECT_EQ(again.dropdownResolution->value, 3);
    EXPECT_EQ(again.dropdownDrivingStyle->value, 2);
    EXPECT_EQ(VehicleSettings::Get().handlingPreset, HandlingPreset::Drift);
}

// Levels 0, 1 and 2 set the far plane to 180, 80 and 45. For 3 and 5 the camera keeps the 1000 it
// was given, so that starting value must differ from the three short distances.
TEST_F(CoreTest, CameraQualityControllerShortensTheViewForLowQualityLevels) {
    const std::vector<std::pair<int, float>> cases = {
        {0, 180.0f}, {1, 80.0f}, {2, 45.0f}, {3, 1000.0f}, {5, 1000.0f}};
    for (const auto& [level, farClip] : cases) {
        SCOPED_TRACE(level);
        // Set before the controller's first frame, which is when it has to see the level.
        engine->application.qualityLevel = level;
        GameObject* object = engine->CreateGameObject("Camera");
        auto* camera = object->AddComponent<Camera>();
        camera->farClipPlane = 1000.0f;
        object->AddComponent<CameraQualityController>();
        Frames(1);
        EXPECT_EQ(camera->farClipPlane, farClip);
    }
}

} // namespace
} // namespace roamer::testing

/*
 * Checks the timed test drive: the countdown label, the return to the scene it began from, and the
 * copy of the chosen car that the player drives. MakeController sets up the controller, which then
 * does its work as frames run. Each frame takes a fixed 0.025 off timeLeft whatever its length, so
 * 60 lasts 2400 frames. The return scene and SelectedCar are set on the manager before the first
 * of those frames.
 */
#include "world/TestDriveController.h"
#include "WorldFixture.h"

namespace roamer::testing {
namespace {

class TestDriveControllerTest : public WorldTest {
protected:
    // The test-drive scene's controller with its spawn point and timer label.
    TestDriveController& MakeController() {
        spawn = Object("SpawnPoint");
        spawn->transform().localPosition = {3, 0, -560};
        // A quarter turn, so a car that merely kept an unturned rotation would fail the comparison
        // with the spawn point.
        spawn->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
        label = Label("Timer");
        GameObject* object = Object("TestDrive", false);
        auto* controller = object->AddComponent<TestDriveController>();
        controller->spawnObj = spawn;
        controller->timer = label;
        object->SetActive(true);
        drive = controller;
        return *controller;
    }

    // A car as the garage leaves it: the chosen display copy, kept across scenes.
    VehicleController* GarageCar() {
        GameObject* car = Object("DisplayCar");
        engine->DontDestroyOnLoad(*car);
        return car->AddComponent<VehicleController>();
    }

    GameObject* spawn = nullptr;
    Text* label = nullptr;
    // A Ref turns false once the controller is destroyed, so a test can ask whether it is gone; a
    // plain pointer would dangle.
    Ref<TestDriveController> drive;
};

TEST_F(TestDriveControllerTest, TimerTextShowsTheFirstTwoCharactersOfTheShortestForm) {
    // The cut goes by characters, not by value: 9.5 gives "9.", -12.5 gives "-1", and 5 has just
    // one character to show.
    const std::vector<std::pair<float, std::string>> cases = {
        {59.975f, "59"}, {60.0f, "60"}, {9.5f, "9."},     {10.0f, "10"},  {5.0f, "5"},
        {0.025f, "0."},  {0.0f, "0"},   {-0.0014f, "-0"}, {-12.5f, "-1"},
    };
    MakeController();
    for (const auto& [time, shown] : cases) {
        SCOPED_TRACE(time);
        TestDriveController::ShowTimer(*label, time);
        EXPECT_EQ(label->text, "Testdrive time left: " + shown + "'s");
    }
}

TEST_F(TestDriveControllerTest, EndsAfter2400FramesOnceAndGoesBackWhereItStarted) {
    StartGame();
    Manager().indexToGoBackFromTestDrive = 5;
    MakeController();
    Frames(1);
    EXPECT_EQ(label->text, "Testdrive time left: 59's");
    // With the frame above this makes 2399, which leaves about 0.025 on the clock.
    Frames(2398);
    ASSERT_TRUE(drive);
    EXPECT_GT(drive->timeLeft, 0.0f);
    EXPECT_EQ(Manager().createdSystemObjects.size(), 0u) << "no scene change before the time is up";

    Frames(1); // frame 2400
    // Exact steps would end on 0; rounding in 2400 float subtractions ends just below it, so the
    // text begins with "-0".
    EXPECT_EQ(label->text, "Testdrive time left: -0's");
    EXPECT_FALSE(drive) << "the controller's object is gone, so it cannot finish twice";
    EXPECT_EQ(Manager().currentLevelIndex, 5);
    EXPECT_EQ(Manager().createdSystemObjects.size(), 1u) << "one loading bar: one scene change";
    ASSERT_TRUE(UntilScene(5));
}

TEST_F(TestDriveControllerTest, TheTimeFallsPerFrameWhateverTheFrameLength) {
    StartGame();
    TestDriveController& controller = MakeController();
    // Real time would take off 50/30 + 50/144, about 2.01 seconds. The fixed step takes 100 *
    // 0.025 = 2.5 and leaves 57.5.
    for (int i = 0; i < 100; ++i)
        engine->Frame(i % 2 == 0 ? 1.0f / 30.0f : 1.0f / 144.0f);
    EXPECT_NEAR(controller.timeLeft, 57.5f, 1e-3f); // float steps drift a little
}

TEST_F(TestDriveControllerTest, DrivesACopyOfTheChosenCarFromTheSpawnPointAndHidesTheChosenOne) {
    StartGame();
    VehicleController* chosen = GarageCar();
    Manager().SelectedCar = chosen;
    MakeController();
    Frames(1);

    EXPECT_FALSE(chosen->gameObject().activeSelf());
    VehicleController* driven = Vehicles::ActivePlayerVehicle();
    ASSERT_NE(driven, nullptr);
    EXPECT_NE(driven, chosen);
    EXPECT_TRUE(driven->gameObject().activeSelf());
    EXPECT_EQ(driven->gameObject().tag, "Player");
    EXPECT_TRUE(driven->canControl);
    EXPECT_TRUE(driven->engineRunning);
    EXPECT_EQ(driven->transform().position(), glm::vec3(3, 0, -560));
    // Unit quaternions whose dot product is 1 describe the same rotation; the tolerance absorbs
    // rounding.
    EXPECT_NEAR(glm::dot(driven->transform().rotation(), spawn->transform().rotation()), 1.0f, 1e-5f);
    EXPECT_EQ(Manager().SelectedCar.Get(), chosen) << "the garage's choice stays the choice";
}

TEST_F(TestDriveControllerTest, WithoutAChosenCarItSaysSoOnceAndStillBringsThePlayerBack) {
    StartGame();
    Manager().indexToGoBackFromTestDrive = 1;
    MakeController();
    // The countdown has to run its full length without a car, and the error is logged once, not
    // once per frame.
    Frames(2400);
    EXPECT_EQ(ErrorCount("no SelectedCar"), 1);
    EXPECT_EQ(Vehicles::ActivePlayerVehicle(), nullptr);
    ASSERT_TRUE(UntilScene(1));
}

} // namespace
} // namespace roamer::testing

/*
 * Drives real cars through spawning, the active player car, trigger volumes and the package
 * settings, checking the state each call leaves behind. Most tests share the driving fixture's
 * engine: they spawn a car, act on it, then run frames or seconds so that physics and events catch
 * up before the result is read. Error counts are compared along the way, so a call that works but
 * complains still fails. The last test builds engines of its own, because it needs a settings file
 * it has written itself.
 */
#include <fstream>
#include <utility>
#include <vector>

#include "DrivingFixture.h"
#include "platform/physics/Physics.h"

namespace roamer::testing {
namespace {

TEST_F(DrivingTest, SpawningAsPlayerVehicleMakesTheActiveTaggedCopy) {
    const VehicleController& original = Template();
    const glm::quat facing = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The first flag makes the copy the player's car; the other two decide whether it can be
    // controlled and whether its engine runs. The second spawn below turns all three round, so
    // neither outcome can pass as a mere default.
    VehicleController* car = Vehicles::Spawn(original, {10, 0, 5}, facing, true, false, false);
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car, &original);
    EXPECT_EQ(Vehicles::ActivePlayerVehicle(), car);
    EXPECT_EQ(car->gameObject().tag, "Player");
    EXPECT_EQ(original.gameObject().tag, "Untagged");
    EXPECT_FALSE(car->canControl);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->transform().position(), glm::vec3(10, 0, 5));
    EXPECT_NEAR(Heading(*car), 90.0f, 1e-3f);
    // Its wheels are its own, not the template's.
    ASSERT_EQ(car->wheels.size(), 4u);
    EXPECT_TRUE(car->wheels[0].collider->transform().IsChildOf(car->transform()));
    EXPECT_TRUE(car->wheels[0].model->transform().IsChildOf(car->transform()));

    VehicleController* other = Vehicles::Spawn(original, {30, 0, 0}, {1, 0, 0, 0}, false, true, true);
    EXPECT_EQ(Vehicles::ActivePlayerVehicle(), car) << "a car that is not the player's leaves it";
    EXPECT_EQ(other->gameObject().tag, "Untagged");
    EXPECT_TRUE(other->canControl);
    EXPECT_TRUE(other->engineRunning);
    // Errors are counted after a second of running, so those logged while the cars update are
    // caught as well as those from spawning.
    Seconds(1.0f);
    EXPECT_EQ(ErrorCount(), 0) << "the test car and the package settings load cleanly";
}

TEST_F(DrivingTest, ActivePlayerVehicleEmptiesOnceItsCarIsDestroyed) {
    VehicleController* car = Spawn();
    ASSERT_EQ(Vehicles::ActivePlayerVehicle(), car);
    engine->Destroy(&car->gameObject());
    Frames(1);
    EXPECT_EQ(Vehicles::ActivePlayerVehicle(), nullptr);
}

// A hidden car (the garage's choice) spawns a car that drives, at rest where
// it is put, whatever the original was doing.
TEST_F(DrivingTest, SpawningFromAHiddenMovingCarGivesAnActiveCarAtRest) {
    VehicleController* first = Spawn();
    Press(*first, 1.0f);
    Seconds(2.0f);
    first->gameObject().SetActive(false);
    VehicleController* car = Vehicles::Spawn(*first, {0, 0, 50}, {1, 0, 0, 0}, true, true, true);
    EXPECT_TRUE(car->gameObject().activeInHierarchy());
    // Read before any frame runs, so this is the velocity the copy starts with. The second that
    // follows gives a full throttle carried over from the first car time to show as speed.
    EXPECT_EQ(car->Body()->velocity, glm::vec3(0.0f));
    Seconds(1.0f);
    EXPECT_LT(car->speed, 1.0f);
}

TEST_F(DrivingTest, VehicleCheckReportsAMissingCar) {
    EXPECT_FALSE(Vehicles::CheckVehicle(nullptr));
    EXPECT_TRUE(HasError({"Vehicle is missing"}));
    // Taken after the expected error, so the comparisons below catch only new ones.
    const int errors = ErrorCount();
    VehicleController* car = Spawn();
    EXPECT_TRUE(Vehicles::CheckVehicle(car));
    EXPECT_EQ(ErrorCount(), errors);
    Vehicles::WakeUp(nullptr); // nothing to wake, nothing said
    EXPECT_EQ(ErrorCount(), errors);
}

// Counts entries and exits rather than flagging them, so a repeated event fails the test too.
class VolumeEvents : public Component {
    ROAMER_COMPONENT(VolumeEvents)

public:
    int enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// What the scenario runner's enter and leave do: into a volume so that the
// next step reports the entry, and out of every volume touched (and clear of
// a neighbour) so that the next step reports the exit.
TEST_F(DrivingTest, CarEntersAVolumeAndLeavesItClearOfOthers) {
    auto volume = [&](const char* name, glm::vec3 at, glm::vec3 size) {
        GameObject* o = engine->CreateGameObject(name);
        // Kept inactive until the position, size, trigger flag and counter are all set, so the
        // volume never takes part in physics half built.
        o->SetActive(false);
        o->transform().localPosition = at;
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        auto* events = o->AddComponent<VolumeEvents>();
        o->SetActive(true);
        return std::pair{box, events};
    };
    // The two volumes share a face: Spot spans x 48 to 52 and Neighbour 52 to 56. A car pushed
    // just past that side of Spot would land in Neighbour.
    const auto [spot, spotEvents] = volume("Spot", {50, 1, 50}, {4, 2, 6});
    const auto [neighbour, neighbourEvents] = volume("Neighbour", {54, 1, 50}, {4, 2, 6});
    // Centred at 0.1 and 0.2 high, the slab reaches from the ground to only 0.2.
    const auto [slab, slabEvents] = volume("Slab", {-50, 0.1f, 0}, {4, 0.2f, 6});
    VehicleController* car = Spawn();

    EXPECT_TRUE(Vehicles::EnterVolume(*car, *spot));
    Frames(1);
    EXPECT_EQ(spotEvents->enters, 1);
    std::vector<Collider*> touching;
    Physics::TouchingTriggers(car->gameObject(), touching);
    EXPECT_EQ(touching, std::vector<Collider*>{spot});
    EXPECT_LT(car->speed, 0.5f);

    EXPECT_TRUE(Vehicles::LeaveVolumes(*car));
    Frames(1);
    EXPECT_EQ(spotEvents->exits, 1);
    EXPECT_EQ(neighbourEvents->enters, 0) << "not out of one volume into the next";
    // Emptied first because it still holds Spot from the earlier query.
    touching.clear();
    Physics::TouchingTriggers(car->gameObject(), touching);
    EXPECT_TRUE(touching.empty());
    EXPECT_TRUE(Vehicles::LeaveVolumes(*car)) << "nothing to leave";

    // A volume that travels with the car is never counted, here or elsewhere.
    EXPECT_TRUE(Vehicles::EnterVolume(*car, *spot));
    Frames(1);
    // Matches Spot by address. LeaveVolumes passes over a volume this accepts, so the car has
    // nothing to leave although it is still inside Spot.
    const auto isSpot = [&](const Collider& c) { return &c == spot; };
    const glm::vec3 before = car->transform().position();
    EXPECT_TRUE(Vehicles::LeaveVolumes(*car, isSpot));
    // No frame runs between the two readings, so an exact match is fair: only LeaveVolumes could
    // have moved the car.
    EXPECT_EQ(car->transform().position(), before) << "nothing else to leave: the car stays";

    EXPECT_FALSE(Vehicles::EnterVolume(*car, *slab)) << "a slab on the road never reaches the body";
}

TEST_F(DrivingTest, SettingsComeFromTheAssets) {
    const VehicleSettings& settings = VehicleSettings::Get();
    ASSERT_EQ(settings.blowoffClips.size(), 3u);
    // With three clips the valid indices are 0 to 2; 3 and -1 step just outside each end and give
    // an empty name.
    EXPECT_EQ(settings.BlowoffClip(1), "blowoff_1");
    EXPECT_EQ(settings.BlowoffClip(3), "");
    EXPECT_EQ(settings.BlowoffClip(-1), "");
    ASSERT_EQ(settings.wheelTemplates.size(), 3u);
    for (const Ref<GameObject>& wheel : settings.wheelTemplates)
        EXPECT_TRUE(wheel);
    EXPECT_EQ(settings.handlingPreset, HandlingPreset::Simulation);
    EXPECT_TRUE(settings.useAutomaticGear);
}

// A damaged settings file is reported and the package runs on its defaults.
TEST(VehicleSettingsFile, DamagedFileIsReportedAndDefaultsStand) {
    TempDirectory assets;
    std::filesystem::create_directories(assets.Path() / "vehicle");
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before the engine is built.
    std::ofstream(assets.Path() / "vehicle" / "settings.json")
        << R"({"blowoffClips": ["a", 3], "wheelTemplates": ["prefab:Nothing", 7], "handling": {"Drift": {"rearSidewaysGrip": 0.4, "steerHelp": "x"}}})";
    Engine engine(EngineOptions{
        .assetsDirectory = assets.Path(), .dataDirectory = assets.Path(), .seed = 1, .localDate = {}});
    const VehicleSettings& settings = VehicleSettings::Get();
    // Damage costs only the entry it is in: "a" survives the 3 beside it, and the grip of 0.4 is
    // kept while the text given for steerHelp leaves that at 0.
    EXPECT_EQ(settings.blowoffClips, std::vector<std::string>{"a"});
    EXPECT_TRUE(settings.wheelTemplates.empty());
    EXPECT_FLOAT_EQ(settings.presets[static_cast<int>(HandlingPreset::Drift)].rearSidewaysGrip, 0.4f);
    EXPECT_EQ(settings.presets[static_cast<int>(HandlingPreset::Drift)].steerHelp, 0.0f);
    EXPECT_TRUE(HasError(engine.log, {"blowoffClips"}));
    EXPECT_TRUE(HasError(engine.log, {"wheelTemplates"}));

    // Opening the file again empties it, so nothing of the first version remains.
    std::ofstream(assets.Path() / "vehicle" / "settings.json") << "{ not json";
    TempDirectory secondData; // one game per data directory
    Engine second(EngineOptions{
        .assetsDirectory = assets.Path(), .dataDirectory = secondData.Path(), .seed = 1, .localDate = {}});
    // The first engine is still alive here, yet the "a" it loaded must not show through: an
    // unreadable file leaves the list empty.
    EXPECT_TRUE(VehicleSettings::Get().blowoffClips.empty());
    // Looks in the second engine's own log, so errors from the first load cannot satisfy it.
    EXPECT_TRUE(HasError(second.log, {"vehicle/settings.json"}));
}

} // namespace
} // namespace roamer::testing

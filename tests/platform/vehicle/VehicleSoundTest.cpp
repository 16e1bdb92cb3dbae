#include "platform/vehicle/VehicleSound.h"

#include <string>
#include <vector>

#include "DrivingFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"

namespace roamer::testing {
namespace {

// The audio system runs silent here (no device is opened), with voices moved
// on by game time, so what plays can be counted.
class VehicleSoundTest : public DrivingTest {
protected:
    VehicleSoundTest() {
        // Clips the built-in synthesiser makes, whatever the content names.
        VehicleSettings::Get().blowoffClips = {"blowoff_0", "blowoff_1", "blowoff_2"};
    }
    static int Voices() { return AudioSystem::Get().ActiveVoiceCount(); }
    static AudioSource& Note(VehicleController& car) {
        AudioSource* source = car.GetComponent<AudioSource>();
        EXPECT_NE(source, nullptr);
        return *source;
    }
    static VehicleSound& Sound(VehicleController& car) { return *car.GetComponent<VehicleSound>(); }
};

TEST_F(VehicleSoundTest, EngineNoteFollowsEngineSpeedAndThrottleAndStopsWithTheEngine) {
    VehicleController* car = Spawn();
    AudioSource& note = Note(*car);
    EXPECT_EQ(note.clip, "engine");
    EXPECT_TRUE(note.loop);
    EXPECT_TRUE(note.isPlaying());
    EXPECT_EQ(Voices(), 1);
    EXPECT_FLOAT_EQ(note.pitch, EngineNotePitch(car->engineRPM));
    EXPECT_FLOAT_EQ(note.volume, Sound(*car).idleVolume) << "idling: no throttle";
    const float idlePitch = note.pitch;

    Press(*car, 1.0f);
    Seconds(1.5f);
    EXPECT_FLOAT_EQ(note.pitch, EngineNotePitch(car->engineRPM)) << "the speed of this frame";
    EXPECT_GT(note.pitch, idlePitch * 1.5f);
    EXPECT_FLOAT_EQ(note.volume, Sound(*car).EngineVolume(car->fuelInput));
    EXPECT_GT(note.volume, 0.8f);

    // Off the throttle first, or it would start the engine again at once.
    Press(*car, 0.0f);
    car->KillEngine();
    Frames(1);
    EXPECT_FALSE(note.isPlaying());
    EXPECT_EQ(Voices(), 0);
    Seconds(1.0f);
    EXPECT_EQ(Voices(), 0) << "stays off, not restarted each frame";

    car->StartEngine();
    Frames(1);
    EXPECT_TRUE(note.isPlaying());
    EXPECT_EQ(Voices(), 1);

    // Put away (a garage hides the car it is not showing) and back.
    car->gameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(Voices(), 0);
    car->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(Voices(), 1) << "one note, not a second one on top";

    engine->Destroy(&car->gameObject());
    Frames(1);
    EXPECT_EQ(Voices(), 0);
}

TEST_F(VehicleSoundTest, EngineVolumeRunsFromIdleToFullAndStaysInRange) {
    VehicleController* car = Spawn();
    VehicleSound& sound = Sound(*car);
    struct Case {
        float idle, full, throttle, volume;
    };
    const Case cases[] = {
        {0.35f, 1.0f, 0.0f, 0.35f}, {0.35f, 1.0f, 1.0f, 1.0f},   {0.35f, 1.0f, 0.5f, 0.675f},
        {0.35f, 1.0f, 2.0f, 1.0f},  {0.35f, 1.0f, -1.0f, 0.35f}, {0.35f, 1.0f, NAN, 0.35f},
        {0.5f, 3.0f, 1.0f, 1.0f},   {-1.0f, 0.2f, 0.0f, 0.0f},   {NAN, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        sound.idleVolume = c.idle;
        sound.fullThrottleVolume = c.full;
        EXPECT_FLOAT_EQ(sound.EngineVolume(c.throttle), c.volume)
            << "idle " << c.idle << ", full " << c.full << ", throttle " << c.throttle;
    }
}

TEST_F(VehicleSoundTest, OtherCarsAreHeardByTheirDistanceFromThePlayersCar) {
    VehicleController* player = Spawn({0, 0, 0});
    VehicleController* near = Spawn({0, 0, 20}, {1, 0, 0, 0}, false);
    VehicleController* far = Spawn({0, 0, 200}, {1, 0, 0, 0}, false);
    Frames(1);
    VehicleSound& sound = Sound(*near);
    EXPECT_FLOAT_EQ(Note(*player).volume, sound.idleVolume) << "the player's own car is never faded";
    EXPECT_NEAR(Note(*near).volume, sound.idleVolume * sound.DistanceGain(20.0f), 1e-3f);
    EXPECT_LT(Note(*near).volume, sound.idleVolume);
    EXPECT_FLOAT_EQ(Note(*far).volume, 0.0f);

    struct Case {
        float distance, gain;
    };
    const Case cases[] = {{0.0f, 1.0f},   {8.0f, 1.0f},   {64.0f, 0.5f},
                          {120.0f, 0.0f}, {500.0f, 0.0f}, {NAN, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(sound.DistanceGain(c.distance), c.gain) << "at " << c.distance << " m";

    // Without a player car (a garage) every car is heard as it is.
    engine->Destroy(&player->gameObject());
    Frames(2);
    EXPECT_FLOAT_EQ(Note(*far).volume, sound.idleVolume);
}

TEST_F(VehicleSoundTest, TheTurboBlowOffPlaysOnceEachTimeItIsCalledFor) {
    VehicleController* car = Spawn();
    car->useTurbo = true;
    car->withoutTurboBov = false;
    car->turboBlowOffClip = 1;
    Press(*car, 1.0f);
    ASSERT_GT(Until([&] { return car->turboBoost > 12.0f; }, 20.0f), 0.0f);
    EXPECT_EQ(Voices(), 1) << "the engine alone while boost builds";
    Press(*car, 0.0f);
    ASSERT_GT(Until([&] { return car->blowOffPlayedCount == 1; }, 1.0f), 0.0f);
    EXPECT_EQ(Voices(), 2) << "the note and the hiss";
    Seconds(1.0f);
    EXPECT_EQ(Voices(), 1) << "the hiss is a one-shot";

    // Counted by the controller however it happened; a rise of several in
    // one frame is one hiss, and a clip outside the list or unknown to the
    // audio system is nothing.
    struct Case {
        const char* name;
        int rise;
        int clip;
        int hisses;
    };
    const Case cases[] = {
        {"one more", 1, 0, 1},
        {"two in one frame", 2, 2, 1},
        {"no clip at that index", 1, 7, 0},
        {"no clip at all", 1, -1, 0},
        {"a name the audio system has no sound for", 1, 3, 0},
    };
    VehicleSettings::Get().blowoffClips.emplace_back("no_such_sound");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        car->blowOffPlayedCount += c.rise;
        car->lastBlowOffClip = c.clip;
        Frames(1);
        EXPECT_EQ(Voices(), 1 + c.hisses);
        Seconds(1.0f);
    }
}

TEST_F(VehicleSoundTest, ACarWithoutItsPartsIsQuiet) {
    // A sound with no controller beside it reports that once and does nothing.
    GameObject* stray = engine->CreateGameObject("Stray");
    stray->AddComponent<VehicleSound>();
    Frames(2);
    EXPECT_EQ(Voices(), 0);
    int errors = 0;
    for (const Log::Line& line : engine->log.Lines())
        errors +=
            line.level == LogLevel::Error && line.text.find("no VehicleController") != std::string::npos;
    EXPECT_EQ(errors, 1);

    // An engine clip that does not exist leaves the note off, silently after the first report.
    engine->scenes.Template("TestCar")->GetComponent<VehicleSound>()->engineClip = "no_such_engine";
    VehicleController* car = Spawn();
    EXPECT_FALSE(Note(*car).isPlaying());
    EXPECT_EQ(Voices(), 0);
    EXPECT_EQ(engine->log.CountOf("no sound clip \"no_such_engine\""), 1);
}

} // namespace
} // namespace roamer::testing

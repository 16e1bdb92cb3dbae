#include "platform/vehicle/VehicleSound.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "DrivingFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/EngineTone.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavFile.h"

namespace roamer::testing {
namespace {

constexpr int kRate = AudioSystem::kOutputRate;

// What was heard, measured the way an ear (or a tuner) would.
double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Level of the band lo..hi Hz: a Goertzel filter at every frequency the
// length of the sound resolves across it.
double BandLevel(const std::vector<float>& s, double lo, double hi) {
    double total = 0.0;
    const double step = static_cast<double>(kRate) / static_cast<double>(s.size());
    for (double f = lo; f <= hi; f += step) {
        const double w = 2.0 * std::cos(2.0 * std::numbers::pi * f / kRate);
        double a = 0.0, b = 0.0;
        for (float v : s) {
            const double c = v + w * a - b;
            b = a;
            a = c;
        }
        total += (a * a + b * b - w * a * b) / static_cast<double>(s.size() * s.size());
    }
    return std::sqrt(total);
}

// The pitch the ear hears: the shortest lag at which the sound (taken down to
// 12 kHz) nearly repeats itself, by normalised autocorrelation, in Hz.
double Pitch(const std::vector<float>& s) {
    std::vector<double> x;
    for (std::size_t i = 0; i + 4 <= s.size(); i += 4)
        x.push_back((s[i] + s[i + 1] + s[i + 2] + s[i + 3]) / 4.0);
    const double rate = kRate / 4.0;
    const int minLag = static_cast<int>(rate / 500.0), maxLag = static_cast<int>(rate / 15.0);
    std::vector<double> r(static_cast<std::size_t>(maxLag + 2), 0.0);
    const std::size_t n = x.size() - static_cast<std::size_t>(maxLag) - 2;
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            xy += x[i] * x[i + static_cast<std::size_t>(lag)];
            xx += x[i] * x[i];
            yy += x[i + static_cast<std::size_t>(lag)] * x[i + static_cast<std::size_t>(lag)];
        }
        r[static_cast<std::size_t>(lag)] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
        best = std::max(best, r[static_cast<std::size_t>(lag)]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        const double v = r[static_cast<std::size_t>(lag)];
        if (v >= 0.85 * best && v >= r[static_cast<std::size_t>(lag - 1)] &&
            v >= r[static_cast<std::size_t>(lag + 1)])
            return rate / lag;
    }
    return 0.0;
}

// The audio system runs silent here (no device is opened), with voices moved
// on by game time, so what plays can be counted; Record mixes it as a device
// would have, so it can be measured.
class VehicleSoundTest : public DrivingTest {
protected:
    VehicleSoundTest() {
        // Clips the built-in synthesiser makes, whatever the content names.
        VehicleSettings::Get().blowoffClips = {"blowoff_0", "blowoff_1", "blowoff_2"};
        // The city's murmur would be one more voice in every count; its own test has it.
        Sound(engine->scenes.Template("TestCar")).ambienceClip.clear();
    }
    static int Voices() { return AudioSystem::Get().ActiveVoiceCount(); }
    static VehicleSound& Sound(GameObject* car) { return *car->GetComponent<VehicleSound>(); }
    static VehicleSound& Sound(VehicleController& car) { return *car.GetComponent<VehicleSound>(); }
    std::vector<float> Record(float seconds) {
        AudioSystem::Get().Record();
        Seconds(seconds);
        return AudioSystem::Get().TakeRecording();
    }
    // Keeps what was heard in a file when ROAMER_SOUND_DIR names a directory.
    static void Keep(const std::string& name, const std::vector<float>& samples) {
        if (const char* dir = std::getenv("ROAMER_SOUND_DIR")) {
            EXPECT_TRUE(WriteWav(std::filesystem::path(dir) / (name + ".wav"), samples, kRate));
        }
    }
};

TEST_F(VehicleSoundTest, TheEngineIsHeardAtItsFiringPitchWhichRisesWithEngineSpeed) {
    VehicleController* car = Spawn();
    VehicleSound& sound = Sound(*car);
    EXPECT_TRUE(sound.heard().engine);
    EXPECT_EQ(Voices(), 1);
    EXPECT_FLOAT_EQ(sound.heard().engineVolume, sound.idleVolume) << "idling: no throttle";

    const float idleRpm = car->engineRPM;
    const std::vector<float> idle = Record(0.5f);
    std::vector<float> drive = idle;
    Press(*car, 1.0f);
    ASSERT_GT(Until([&] { return car->engineRPM > 4000.0f && !car->changingGear; }, 10.0f), 0.0f);
    const float revRpm = car->engineRPM;
    const std::vector<float> revving = Record(0.25f);
    EXPECT_GT(sound.heard().engineVolume, 0.8f);
    drive.insert(drive.end(), revving.begin(), revving.end());
    Keep("engine_idle_then_revving", drive);

    // A four-cylinder engine's note is its firing frequency, cylinders x rpm / 120.
    const double idlePitch = Pitch(idle), revPitch = Pitch(revving);
    EXPECT_NEAR(idlePitch, EngineTone::FiringFrequency(4, idleRpm), 0.1 * idlePitch) << idleRpm << " rpm";
    EXPECT_NEAR(revPitch, EngineTone::FiringFrequency(4, car->engineRPM), 0.1 * revPitch)
        << revRpm << ".." << car->engineRPM << " rpm";
    EXPECT_GT(revPitch, 3.0 * idlePitch);
    EXPECT_GT(Rms(revving), 1.5 * Rms(idle)) << "load is louder";

    // Off the throttle first, or it would start the engine again at once.
    Press(*car, 0.0f);
    car->KillEngine();
    Frames(1);
    EXPECT_FALSE(sound.heard().engine);
    EXPECT_EQ(Voices(), 0);
    const std::vector<float> off = Record(1.0f);
    EXPECT_EQ(Rms(off), 0.0) << "stays off, not restarted each frame";

    car->StartEngine();
    Frames(1);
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

TEST_F(VehicleSoundTest, MoreCylindersFireMoreOftenAndLoadMakesTheNoteRougher) {
    struct Case {
        int cylinders;
        float rpm;
    };
    for (const Case c : {Case{4, 1500.0f}, Case{6, 1500.0f}, Case{8, 3000.0f}}) {
        Mixer mixer(kRate);
        mixer.PlayEngine(c.cylinders, c.rpm, 0.0f, 1.0f);
        std::vector<float> out(static_cast<std::size_t>(kRate / 4));
        mixer.Mix(out.data(), static_cast<int>(out.size()), 1);
        const double expected = EngineTone::FiringFrequency(c.cylinders, c.rpm);
        EXPECT_NEAR(Pitch(out), expected, 0.08 * expected) << c.cylinders << " cylinders at " << c.rpm;
    }
    // Between the firing harmonics lies the rumble of uneven cylinders: more
    // of it, and more noise, when the engine pulls.
    auto rumble = [](float load) {
        Mixer mixer(kRate);
        mixer.PlayEngine(4, 3000.0f, load, 1.0f);
        std::vector<float> out(static_cast<std::size_t>(kRate / 2));
        mixer.Mix(out.data(), static_cast<int>(out.size()), 1);
        // 3000 rpm: the cycle at 25 Hz, firing at 100 Hz; 125..175 Hz holds
        // only rough harmonics, 2 to 4 kHz only noise.
        return std::pair{BandLevel(out, 120.0, 180.0) / Rms(out), BandLevel(out, 2000.0, 4000.0) / Rms(out)};
    };
    const auto [coastRough, coastNoise] = rumble(0.0f);
    const auto [pullRough, pullNoise] = rumble(1.0f);
    EXPECT_GT(pullRough, 1.5 * coastRough);
    EXPECT_GT(pullNoise, 1.5 * coastNoise);
}

TEST_F(VehicleSoundTest, TyresSquealOnlyWhileTheySlide) {
    VehicleController* car = Spawn();
    VehicleSound& sound = Sound(*car);
    Press(*car, 0.6f);
    ASSERT_GT(Until([&] { return car->speed > 50.0f; }, 15.0f), 0.0f);
    Press(*car, 0.3f);
    Seconds(0.5f);
    const std::vector<float> cruising = Record(0.5f);
    EXPECT_EQ(sound.heard().slide, 0.0f) << "rolling tyres grip";
    EXPECT_EQ(Voices(), 1);

    // The handbrake locks the rear wheels: they slide.
    Press(*car, 0.0f, 0.0f, 0.6f, 1.0f);
    Seconds(0.2f);
    const std::vector<float> sliding = Record(0.5f);
    EXPECT_GT(sound.heard().slide, 0.3f);

    // Stopped, the tyres are quiet again.
    Press(*car, 0.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_GT(Until([&] { return car->speed < 1.0f; }, 10.0f), 0.0f);
    Press(*car, 0.0f);
    Seconds(0.5f);
    const std::vector<float> stopped = Record(0.5f);
    EXPECT_EQ(sound.heard().slide, 0.0f);
    EXPECT_EQ(Voices(), 1) << "the squeal's voice is given back";

    std::vector<float> all = cruising;
    all.insert(all.end(), sliding.begin(), sliding.end());
    all.insert(all.end(), stopped.begin(), stopped.end());
    Keep("cruise_slide_stop", all);
    // The screech lies around 1 kHz, where the engine alone is nearly silent.
    const double screech = BandLevel(sliding, 900.0, 1100.0);
    EXPECT_GT(screech, 3.0 * BandLevel(cruising, 900.0, 1100.0));
    EXPECT_GT(screech, 3.0 * BandLevel(stopped, 900.0, 1100.0));

    struct Case {
        float forward, sideways, slide;
    };
    // Peaks of the test car's curves: 0.15 forward, 0.15 sideways.
    const Case cases[] = {{0.0f, 0.0f, 0.0f},         {0.15f, -0.1f, 0.0f}, {0.3f, 0.0f, 1.0f / 1.5f},
                          {0.0f, -0.3f, 1.0f / 1.5f}, {1.0f, 0.0f, 1.0f},   {NAN, 0.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VehicleSound::SlideOf(c.forward, 0.15f, c.sideways, 0.15f), c.slide)
            << c.forward << ", " << c.sideways;
    EXPECT_FLOAT_EQ(VehicleSound::SlideOf(1.0f, 0.0f, 0.0f, 0.0f), 0.0f) << "a curve without a peak";
}

TEST_F(VehicleSoundTest, TheHornSoundsOnlyWhileHeld) {
    VehicleController* car = Spawn();
    const std::vector<float> before = Record(0.3f);
    car->controls.horn = true;
    const std::vector<float> held = Record(0.5f);
    EXPECT_TRUE(Sound(*car).heard().horn);
    car->controls.horn = false;
    Frames(2);
    const std::vector<float> after = Record(0.3f);
    EXPECT_EQ(Voices(), 1) << "the engine alone again";

    // The horn's lower tone, 420 Hz, where the idling engine has nothing.
    const double tone = BandLevel(held, 410.0, 430.0);
    EXPECT_GT(tone, 10.0 * BandLevel(before, 410.0, 430.0));
    EXPECT_GT(tone, 10.0 * BandLevel(after, 410.0, 430.0));

    // A car the player has lost control of (a fare's end) stays quiet.
    car->SetCanControl(false);
    car->controls.horn = true;
    Frames(1);
    EXPECT_FALSE(Sound(*car).heard().horn);
}

TEST_F(VehicleSoundTest, APausedGameIsSilentAndSoundsAgainWhenResumed) {
    VehicleController* car = Spawn();
    Press(*car, 1.0f);
    car->controls.horn = true;
    Seconds(0.5f);
    AudioListener::SetVolume(0.0f); // what the pause does
    engine->time.timeScale = 0.0f;
    const std::vector<float> paused = Record(1.0f);
    ASSERT_FALSE(paused.empty());
    EXPECT_EQ(Rms(paused), 0.0);
    AudioListener::SetVolume(1.0f);
    engine->time.timeScale = 1.0f;
    EXPECT_GT(Rms(Record(0.2f)), 0.05);
}

TEST_F(VehicleSoundTest, AHitIsHeardOnceAndLouderTheHarder) {
    // A wall across the road a few metres ahead, hit at two speeds.
    auto hit = [&](float kmh) {
        VehicleController* car = Spawn();
        VehicleSound& sound = Sound(*car);
        Press(*car, 1.0f);
        EXPECT_GT(Until([&] { return car->speed >= kmh; }, 20.0f), 0.0f);
        Press(*car, 0.1f);
        EXPECT_EQ(sound.heard().thuds, 0) << "driving is not hitting";
        GameObject* wall = engine->CreateGameObject("Wall");
        wall->SetActive(false);
        wall->transform().localPosition = car->transform().position() + glm::vec3(0, 1, 6);
        wall->AddComponent<BoxCollider>()->size = {20, 2, 1};
        wall->SetActive(true);
        EXPECT_GT(Until([&] { return sound.heard().thuds > 0; }, 5.0f), 0.0f) << kmh << " km/h";
        Seconds(1.0f);
        EXPECT_EQ(sound.heard().thuds, 1) << "one hit, one thud";
        const float volume = sound.heard().lastThud;
        engine->Destroy(&car->gameObject());
        engine->Destroy(wall);
        Frames(1);
        return volume;
    };
    const float soft = hit(15.0f);
    const float hard = hit(50.0f);
    EXPECT_GT(soft, 0.0f);
    EXPECT_GT(hard, 1.3f * soft);
}

TEST_F(VehicleSoundTest, IndicatorsTickWithTheBlinkAndGearsClunkAsTheyChange) {
    VehicleController* car = Spawn();
    VehicleSound& sound = Sound(*car);
    Seconds(2.0f);
    EXPECT_EQ(sound.heard().ticks, 0);
    car->controls.indicator = IndicatorState::Right;
    Seconds(3.0f);
    // Twice a second: as the lamps light and as they go dark.
    EXPECT_NEAR(sound.heard().ticks, 6, 1);
    car->controls.indicator = IndicatorState::Off;
    Frames(1);
    const int ticks = sound.heard().ticks;
    Seconds(2.0f);
    EXPECT_EQ(sound.heard().ticks, ticks);

    int changes = 0;
    int gear = car->currentGear;
    Press(*car, 1.0f);
    for (int frame = 0; frame < 8 * 60; ++frame) {
        Frames(1);
        changes += car->currentGear != gear ? 1 : 0;
        gear = car->currentGear;
    }
    EXPECT_GE(changes, 2);
    EXPECT_EQ(sound.heard().shifts, changes);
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
    EXPECT_FLOAT_EQ(Sound(*player).heard().engineVolume, sound.idleVolume)
        << "the player's own car is never faded";
    EXPECT_NEAR(sound.heard().engineVolume, sound.idleVolume * sound.DistanceGain(20.0f), 1e-3f);
    EXPECT_LT(sound.heard().engineVolume, sound.idleVolume);
    EXPECT_FALSE(Sound(*far).heard().engine);
    EXPECT_EQ(Voices(), 2) << "a car out of hearing holds no voice";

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
    EXPECT_FLOAT_EQ(Sound(*far).heard().engineVolume, sound.idleVolume);
}

TEST_F(VehicleSoundTest, TheCityIsHeardQuietlyAroundThePlayersCarOnly) {
    Sound(engine->scenes.Template("TestCar")).ambienceClip = "city_ambience";
    VehicleController* other = Spawn({0, 0, 20}, {1, 0, 0, 0}, false);
    EXPECT_EQ(Voices(), 1) << "no player car: no city";
    VehicleController* player = Spawn();
    EXPECT_EQ(Voices(), 3);
    player->KillEngine();
    other->KillEngine();
    Frames(1);
    const std::vector<float> city = Record(2.0f);
    EXPECT_GT(Rms(city), 0.005);
    EXPECT_LT(Rms(city), 0.1) << "a murmur, not a roar";
}

TEST_F(VehicleSoundTest, TheTurboBlowOffPlaysOnceEachTimeItIsCalledFor) {
    VehicleController* car = Spawn();
    car->useTurbo = true;
    car->withoutTurboBov = false;
    car->turboBlowOffClip = 1;
    Press(*car, 1.0f);
    ASSERT_GT(Until([&] { return car->turboBoost > 12.0f; }, 20.0f), 0.0f);
    Seconds(0.2f); // the last gear's clunk is over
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

    // A recorded engine clip that does not exist leaves the note off, silently after the first report.
    Sound(engine->scenes.Template("TestCar")).engineClip = "no_such_engine";
    VehicleController* car = Spawn();
    EXPECT_FALSE(car->GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(Voices(), 0);
    EXPECT_EQ(engine->log.CountOf("no sound clip \"no_such_engine\""), 1);
}

TEST_F(VehicleSoundTest, ARecordedEngineClipLoopsPitchedByEngineSpeed) {
    Sound(engine->scenes.Template("TestCar")).engineClip = "blowoff_0"; // any clip will do
    VehicleController* car = Spawn();
    AudioSource* note = car->GetComponent<AudioSource>();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->loop);
    EXPECT_TRUE(note->isPlaying());
    EXPECT_FLOAT_EQ(note->pitch, EngineNotePitch(car->engineRPM));
    Seconds(2.0f);
    EXPECT_TRUE(note->isPlaying()) << "looped";
}

} // namespace
} // namespace roamer::testing

#include "traffic/TrafficCarSound.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TrafficFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NearestSounds.h"
#include "platform/audio/WavFile.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer::testing {
namespace {

double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Traffic cars without bodies (standing, idling) along +x, and the player's
// car, whose position is the ears, at the origin. The audio system runs
// silent (no device), so voices can be counted and recorded.
class TrafficCarSoundTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        player = engine->CreateGameObject("Player")->AddComponent<VehicleController>();
        Vehicles::SetActivePlayerVehicle(player);
    }
    TrafficCarSound* Car(float x) {
        GameObject* car = engine->CreateGameObject("Traffic_" + std::to_string(cars.size()));
        car->transform().localPosition = {x, 0.0f, 0.0f};
        cars.push_back(car->AddComponent<TrafficCarSound>());
        return cars.back();
    }
    std::vector<bool> Heard() const {
        std::vector<bool> heard;
        for (const TrafficCarSound* car : cars)
            heard.push_back(car->heard());
        return heard;
    }
    std::vector<float> Record(int frames) {
        AudioSystem::Get().Record();
        Frames(frames);
        return AudioSystem::Get().TakeRecording();
    }
    static int Voices() { return AudioSystem::Get().ActiveVoiceCount(); }
    // Keeps what was heard in a file when ROAMER_SOUND_DIR names a directory.
    static void Keep(const std::string& name, const std::vector<float>& samples) {
        if (const char* dir = std::getenv("ROAMER_SOUND_DIR")) {
            EXPECT_TRUE(
                WriteWav(std::filesystem::path(dir) / (name + ".wav"), samples, AudioSystem::kOutputRate));
        }
    }

    VehicleController* player = nullptr;
    std::vector<TrafficCarSound*> cars;
};

TEST_F(TrafficCarSoundTest, OnlyTheNearestFewInHearingSoundAndAMovedCarTakesItsTurn) {
    static_assert(NearestSounds::kLimit == 6);
    // Nine cars, given in no order of distance; the last two are out of hearing (70 m).
    for (float x : {30.0f, 10.0f, 60.0f, 90.0f, 20.0f, 50.0f, 40.0f, 80.0f, 55.0f})
        Car(x);
    Frames(3);
    EXPECT_EQ(Heard(), (std::vector<bool>{true, true, false, false, true, true, true, false, true}));
    EXPECT_EQ(Voices(), 6);
    // Louder the nearer.
    EXPECT_GT(cars[1]->heardVolume(), cars[4]->heardVolume());
    EXPECT_GT(cars[4]->heardVolume(), cars[0]->heardVolume());

    // The car at 60 m comes nearest of all: the one at 55 m is now seventh and falls silent.
    cars[2]->transform().localPosition.x = 5.0f;
    Frames(3);
    EXPECT_EQ(Heard(), (std::vector<bool>{true, true, true, false, true, true, true, false, false}));
    EXPECT_EQ(Voices(), 6);
}

TEST_F(TrafficCarSoundTest, SilentOutOfHearingWithoutAPlayerCarAndOnceSwitchedOff) {
    TrafficCarSound* near = Car(10.0f);
    Frames(3);
    ASSERT_TRUE(near->heard());

    // Switched off by the activation volume: its voice goes at once.
    near->gameObject().SetActive(false);
    EXPECT_EQ(Voices(), 0);
    near->gameObject().SetActive(true);
    Frames(3);
    EXPECT_TRUE(near->heard());

    Vehicles::SetActivePlayerVehicle(nullptr);
    Frames(3);
    EXPECT_FALSE(near->heard());
    EXPECT_EQ(Voices(), 0) << "faded and stopped";

    Vehicles::SetActivePlayerVehicle(player);
    near->transform().localPosition.x = near->hearingDistance + 1.0f;
    Frames(3);
    EXPECT_FALSE(near->heard());
    EXPECT_EQ(Voices(), 0);
}

// Through the offline mixer: what a device would have played.
TEST_F(TrafficCarSoundTest, ARecordingHearsTheNearCarLouderAndNothingFromAFarOne) {
    TrafficCarSound* car = Car(8.0f);
    Frames(3);
    const std::vector<float> nearSound = Record(30);
    car->transform().localPosition.x = 40.0f;
    Frames(3);
    const std::vector<float> farSound = Record(30);
    Keep("traffic-car-at-8-m", nearSound);
    Keep("traffic-car-at-40-m", farSound);
    const double near = Rms(nearSound);
    const double far = Rms(farSound);
    car->transform().localPosition.x = 200.0f;
    Frames(3);
    const double gone = Rms(Record(30));
    EXPECT_GT(near, 0.01);
    EXPECT_LT(far, 0.75 * near);
    EXPECT_GT(far, 0.0);
    EXPECT_EQ(gone, 0.0);
}

TEST_F(TrafficCarSoundTest, TheEngineSpeedFollowsTheRoadSpeedThroughItsGears) {
    const TrafficCarSound& car = *Car(10.0f);
    EXPECT_FLOAT_EQ(car.RpmAt(0.0f), car.idleRpm);
    EXPECT_FLOAT_EQ(car.RpmAt(-10.0f), car.RpmAt(10.0f)) << "reversing revs as well";
    EXPECT_LT(car.RpmAt(10.0f), car.RpmAt(20.0f));
    // A change of gear drops the engine speed, never back to idle.
    const float beforeShift = car.RpmAt(car.gearSpeed - 0.01f);
    const float afterShift = car.RpmAt(car.gearSpeed + 0.01f);
    EXPECT_LT(afterShift, beforeShift);
    EXPECT_GT(afterShift, car.idleRpm + 0.3f * (car.shiftRpm - car.idleRpm));
    // Top gear revs on with speed, within reason.
    EXPECT_LT(car.RpmAt(120.0f), car.RpmAt(130.0f));
    EXPECT_LE(car.RpmAt(1000.0f), car.RpmAt(200.0f));
    for (float bad : {NAN, INFINITY})
        EXPECT_FLOAT_EQ(car.RpmAt(bad), car.idleRpm);
}

TEST_F(TrafficCarSoundTest, NearestSoundsKeepsTiesInOfferOrderAndForgetsAQuietFrame) {
    NearestSounds& nearest = NearestSounds::Get();
    int owners[NearestSounds::kLimit + 2];
    auto offerAll = [&] {
        std::vector<bool> chosen;
        for (int& owner : owners)
            chosen.push_back(nearest.Offer(&owner, 5.0f));
        return chosen;
    };
    offerAll();
    Frame();
    std::vector<bool> expected(NearestSounds::kLimit + 2, true);
    expected[NearestSounds::kLimit] = expected[NearestSounds::kLimit + 1] = false;
    EXPECT_EQ(offerAll(), expected) << "at one distance the first offers win";
    EXPECT_FALSE(nearest.Offer(&owners[0], NAN)) << "no number, no offer";
    EXPECT_FALSE(nearest.Offer(nullptr, 1.0f));
    // A frame in which nobody offered: nobody was chosen in it.
    Frames(2);
    EXPECT_FALSE(nearest.Offer(&owners[0], 1.0f));
}

} // namespace
} // namespace roamer::testing

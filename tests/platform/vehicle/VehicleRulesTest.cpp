#include "DrivingFixture.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DashboardDisplay.h"
#include "platform/vehicle/VehicleCarRecord.h"

namespace roamer::testing {
namespace {

// The game's car record as the package sees it.
class TestRecord : public Component, public VehicleCarRecord {
    ROAMER_COMPONENT(TestRecord)

public:
    bool withoutTurboBov = true;
    int turboBov = 0;
    float revLimiterSpeed = 0.95f;
    void Reflect(Reflector& r) override {
        r("withoutTurboBov", withoutTurboBov)("turboBov", turboBov)("revLimiterSpeed", revLimiterSpeed);
    }
    bool WithoutTurboBov() const override { return withoutTurboBov; }
    int TurboBov() const override { return turboBov; }
    float RevLimiterSpeed() const override { return revLimiterSpeed; }
    int OwnedId() const override { return 0; }
};

class VehicleRulesTest : public DrivingTest {
protected:
    // The test car with a record beside its controller, as cars are set up.
    VehicleController* SpawnWithRecord(bool withoutBov, int bov, float limiter) {
        GameObject* t = engine->scenes.Template("TestCar");
        auto* record = t->AddComponent<TestRecord>();
        record->withoutTurboBov = withoutBov;
        record->turboBov = bov;
        record->revLimiterSpeed = limiter;
        VehicleController* car = Spawn();
        spawnedRecord = car->GetComponent<TestRecord>();
        return car;
    }
    TestRecord* spawnedRecord = nullptr;
};

TEST(RevLimiter, CutsAtNinetyPercentAndGivesBackBelowTheRecordsFraction) {
    struct Case {
        bool wasCut;
        float rpm;
        float revLimiterSpeed;
        bool cut;
    };
    // maxRPM 7000: cut at 6300; given back below 5985 with the default 0.95.
    const Case cases[] = {
        {false, 6299.0f, 0.95f, false}, {false, 6300.0f, 0.95f, true},  {true, 6300.0f, 0.95f, true},
        {true, 6100.0f, 0.95f, true},   {false, 6100.0f, 0.95f, false}, {true, 5985.0f, 0.95f, true},
        {true, 5984.0f, 0.95f, false},  {true, 5100.0f, 0.8f, true},    {true, 5039.0f, 0.8f, false},
        {false, 7000.0f, 1.0f, true},   {true, 6299.0f, 1.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VehicleController::RevLimiterCut(c.wasCut, c.rpm, 7000.0f, c.revLimiterSpeed), c.cut)
            << "was cut " << c.wasCut << ", " << c.rpm << " rpm, fraction " << c.revLimiterSpeed;
}

// Held in first gear at full throttle the engine bounces on the limiter: no
// throttle while it cuts, never far past the cut.
TEST_F(VehicleRulesTest, RevLimiterHoldsTheEngineInFirstGear) {
    VehicleSettings::Get().useAutomaticGear = false;
    VehicleController* car = Spawn();
    Press(*car, 1.0f);
    int cuts = 0;
    bool was = false;
    float highest = 0.0f;
    for (int frame = 0; frame < 900; ++frame) {
        Frames(1);
        highest = std::max(highest, car->engineRPM);
        if (car->cutGas) {
            EXPECT_EQ(car->fuelInput, 0.0f);
        }
        if (car->cutGas && !was)
            ++cuts;
        was = car->cutGas;
    }
    EXPECT_GE(cuts, 2);
    EXPECT_LT(highest, 0.9f * car->maxEngineRPM + 100.0f);
    EXPECT_EQ(car->currentGear, 0);
}

// The three hooks: copied when created, revLimiterSpeed again every frame,
// turboBov at every turbo step.
TEST_F(VehicleRulesTest, CarRecordIsReadWhenCreatedAndKeptUpWith) {
    VehicleController* car = SpawnWithRecord(false, 2, 0.8f);
    ASSERT_NE(spawnedRecord, nullptr);
    EXPECT_FALSE(car->withoutTurboBov);
    EXPECT_EQ(car->revLimiterSpeed, 0.8f);
    EXPECT_EQ(car->turboBlowOffClip, 2);

    spawnedRecord->revLimiterSpeed = 0.9f;
    spawnedRecord->turboBov = 1;
    spawnedRecord->withoutTurboBov = true;
    Frames(1);
    EXPECT_EQ(car->revLimiterSpeed, 0.9f);
    EXPECT_EQ(car->turboBlowOffClip, 1);
    EXPECT_FALSE(car->withoutTurboBov) << "copied once, when the controller is created";
}

TEST_F(VehicleRulesTest, TurboBuildsBoostAndBlowsOffWhenTheThrottleLifts) {
    VehicleController* car = SpawnWithRecord(false, 2, 0.95f);
    car->useTurbo = true;
    Press(*car, 1.0f);
    float boost = 0.0f;
    Until(
        [&] {
            boost = std::max(boost, car->turboBoost);
            return car->speed > 90.0f;
        },
        20.0f);
    EXPECT_GT(boost, 15.0f);
    EXPECT_LE(boost, 30.0f);
    Until([&] { return car->turboBoost > 12.0f; }, 5.0f);
    Press(*car, 0.0f);
    Frames(2);
    EXPECT_EQ(car->blowOffCount, 1);
    EXPECT_EQ(car->blowOffPlayedCount, 1);
    EXPECT_EQ(car->lastBlowOffClip, 2);
    EXPECT_EQ(car->BlowOffClip(), "blowoff_2");
    EXPECT_LT(car->turboBoost, 1.0f);

    // Switched off: no boost, no blow-off.
    car->turboSwitch = false;
    Press(*car, 1.0f);
    Seconds(3.0f);
    EXPECT_EQ(car->turboBoost, 0.0f);
    Press(*car, 0.0f);
    Frames(2);
    EXPECT_EQ(car->blowOffCount, 1);
}

// With the default record (no blow-off sound) the turbo still calls for it, silently.
TEST_F(VehicleRulesTest, TurboWithoutBlowOffSoundPlaysNothing) {
    VehicleController* car = SpawnWithRecord(true, 1, 0.95f);
    car->useTurbo = true;
    Press(*car, 1.0f);
    Until([&] { return car->turboBoost > 12.0f; }, 20.0f);
    Press(*car, 0.0f);
    Frames(2);
    EXPECT_EQ(car->blowOffCount, 1);
    EXPECT_EQ(car->blowOffPlayedCount, 0);
    EXPECT_EQ(car->lastBlowOffClip, -1);
}

TEST_F(VehicleRulesTest, FuelBurnsFasterAtFullThrottle) {
    VehicleController* car = Spawn();
    const float before = car->fuelTank;
    Seconds(10.0f);
    const float idle = before - car->fuelTank;
    Press(*car, 1.0f);
    Seconds(10.0f);
    const float full = before - idle - car->fuelTank;
    EXPECT_GT(idle, 0.0f);
    EXPECT_GT(full, 10.0f * idle);
    EXPECT_LT(full, 10.0f * car->fuelConsumptionRate);
}

// The refill rule exactly: whenever the fuel input is read with 1 or less in
// the tank, it is filled to capacity; at 0 or less the engine stops.
TEST_F(VehicleRulesTest, TankAtOneOrLessIsRefilledWhenRead) {
    struct Case {
        float level;
        float capacity;
        float expected; // after one step
        bool running;
    };
    const Case cases[] = {
        {1.0f, 62.0f, 62.0f, true},  {0.5f, 62.0f, 62.0f, true},  {0.0f, 62.0f, 62.0f, true},
        {-3.0f, 62.0f, 62.0f, true}, {1.01f, 62.0f, 1.01f, true}, {0.5f, 40.0f, 40.0f, true},
        {0.5f, 0.0f, 0.0f, false},   {0.5f, -1.0f, -1.0f, false},
    };
    VehicleController* car = Spawn();
    for (const Case& c : cases) {
        car->StartEngine();
        car->fuelTankCapacity = c.capacity;
        car->fuelTank = c.level;
        Frames(1);
        EXPECT_NEAR(car->fuelTank, c.expected, 1e-3f) << "level " << c.level << ", capacity " << c.capacity;
        EXPECT_EQ(car->engineRunning, c.running) << "level " << c.level << ", capacity " << c.capacity;
    }
}

// So a car with a real tank never runs dry, however fast it burns.
TEST_F(VehicleRulesTest, CarWithATankNeverRunsDry) {
    VehicleController* car = Spawn();
    car->fuelConsumptionRate = 40.0f;
    car->fuelTankCapacity = 5.0f;
    car->fuelTank = 5.0f;
    Press(*car, 1.0f);
    int refills = 0;
    float last = car->fuelTank;
    for (int frame = 0; frame < 600; ++frame) {
        Frames(1);
        if (car->fuelTank > last)
            ++refills;
        last = car->fuelTank;
        ASSERT_GT(car->fuelTank, 0.0f);
        ASSERT_TRUE(car->engineRunning);
    }
    EXPECT_GE(refills, 2);
    EXPECT_GT(car->speed, 60.0f);
}

// A tank the rule cannot fill (no capacity) runs empty: the engine stops, will
// not start again, and the car rolls to a stop.
TEST_F(VehicleRulesTest, EmptyTankWithoutCapacityStopsTheCar) {
    VehicleController* car = Spawn();
    Press(*car, 1.0f);
    Until([&] { return car->speed > 50.0f; }, 20.0f);
    car->fuelTankCapacity = 0.0f;
    car->fuelTank = 0.5f;
    Frames(1);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_EQ(car->fuelInput, 0.0f);
    car->StartEngine();
    Frames(1);
    EXPECT_FALSE(car->engineRunning);
    const float stopped = Until([&] { return car->speed < 1.0f; }, 120.0f);
    EXPECT_GT(stopped, 0.0f);
    EXPECT_FALSE(car->engineRunning) << "the throttle held all along";
}

TEST_F(VehicleRulesTest, EngineHeatRisesWithEngineSpeedAndCoolsWhenStopped) {
    VehicleController* car = Spawn();
    const float cold = car->engineHeat;
    Seconds(10.0f);
    const float idle = car->engineHeat;
    Press(*car, 1.0f);
    Seconds(20.0f);
    const float hot = car->engineHeat;
    EXPECT_GT(idle, cold);
    EXPECT_GT(hot, idle + 20.0f);
    Press(*car, 0.0f, 1.0f);
    Until([&] { return car->speed < 1.0f; }, 20.0f);
    Press(*car, 0.0f, 0.0f, 0.0f, 1.0f);
    car->autoStartEngine = false;
    car->KillEngine();
    Seconds(20.0f);
    EXPECT_LT(car->engineHeat, hot - 10.0f);
}

// Sport mode on multiplies the active player vehicle's torque and shifting
// threshold by 1.5; off again divides them back. The display's label says
// which mode is on.
TEST_F(VehicleRulesTest, SportModeTwiceRestoresTorqueAndThreshold) {
    VehicleController* car = Spawn();
    car->engineTorque = 310.0f;
    car->gearShiftingThreshold = 0.83f;
    auto* dashboard = engine->CreateGameObject("Dashboard")->AddComponent<DashboardDisplay>();
    auto* label = engine->CreateGameObject("Mode")->AddComponent<Text>();
    dashboard->modeLabel = label;
    EXPECT_FALSE(dashboard->sportMode);
    dashboard->ToggleSportMode();
    EXPECT_TRUE(dashboard->sportMode);
    EXPECT_EQ(label->text, "Sport");
    EXPECT_FLOAT_EQ(car->engineTorque, 465.0f);
    EXPECT_FLOAT_EQ(car->gearShiftingThreshold, 1.245f);
    dashboard->ToggleSportMode();
    EXPECT_FALSE(dashboard->sportMode);
    EXPECT_EQ(label->text, "Cruise");
    EXPECT_FLOAT_EQ(car->engineTorque, 310.0f);
    EXPECT_FLOAT_EQ(car->gearShiftingThreshold, 0.83f);

    // Without an active player vehicle only the flag changes.
    Vehicles::SetActivePlayerVehicle(nullptr);
    dashboard->ToggleSportMode();
    EXPECT_TRUE(dashboard->sportMode);
    EXPECT_EQ(car->engineTorque, 310.0f);
}

// With the threshold beyond the rev limiter (sport mode) the automatic
// shifts where the limiter would cut, later than at the default.
TEST_F(VehicleRulesTest, SportThresholdShiftsUpAtTheLimiter) {
    auto shiftSpeed = [&](float threshold) {
        VehicleController* car = Spawn({threshold * 1000.0f, 0, 0});
        car->gearShiftingThreshold = threshold;
        Press(*car, 1.0f);
        Until([&] { return car->currentGear > 0; }, 20.0f);
        const float at = car->speed;
        engine->Destroy(&car->gameObject());
        Frames(1);
        return at;
    };
    const float normal = shiftSpeed(0.85f);
    const float sport = shiftSpeed(0.85f * 1.5f);
    EXPECT_GT(normal, 40.0f);
    EXPECT_GT(sport, normal + 2.0f);
}

} // namespace
} // namespace roamer::testing

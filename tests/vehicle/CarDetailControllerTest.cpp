/*
 * Drives a car's lamps, dashboard symbols, exhaust smoke and fare meter through the values its
 * controller holds. A test builds a car with MakeCar, sets inputs on the VehicleController, steps
 * frames and reads the lights, images, emitters and text the detail controller has written;
 * SetFaruri is also called directly. The engine and its clock run on through all the cases of a
 * test, so blink samples are measured from the start of their case. Tests that build a car per
 * case destroy it and run a frame before building the next.
 */
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "VehicleFixture.h"

namespace roamer::testing {
namespace {

class CarDetailControllerTest : public VehicleTest {
protected:
    // Steps frames until the game clock has reached `seconds`.
    void RunUntil(float seconds) {
        // The small allowance absorbs rounding in the summed frame times; without it a clock that
        // lands a hair short of the mark would run one frame too many.
        while (engine->time.time + 1e-6 < seconds)
            Frames(1);
    }

    // A side is its lamps and its dashboard symbol together, and both must agree: intensity 16.5
    // with a green symbol when lit, 0 with a white one when dark.
    static void ExpectSide(const std::vector<Light*>& lamps, const Image* symbol, bool lit,
                           const std::string& where) {
        for (const Light* lamp : lamps)
            EXPECT_FLOAT_EQ(lamp->intensity, lit ? 16.5f : 0.0f) << where;
        EXPECT_EQ(Colour(symbol), lit ? "green" : "white") << where;
    }
};

TEST_F(CarDetailControllerTest, IndicatorsBlinkInOneSharedPhase) {
    struct Sample {
        float time;
        bool lit; // the phase: lit sides shine, the others stay dark throughout
    };
    // The samples must be in rising order of time, because RunUntil can step the clock forward but
    // not back.
    struct Case {
        IndicatorState state;
        float speed;
        std::vector<Sample> samples;
    };
    // Samples sit mid-phase: the clock drops its overshoot once a cycle, so a
    // cycle's edges move by up to a frame.
    const std::vector<Sample> everyHalfSecond = {{0.25f, true},  {0.75f, false}, {1.25f, true},
                                                 {1.75f, false}, {2.25f, true},  {2.75f, false}};
    // The expected samples fit a lit phase of 0.5 s divided by the speed: 0.5 s at speed 1, 0.25 s
    // at speed 2 (lit at 0.1, dark at 0.4) and 1.25 s at speed 0.4.
    const Case cases[] = {
        {IndicatorState::Right, 1.0f, everyHalfSecond},
        {IndicatorState::Left, 1.0f, everyHalfSecond},
        {IndicatorState::All, 1.0f, everyHalfSecond},
        // Faster blinking only shortens the lit phase; the cycle stays 1 s.
        {IndicatorState::Right,
         2.0f,
         {{0.1f, true}, {0.4f, false}, {0.9f, false}, {1.1f, true}, {1.5f, false}}},
        // Lit for 1.25 s of a cycle that restarts after 1 s: never dark.
        {IndicatorState::Right,
         0.4f,
         {{0.25f, true}, {0.75f, true}, {0.99f, true}, {1.5f, true}, {2.9f, true}}},
    };
    for (const Case& c : cases) {
        TestCar car = MakeCar([&](CarDetailController& d) { d.vitezaDeSemnalizare = c.speed; });
        car.controller->indicatorsOn = c.state;
        const bool leftSide = c.state == IndicatorState::Left || c.state == IndicatorState::All;
        const bool rightSide = c.state == IndicatorState::Right || c.state == IndicatorState::All;
        // Earlier cases have already moved the engine's clock on, so sample times are added to the
        // time at which this case begins.
        const float start = static_cast<float>(engine->time.time);
        for (const Sample& s : c.samples) {
            RunUntil(start + s.time);
            const std::string where = "state " + std::to_string(static_cast<int>(c.state)) + ", speed " +
                                      std::to_string(c.speed) + ", at " + std::to_string(s.time) + " s";
            // The side that isn't signalling is checked at every sample too, so a lamp that blinks
            // on the wrong side fails here.
            ExpectSide(car.left, car.leftSignal, leftSide && s.lit, where + ", left");
            ExpectSide(car.right, car.rightSignal, rightSide && s.lit, where + ", right");
        }
        engine->Destroy(car.object);
        Frames(1);
    }
}

TEST_F(CarDetailControllerTest, SlowFramesDropTheClocksOvershootPastASecond) {
    TestCar car = MakeCar();
    car.controller->indicatorsOn = IndicatorState::Right;
    // At 0.3 s a frame the clock reads 0.3, 0.6, 0.9, 1.2 (restart), then 0.3 again;
    // carrying the 0.2 over would make the fifth frame read 0.5 and stay dark.
    const bool lit[] = {true, false, false, false, true, false, false, false, true};
    // The pattern repeats every four frames, which lights frames 1, 5 and 9. Frame 4 is dark
    // although the clock restarts in it: the light comes back one frame later.
    for (std::size_t frame = 0; frame < std::size(lit); ++frame) {
        engine->Frame(0.3f);
        EXPECT_FLOAT_EQ(car.right[0]->intensity, lit[frame] ? 16.5f : 0.0f) << "frame " << frame + 1;
    }
}

TEST_F(CarDetailControllerTest, NewIndicatorStateShowsInTheNextFrameWhateverThePhase) {
    struct Case {
        IndicatorState from, to;
    };
    const Case cases[] = {{IndicatorState::Right, IndicatorState::Off},
                          {IndicatorState::All, IndicatorState::Off},
                          {IndicatorState::Right, IndicatorState::Left}};
    for (const Case& c : cases) {
        TestCar car = MakeCar();
        car.controller->indicatorsOn = c.from;
        // The lamps would still be lit in the next frame if the state had not changed, so a side
        // that goes dark there does so because of the new state and not because its phase ran out.
        Frames(15); // well inside the lit phase
        car.controller->indicatorsOn = c.to;
        Frames(1);
        const std::string where =
            std::to_string(static_cast<int>(c.from)) + " -> " + std::to_string(static_cast<int>(c.to));
        // Each case ends in Off or Left, so the right side must be dark every time, while the left
        // one is lit just for the change from Right to Left.
        ExpectSide(car.left, car.leftSignal, c.to == IndicatorState::Left, where + ", left");
        ExpectSide(car.right, car.rightSignal, false, where + ", right");
        engine->Destroy(car.object);
        Frames(1);
    }
}

TEST_F(CarDetailControllerTest, CopyOfACarStartsItsOwnBlinkClock) {
    TestCar garage = MakeCar();
    garage.controller->indicatorsOn = IndicatorState::Right;
    Frames(45); // the original is in the dark phase of its cycle
    // The copy is made while the original is dark. Had it taken over the original's place in the
    // cycle, its lamps would be dark in the frame checked below.
    GameObject* city = engine->Instantiate(*garage.object);
    auto* cityController = city->GetComponent<VehicleController>();
    cityController->indicatorsOn = IndicatorState::Right;
    Frames(1);
    std::vector<Light*> cityLamps;
    for (const Ref<GameObject>& lamp : city->GetComponent<CarDetailController>()->semnalizareDreapta)
        cityLamps.push_back(lamp->GetComponent<Light>());
    // An empty list would let the loop below pass without checking a single lamp, so the count is
    // asserted first.
    ASSERT_EQ(cityLamps.size(), 2u);
    for (const Light* lamp : cityLamps)
        EXPECT_FLOAT_EQ(lamp->intensity, 16.5f);
    // The original must still be dark in the same frame: starting the copy's clock may not restart
    // the one it was copied from.
    for (const Light* lamp : garage.right)
        EXPECT_FLOAT_EQ(lamp->intensity, 0.0f);
}

TEST_F(CarDetailControllerTest, BeamsFollowTheControllerAndShareOneSymbol) {
    TestCar car = MakeCar();
    auto expectActive = [](const std::vector<GameObject*>& objects, bool active, const std::string& where) {
        for (const GameObject* o : objects)
            EXPECT_EQ(o->activeSelf(), active) << where << ": " << o->name;
    };

    Frames(1); // created with every lamp on, the car is brought into line at once
    expectActive(car.lowBeam, false, "first frame");
    expectActive(car.lowExtras, false, "first frame");
    expectActive(car.highBeam, false, "first frame");
    expectActive(car.highExtras, false, "first frame");
    EXPECT_EQ(Colour(car.faza), "white");

    car.controller->lowBeamHeadLightsOn = true;
    Frames(1);
    expectActive(car.lowBeam, true, "low beam on");
    expectActive(car.lowExtras, true, "low beam on");
    expectActive(car.highBeam, false, "low beam on");
    EXPECT_EQ(Colour(car.faza), "green");

    car.controller->highBeamHeadLightsOn = true;
    Frames(1);
    expectActive(car.highBeam, true, "high beam on");
    expectActive(car.highExtras, true, "high beam on");
    EXPECT_EQ(Colour(car.faza), "blue");

    car.controller->highBeamHeadLightsOn = false;
    // Several frames pass with the low beam still on, to show that the symbol stays white and is
    // not turned green again by a later update.
    Frames(3);
    expectActive(car.highBeam, false, "high beam off");
    expectActive(car.highExtras, false, "high beam off");
    expectActive(car.lowBeam, true, "high beam off");
    EXPECT_EQ(Colour(car.faza), "white") << "the symbol shows the last switch made, not the low beam";

    // Only the first lamp of a group is looked at, and only a difference switches.
    car.lowExtras[0]->SetActive(false);
    Frames(1);
    // The low beam's first lamp is still on and agrees with the controller, so nothing is switched
    // and the extra lamp put out by hand stays out.
    EXPECT_FALSE(car.lowExtras[0]->activeSelf());
}

TEST_F(CarDetailControllerTest, SetFaruriIgnoresOtherTexts) {
    TestCar car = MakeCar();
    Frames(1);
    // Red is a marker: if a call recoloured the symbol, the marker would be gone. The frame before
    // has put all four groups out, so a lamp switched on by a call would show as well, and no
    // frame runs in the loop to cover it up.
    car.faza->color = {1, 0, 0, 1};
    // Near misses of the accepted texts: other capitals, a trailing space and the name of a lamp
    // list. The match has to be exact.
    for (const char* elm : {"", "fazascurta", "FazaLunga", "fazaLunga ", "luminiAnexeFazaScurta"}) {
        car.detail->SetFaruri(elm, true);
        EXPECT_EQ(Colour(car.faza), "red") << '"' << elm << '"';
        for (const auto* group : {&car.lowBeam, &car.lowExtras, &car.highBeam, &car.highExtras})
            for (const GameObject* o : *group)
                EXPECT_FALSE(o->activeSelf()) << '"' << elm << "\": " << o->name;
    }
}

TEST_F(CarDetailControllerTest, DieselSmokeFollowsTheThrottle) {
    struct Case {
        bool diesel;
        float throttle;
        float rate, lifetime, speed, size;
    };
    // With the throttle open, each value is its full-throttle figure times the throttle: at 0.5
    // the rate is 25 * 0.5 = 12.5 and the lifetime 1.5 * 0.5 = 0.75. A closed throttle does not
    // scale to nothing but uses a fixed idle set of 2, 6, 3 and 5.
    const Case cases[] = {
        {true, 0.5f, 12.5f, 0.75f, 22.5f, 12.5f},
        {true, 1.0f, 25.0f, 1.5f, 45.0f, 25.0f},
        {true, 0.0f, 2.0f, 6.0f, 3.0f, 5.0f},
        // Not diesel: the emitters keep what the car configured.
        {false, 0.5f, 7.0f, 8.0f, 9.0f, 10.0f},
        {false, 0.0f, 7.0f, 8.0f, 9.0f, 10.0f},
    };
    for (const Case& c : cases) {
        TestCar car = MakeCar([&](CarDetailController& d) { d.isDiesel = c.diesel; });
        for (ParticleSystem* smoke : car.smoke) {
            // These four starting values differ from the diesel results, so the petrol cases can
            // tell an untouched emitter from a rewritten one.
            smoke->emissionRate = 7.0f;
            smoke->startLifetime = 8.0f;
            smoke->startSpeed = 9.0f;
            smoke->startSize = 10.0f;
        }
        car.controller->fuelInput = c.throttle;
        Frames(2);
        for (const ParticleSystem* smoke : car.smoke) {
            const std::string where =
                std::string(c.diesel ? "diesel" : "petrol") + " at " + std::to_string(c.throttle);
            EXPECT_FLOAT_EQ(smoke->emissionRate, c.rate) << where;
            EXPECT_FLOAT_EQ(smoke->startLifetime, c.lifetime) << where;
            EXPECT_FLOAT_EQ(smoke->startSpeed, c.speed) << where;
            EXPECT_FLOAT_EQ(smoke->startSize, c.size) << where;
        }
        engine->Destroy(car.object);
        Frames(1);
    }
}

TEST_F(CarDetailControllerTest, HandbrakeAndLowFuelSymbols) {
    struct Case {
        float fuel, handbrake;
        const char* needFuel;
        const char* hazard;
    };
    // The fuel warning needs less than 10: 9.99 is yellow and exactly 10 is black. A handbrake
    // pulled by just 0.1 already turns the hazard symbol red.
    const Case cases[] = {
        {9.99f, 0.0f, "yellow", "white"},
        {10.0f, 0.0f, "black", "white"},
        {62.0f, 0.1f, "black", "red"},
        {5.0f, 1.0f, "yellow", "red"},
    };
    for (const Case& c : cases) {
        TestCar car = MakeCar();
        car.controller->fuelTank = c.fuel;
        car.controller->handbrakeInput = c.handbrake;
        Frames(1);
        const std::string where =
            "fuel " + std::to_string(c.fuel) + ", handbrake " + std::to_string(c.handbrake);
        EXPECT_EQ(Colour(car.needFuel), c.needFuel) << where;
        EXPECT_EQ(Colour(car.hazard), c.hazard) << where;
        // Every frame starts from white and black again.
        car.controller->fuelTank = 40.0f;
        car.controller->handbrakeInput = 0.0f;
        Frames(1);
        EXPECT_EQ(Colour(car.needFuel), "black") << where << ", then refuelled";
        EXPECT_EQ(Colour(car.hazard), "white") << where << ", then released";
        engine->Destroy(car.object);
        Frames(1);
    }
}

TEST_F(CarDetailControllerTest, FareMeterShowsTheIncomeWithTwoDecimals) {
    struct Case {
        float income;
        const char* text;
    };
    // The amount is rounded and not cut off, so 3.456 shows 3.46, and it is padded to two
    // decimals, so 12.5 shows 12.50.
    for (const Case& c : {Case{0.0f, "0.00$"}, Case{12.5f, "12.50$"}, Case{3.456f, "3.46$"}}) {
        TestCar car = MakeCar([&](CarDetailController& d) { d.cursaIncome = c.income; });
        Frames(1);
        EXPECT_EQ(car.fareMeter->text, c.text);
        engine->Destroy(car.object);
        Frames(1);
    }
}

} // namespace
} // namespace roamer::testing

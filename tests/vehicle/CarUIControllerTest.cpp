/*
 * Checks how a dashboard turns the controller's readings into needle angles and a speed label.
 * MakeDash builds a car with five needles on a tilted panel and runs the frame in which the UI
 * picks up its controller; a test then writes readings into that controller, runs another frame
 * and compares needle rotations or label text. OffBy compares whole rotations, so a needle that
 * reaches the right z but loses its x or y angle fails too. The speed unit is a setting kept
 * outside the car, so the tests that depend on it set it for each case.
 */
#include <functional>
#include <string>

#include "VehicleFixture.h"
#include "platform/vehicle/VehicleSettings.h"
#include "vehicle/CarUIController.h"

namespace roamer::testing {
namespace {

// A car's dashboard: the needles sit on a tilted panel and stand at their own
// x and y angles, which turning them must keep.
struct Dash {
    GameObject* object = nullptr;
    VehicleController* controller = nullptr;
    CarUIController* ui = nullptr;
    GameObject* rpm = nullptr;
    GameObject* kmh = nullptr;
    GameObject* fuel = nullptr;
    GameObject* water = nullptr;
    GameObject* turbo = nullptr;
    Text* label = nullptr;
};

// z is 0 here, so a needle that is never turned stands at 0 degrees, which the case without a
// turbo and the dash without a controller rely on.
const glm::vec3 kNeedleTilt{10.0f, 20.0f, 0.0f};

class CarUIControllerTest : public VehicleTest {
protected:
    Dash MakeDash(const std::function<void(CarUIController&)>& configure = {}) {
        Dash d;
        d.object = engine->CreateGameObject("Car");
        // The car stays inactive until every needle, the label and the caller's settings are in
        // place, so the UI component starts with all of them set.
        d.object->SetActive(false);
        d.controller = d.object->AddComponent<VehicleController>();
        // Disabled, the controller serves as a plain store of readings, and the values a test
        // writes are still there when the UI reads them.
        d.controller->SetEnabled(false);
        d.ui = d.object->AddComponent<CarUIController>();
        GameObject* panel = Child(*d.object, "Panel");
        // The tilt makes the panel's axes differ from the scene's, so turning a needle about the
        // wrong set of axes shows up as an error.
        panel->transform().SetLocalEulerAngles({-30.0f, 5.0f, 0.0f});
        for (GameObject** needle : {&d.rpm, &d.kmh, &d.fuel, &d.water, &d.turbo}) {
            *needle = Child(*panel, "Needle");
            (*needle)->transform().SetEulerAngles(kNeedleTilt);
        }
        d.ui->RPMNeedle = d.rpm;
        d.ui->KMHNeedle = d.kmh;
        d.ui->fuelNeedle = d.fuel;
        d.ui->waterNeedle = d.water;
        d.ui->TurboNeedle = d.turbo;
        d.ui->KMHLabel = d.label = Child(*panel, "Speed")->AddComponent<Text>();
        if (configure)
            configure(*d.ui);
        d.object->SetActive(true);
        Frames(1); // Start takes the controller
        return d;
    }

    void Done(Dash& d) {
        engine->Destroy(d.object);
        Frames(1);
    }

    // How far the needle stands from x and y kept, at z degrees in scene axes.
    static float OffBy(const GameObject* needle, float z) {
        return DegreesBetween(needle->transform().rotation(),
                              Transform::FromEuler({kNeedleTilt.x, kNeedleTilt.y, z}));
    }
};

TEST_F(CarUIControllerTest, NeedleAngles) {
    struct Case {
        const char* name;
        std::function<void(CarUIController&)> configure;
        std::function<void(VehicleController&)> drive;
        bool milesPerHour;
        // A pointer to a member of Dash, because the cases are written before any dash exists;
        // d.*c.needle picks the needle from the dash built for the case.
        GameObject* Dash::*needle;
        float z;
    };
    const auto none = [](CarUIController&) {};
    // The scale is 2 up to 80 km/h and then falls: 60 gives 60 * 2 = 120 degrees, 120 gives 180, a
    // scale of 1.5, and 160 gives 160, a scale of 1. At 200 it is still 1, held there by the
    // minimum.
    const auto fallingScale = [](CarUIController& ui) {
        ui.speedIndexMultiplication = 2.0f;
        ui.targetSpeedUntilSpeedMultiplicationAvailable = 80.0f;
        ui.vitezaDeScadereAceasuluiInFunctieDeSpeed = 2.0f;
        ui.valoareMinimaDeMultiplicare = 1.0f;
    };
    const auto speed = [](float v) { return [v](VehicleController& c) { c.speed = v; }; };
    // Angles run negative except for the turbo. The rpm needle turns one degree per 50 rpm times
    // its scale: 5000 / 50 * 1.2 = 120. In miles the speed is first multiplied by 0.62, so 100
    // km/h gives 62 degrees, or 124 at scale 2.
    const Case cases[] = {
        {"0 rpm", none, [](VehicleController& c) { c.engineRPM = 0.0f; }, false, &Dash::rpm, 0.0f},
        {"7000 rpm", none, [](VehicleController& c) { c.engineRPM = 7000.0f; }, false, &Dash::rpm, -140.0f},
        {"5000 rpm at scale 1.2", [](CarUIController& ui) { ui.rpmIndexMultiplication = 1.2f; },
         [](VehicleController& c) { c.engineRPM = 5000.0f; }, false, &Dash::rpm, -120.0f},
        {"defaults, 50 km/h", none, speed(50.0f), false, &Dash::kmh, -50.0f},
        {"defaults, 200 km/h", none, speed(200.0f), false, &Dash::kmh, -200.0f},
        {"falling scale, 60 km/h", fallingScale, speed(60.0f), false, &Dash::kmh, -120.0f},
        {"falling scale, 120 km/h", fallingScale, speed(120.0f), false, &Dash::kmh, -180.0f},
        {"falling scale, 160 km/h", fallingScale, speed(160.0f), false, &Dash::kmh, -160.0f},
        {"falling scale, 200 km/h", fallingScale, speed(200.0f), false, &Dash::kmh, -200.0f},
        {"mph, 100 km/h", none, speed(100.0f), true, &Dash::kmh, -62.0f},
        {"mph at scale 2, 100 km/h", fallingScale, speed(100.0f), true, &Dash::kmh, -124.0f},
        {"half a tank", none,
         [](VehicleController& c) {
             // Fuel sweeps 270 degrees over the tank's capacity: 31 / 62 * 270 = 135. The water
             // needle has the same sweep over a heat of 110.
             c.fuelTankCapacity = 62.0f;
             c.fuelTank = 31.0f;
         },
         false, &Dash::fuel, -135.0f},
        {"heat 110", none, [](VehicleController& c) { c.engineHeat = 110.0f; }, false, &Dash::water, -270.0f},
        {"heat 55", none, [](VehicleController& c) { c.engineHeat = 55.0f; }, false, &Dash::water, -135.0f},
        {"half boost", none,
         [](VehicleController& c) {
             // Boost is read against 30 and turns the needle the positive way: 15 / 30 * 270 =
             // 135. boostRotationAngles replaces the 270, so full boost at 200 gives 200.
             c.useTurbo = true;
             c.turboBoost = 15.0f;
         },
         false, &Dash::turbo, 135.0f},
        {"full boost at 200 degrees", [](CarUIController& ui) { ui.boostRotationAngles = 200.0f; },
         [](VehicleController& c) {
             c.useTurbo = true;
             c.turboBoost = 30.0f;
         },
         false, &Dash::turbo, 200.0f},
        // Without a turbo the turbo needle stays where it stands.
        {"no turbo", none,
         [](VehicleController& c) {
             c.useTurbo = false;
             c.turboBoost = 30.0f;
         },
         false, &Dash::turbo, 0.0f},
    };
    for (const Case& c : cases) {
        Dash d = MakeDash(c.configure);
        VehicleSettings::Get().speedUnit = c.milesPerHour ? SpeedUnit::MPH : SpeedUnit::KMH;
        c.drive(*d.controller);
        Frames(1);
        EXPECT_LT(OffBy(d.*c.needle, c.z), 0.1f) << c.name;
        Done(d);
    }
}

TEST_F(CarUIControllerTest, SpeedLabelShowsWholeKilometresPerHour) {
    struct Case {
        float speed;
        bool milesPerHour;
        const char* text;
    };
    // The label rounds to the nearest whole number and a half goes up: 120.5 shows 121, where
    // rounding halves to even would show 120.
    const Case cases[] = {
        {79.6f, false, "80"},   {79.4f, false, "79"},  {0.0f, false, "0"},
        {120.5f, false, "121"}, {100.0f, true, "100"}, // km/h whatever the unit
    };
    for (const Case& c : cases) {
        Dash d = MakeDash();
        VehicleSettings::Get().speedUnit = c.milesPerHour ? SpeedUnit::MPH : SpeedUnit::KMH;
        d.controller->speed = c.speed;
        Frames(1);
        EXPECT_EQ(d.label->text, c.text) << c.speed << (c.milesPerHour ? " mph setting" : " km/h setting");
        Done(d);
    }
}

TEST_F(CarUIControllerTest, SwitchesTheControllersDamageOff) {
    Dash d = MakeDash();
    // MakeDash has already run the frame in which the UI takes its controller, so no further frame
    // is needed before the check.
    EXPECT_FALSE(d.controller->useDamage);
}

TEST_F(CarUIControllerTest, WithoutAControllerNothingMoves) {
    GameObject* object = engine->CreateGameObject("Dash");
    auto* ui = object->AddComponent<CarUIController>();
    GameObject* needle = Child(*object, "Needle");
    needle->transform().SetEulerAngles(kNeedleTilt);
    ui->RPMNeedle = needle;
    ui->KMHLabel = Child(*object, "Speed")->AddComponent<Text>();
    // The placeholder shows whether the label was written: even a speed of 0 would replace it with
    // "0".
    ui->KMHLabel->text = "--";
    Frames(2);
    EXPECT_LT(OffBy(needle, 0.0f), 0.1f);
    EXPECT_EQ(ui->KMHLabel->text, "--");
}

} // namespace
} // namespace roamer::testing

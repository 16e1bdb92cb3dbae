/*
 * Runs the sport mode button through one full round, on and off again, against a real dashboard
 * and an active player car. The dashboard's toggle scales the car's values, and the button's
 * change of picture follows as a separate call, so the test makes both in that order for each
 * press.
 */
#include "vehicle/SportBtnUiChanger.h"
#include "VehicleFixture.h"
#include "platform/vehicle/DashboardDisplay.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer::testing {
namespace {

class SportBtnUiChangerTest : public VehicleTest {};

TEST_F(SportBtnUiChangerTest, SportModeTwiceRestoresTheCarAndTheButtonShowsCruise) {
    GameObject* carObject = engine->CreateGameObject("Car");
    carObject->SetActive(false);
    auto* car = carObject->AddComponent<VehicleController>();
    // Disabled so that the simulation does not alter the two values being compared.
    car->SetEnabled(false);
    carObject->SetActive(true);
    Vehicles::SetActivePlayerVehicle(car);
    // Taken before the first toggle, as the second one has to bring back exactly these.
    const float torque = car->engineTorque;
    const float threshold = car->gearShiftingThreshold;

    GameObject* hud = engine->CreateGameObject("Hud");
    auto* display = Child(*hud, "Dashboard")->AddComponent<DashboardDisplay>();
    GameObject* button = Child(*hud, "DriveMode");
    auto* shown = button->AddComponent<Image>();
    shown->sprite = "cruise";
    auto* changer = button->AddComponent<SportBtnUiChanger>();
    changer->dashboard = &display->gameObject();
    changer->sportImg = Child(*hud, "SportPicture")->AddComponent<Image>();
    changer->sportImg->sprite = "sport";
    changer->cruiseImg = Child(*hud, "CruisePicture")->AddComponent<Image>();
    changer->cruiseImg->sprite = "cruise";
    // Lets the dashboard and the button start before they are used.
    Frames(1);

    display->ToggleSportMode();
    changer->ChangeImg();
    EXPECT_TRUE(display->sportMode);
    EXPECT_FLOAT_EQ(car->engineTorque, torque * 1.5f);
    EXPECT_FLOAT_EQ(car->gearShiftingThreshold, threshold * 1.5f);
    EXPECT_EQ(shown->sprite, "sport");

    display->ToggleSportMode();
    changer->ChangeImg();
    EXPECT_FALSE(display->sportMode);
    // Switching off undoes the factor of 1.5 instead of applying it again, which would give 2.25
    // times the torque.
    EXPECT_FLOAT_EQ(car->engineTorque, torque);
    EXPECT_FLOAT_EQ(car->gearShiftingThreshold, threshold);
    EXPECT_EQ(shown->sprite, "cruise");
    // The pictures the button copies from stay as they were.
    EXPECT_EQ(changer->sportImg->sprite, "sport");
}

} // namespace
} // namespace roamer::testing

// The traffic activation volume: cars on as they enter, off as they leave,
// and on while they stay during the volume's first second only.

#include "ActivationFixture.h"

namespace roamer::testing {
namespace {

// Every entry is logged; a traffic car entering is switched on, one leaving
// is switched off, anything else is left as it is.
TEST_F(ActivationTest, EntersSwitchTrafficOnAndExitsSwitchItOff) {
    BoxCollider* car = Box("Car", "TrafficCar");
    BoxCollider* other = Box("Other");
    for (BoxCollider* c : {car, other})
        c->gameObject().SetActive(false);
    volume->OnTriggerEnter(*car);
    volume->OnTriggerEnter(*other);
    EXPECT_EQ(LogCount("is aici"), 2);
    EXPECT_TRUE(car->gameObject().activeSelf());
    EXPECT_FALSE(other->gameObject().activeSelf());

    other->gameObject().SetActive(true);
    volume->OnTriggerExit(*car);
    volume->OnTriggerExit(*other);
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_TRUE(other->gameObject().activeSelf());
}

// Staying switches a traffic car on during the volume's first second, and
// changes nothing after it.
TEST_F(ActivationTest, StayingSwitchesTrafficOnOnlyDuringTheFirstSecond) {
    BoxCollider* car = Box("Car", "TrafficCar");
    EXPECT_TRUE(volume->seeTrafficOnStayCollision);
    car->gameObject().SetActive(false);
    volume->OnTriggerStay(*car);
    EXPECT_TRUE(car->gameObject().activeSelf());

    Frames(61);
    EXPECT_FALSE(volume->seeTrafficOnStayCollision);
    car->gameObject().SetActive(false);
    volume->OnTriggerStay(*car);
    EXPECT_FALSE(car->gameObject().activeSelf());
}

// With real contacts: the car that drives out of the volume is switched
// off and keeps its fields; the other body is not touched.
TEST_F(ActivationTest, CarDrivingOutOfTheVolumeIsSwitchedOff) {
    Rigidbody* car = Mover("Car", "TrafficCar", {0, 0, 0}, 10.0f);
    Rigidbody* other = Mover("Other", "Untagged", {3, 0, 0}, 10.0f);
    Frames(30);
    EXPECT_TRUE(car->gameObject().activeSelf());
    Frames(60);
    EXPECT_FALSE(car->gameObject().activeSelf());
    EXPECT_TRUE(other->gameObject().activeSelf());
    EXPECT_GT(car->transform().position().z, 10.0f);
}

} // namespace
} // namespace roamer::testing

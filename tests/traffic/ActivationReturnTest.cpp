// Traffic that left the activation volume comes back: a car the volume
// switched off has no contacts, so the volume itself sees it inside again
// and switches it on, unless another car stands on its spot.

#include "ActivationFixture.h"

namespace roamer::testing {
namespace {

class ActivationReturnTest : public ActivationTest {
protected:
    // A traffic car gliding along +Z at `speed`, without gravity.
    GameObject* Glider(const std::string& name, glm::vec3 at, float speed) {
        return &Mover(name, "TrafficCar", at, speed, {1.8f, 1.0f, 4.2f})->gameObject();
    }
};

// The car drives out and is switched off where it left; once the volume
// comes over it again it is switched on and drives on with its speed.
TEST_F(ActivationReturnTest, CarSwitchedOffOnLeavingIsSwitchedOnWhenTheVolumeReachesItAgain) {
    GameObject* car = Glider("Car", {0, 0, 0}, 10.0f);
    Frames(90);
    ASSERT_FALSE(car->activeSelf()) << "switched off on leaving";
    EXPECT_EQ(volume->WaitingCount(), 1u);
    const float leftAt = car->transform().position().z;
    Frames(30);
    EXPECT_FALSE(car->activeSelf()) << "still outside: stays off";
    EXPECT_FLOAT_EQ(car->transform().position().z, leftAt);

    volume->transform().SetPosition({0, 0, leftAt});
    Frames(2);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(volume->WaitingCount(), 0u);
    Frames(30);
    EXPECT_GT(car->transform().position().z, leftAt + 3.0f) << "it drives on";
}

// Two cars that left at the same place (the one behind drove into the
// spot of the one switched off ahead): they come back one at a time, the
// second only once the first has cleared the spot.
TEST_F(ActivationReturnTest, CarWhoseSpotIsTakenWaitsUntilItIsClear) {
    GameObject* first = Glider("First", {0, 0, 0}, 10.0f);
    GameObject* second = Glider("Second", {0, 0, -6}, 10.0f);
    Frames(150);
    ASSERT_FALSE(first->activeSelf());
    ASSERT_FALSE(second->activeSelf());
    ASSERT_LT(glm::distance(first->transform().position(), second->transform().position()), 1.0f)
        << "both were switched off on the same spot";

    volume->transform().SetPosition(first->transform().position());
    Frames(2);
    EXPECT_NE(first->activeSelf(), second->activeSelf()) << "one comes back, the other waits";
    Frames(60);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_GT(glm::distance(first->transform().position(), second->transform().position()),
              TrafficCarActivationController::kClearAlong - 1.0f);
}

// A car switched on by something else, or destroyed, is no longer waited for.
TEST_F(ActivationReturnTest, CarsGoneOrSwitchedOnElsewhereAreForgotten) {
    GameObject* kept = Glider("Kept", {0, 0, 0}, 10.0f);
    GameObject* gone = Glider("Gone", {5, 0, 0}, 10.0f);
    Frames(90);
    ASSERT_EQ(volume->WaitingCount(), 2u);
    kept->SetActive(true);
    engine->Destroy(gone);
    Frames(2);
    EXPECT_EQ(volume->WaitingCount(), 0u);
}

// The point test follows the volume's box: its centre and size, where the object is.
TEST_F(ActivationReturnTest, ContainsFollowsTheBox) {
    auto* box = volume->GetComponent<BoxCollider>();
    box->center = {0, 2, 0};
    volume->transform().SetPosition({100, 0, 0});
    const struct {
        glm::vec3 point;
        bool inside;
    } cases[] = {{{100, 0, 0}, true},    {{109.9f, 0, 0}, true},   {{110.1f, 0, 0}, false},
                 {{100, 3.9f, 9}, true}, {{100, -0.1f, 0}, false}, {{0, 0, 0}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(volume->Contains(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
}

} // namespace
} // namespace roamer::testing

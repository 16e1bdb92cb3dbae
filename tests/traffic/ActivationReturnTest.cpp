// Traffic that left the activation volume comes back: a car the volume
// switched off has no contacts, so the volume itself sees it inside again
// and switches it on, unless another car stands on its spot.

#include <glm/gtc/quaternion.hpp>

#include "ActivationFixture.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "traffic/TrafficSupport.h"

namespace roamer::testing {
namespace {

class ActivationReturnTest : public ActivationTest {
protected:
    // A traffic car gliding along +Z at `speed`, without gravity.
    GameObject* Glider(const std::string& name, glm::vec3 at, float speed) {
        return &Mover(name, "TrafficCar", at, speed, {1.8f, 1.0f, 4.2f})->gameObject();
    }
    // The player's car, standing; its controller is off so only the test moves it.
    GameObject* PlayerCar(glm::vec3 at) {
        GameObject* car = &Mover("Player", "Player", at, 0.0f, {1.8f, 1.0f, 4.2f})->gameObject();
        auto* vehicle = car->AddComponent<VehicleController>();
        vehicle->SetEnabled(false);
        Vehicles::SetActivePlayerVehicle(vehicle);
        return car;
    }
    void TearDown() override {
        Vehicles::SetActivePlayerVehicle(nullptr);
        ActivationTest::TearDown();
    }
    static glm::quat Across() { return glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)); }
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
              4.2f + TrafficCarActivationController::kClearMargin)
        << "the second came back clear of the first";
}

// A car standing across the returning car's lane, its centre well to one
// side but its length reaching over the lane, takes the spot as much as a
// car in line does; woken inside each other, the two would lock.
TEST_F(ActivationReturnTest, CarStandingAcrossTheSpotKeepsTheReturningCarOff) {
    GameObject* car = Glider("Car", {0, 0, 0}, 10.0f);
    GameObject* across = Glider("Across", {0, 0, -6}, 0.0f);
    across->transform().SetRotation(Across());
    Frames(90);
    ASSERT_FALSE(car->activeSelf());
    const glm::vec3 leftAt = car->transform().position();

    across->transform().SetPosition(leftAt + glm::vec3(2.5f, 0, 0));
    volume->transform().SetPosition(leftAt);
    Frames(10);
    EXPECT_FALSE(car->activeSelf()) << "its nose would be inside the car across the lane";
    EXPECT_TRUE(across->activeSelf());

    across->transform().SetPosition(leftAt + glm::vec3(5.0f, 0, 0));
    Frames(3);
    EXPECT_TRUE(car->activeSelf()) << "the car across has moved out of the way";
}

// The player's car put down onto a traffic car (the home jump, a spawn):
// the traffic car steps aside, switched off, and comes back once the
// player's car has left its spot. One it merely drives up to stays on.
TEST_F(ActivationReturnTest, PlayerCarPutDownOntoTrafficSwitchesThatCarOffUntilItsSpotIsClear) {
    GameObject* parked = Glider("Parked", {0, 0, 0}, 0.0f);
    GameObject* beside = Glider("Beside", {-4, 0, 0}, 0.0f);
    GameObject* player = PlayerCar({0, 0, 30});
    Frames(3);
    ASSERT_TRUE(parked->activeSelf());

    player->transform().SetPosition({0.6f, 0, 1});
    player->transform().SetRotation(Across());
    Frames(3);
    EXPECT_FALSE(parked->activeSelf()) << "put down inside it";
    EXPECT_TRUE(beside->activeSelf()) << "clear of the player's car";

    player->transform().SetPosition({0, 0, 6.0f});
    Frames(3);
    EXPECT_TRUE(parked->activeSelf()) << "its spot is clear again";
    EXPECT_LT(glm::distance(parked->transform().position(), glm::vec3(0)), 0.1f) << "where it stood";

    // Driven up to a car, not put down: nothing is switched off.
    player->GetComponent<Rigidbody>()->velocity = {0, 0, -4.0f};
    Frames(60);
    EXPECT_TRUE(parked->activeSelf());
}

// The overlap test of two boxes, rotated against each other: apart, in
// contact, inside each other; a gap counts as overlap once the boxes grow.
TEST(CarBoxOverlap, DepthAlongTheAxisThatPartsThemBest) {
    const auto box = [](glm::vec3 at, float yawDegrees) {
        CarBox b;
        const glm::quat q = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
        b.centre = at;
        b.axis[0] = q * glm::vec3(1, 0, 0);
        b.axis[1] = q * glm::vec3(0, 1, 0);
        b.axis[2] = q * glm::vec3(0, 0, 1);
        b.half = {0.9f, 0.5f, 2.1f};
        return b;
    };
    const struct {
        glm::vec3 at;
        float yaw;
        float grow;
        float depth;
    } cases[] = {
        {{0, 0, 5}, 0, 0, -0.8f},     // in line, 0.8 apart
        {{0, 0, 4.2f}, 0, 0, 0.0f},   // nose to tail
        {{0, 0, 3.5f}, 0, 0, 0.7f},   // nose inside tail
        {{2.5f, 0, 0}, 90, 0, 0.5f},  // across, centre beside but its length reaching over
        {{3.2f, 0, 0}, 90, 0, -0.2f}, // across, just clear
        {{3.2f, 0, 0}, 90, 0.2f, 0.2f},
        {{0, 0, 0}, 45, 0, 1.0f}, // the same spot, turned: as deep as they are high
    };
    const CarBox a = box({0, 0, 0}, 0);
    for (const auto& c : cases)
        EXPECT_NEAR(OverlapDepth(a, box(c.at, c.yaw), c.grow), c.depth, 1e-3f)
            << c.at.x << " " << c.at.z << " yaw " << c.yaw << " grow " << c.grow;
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

#include <algorithm>

#include "PhysicsFixture.h"

namespace roamer::testing {
namespace {

using Events = std::vector<std::string>;

class Remover : public Component {
    ROAMER_COMPONENT(Remover)

public:
    void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
};

int Count(const Events& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// A ball crossing a box volume: one enter, a stay for every step inside, one
// exit, each sent to both objects, the volume's side first.
TEST_F(PhysicsTest, BallCrossingAVolumeEntersStaysEveryStepAndExits) {
    Log(Box("Volume", {0, 0, 0}, {2, 2, 2}, true)->gameObject());
    Rigidbody* ball = Ball("Ball", {-3, 0, 0}, {6, 0, 0}); // 0.1 units a step
    Log(ball->gameObject());

    Steps(120); // from x = -3 to x = 9
    const Events got = Take();
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], "Volume.Enter(Ball)");
    EXPECT_EQ(got[1], "Ball.Enter(Volume)");
    EXPECT_EQ(got[got.size() - 2], "Volume.Exit(Ball)");
    EXPECT_EQ(got.back(), "Ball.Exit(Volume)");
    EXPECT_EQ(Count(got, "Volume.Enter(Ball)"), 1);
    EXPECT_EQ(Count(got, "Volume.Exit(Ball)"), 1);
    // Overlapping while the centre is within 1.5 of the box's centre: 3 units at 0.1 a step.
    EXPECT_NEAR(Count(got, "Volume.Stay(Ball)"), 29, 2);
    EXPECT_EQ(Count(got, "Volume.Stay(Ball)"), Count(got, "Ball.Stay(Volume)"));
}

// Bounding boxes overlap at the volume's corner, the shapes do not: no event.
TEST_F(PhysicsTest, OverlappingBoundsWithoutContactReportNothing) {
    GameObject* holder = Object("Volume", {0, 0, 0});
    auto* volume = holder->AddComponent<SphereCollider>();
    Log(*holder);
    volume->isTrigger = true;
    volume->radius = 1.0f;
    Ball("Ball", {0.85f, 0.85f, 0.85f}, {}, 0.3f); // boxes overlap; the spheres are 0.47 apart
    Steps(5);
    EXPECT_TRUE(Take().empty());
}

// An object destroyed inside a volume leaves quietly (no exit, as a mainstream
// engine does), and the volume hears nothing more of it.
TEST_F(PhysicsTest, ObjectDestroyedInsideAVolumeSendsNoExitAndStopsReporting) {
    Log(Box("Volume", {0, 0, 0}, {4, 4, 4}, true)->gameObject());
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    Steps(3);
    EXPECT_EQ(Count(Take(), "Volume.Enter(Ball)"), 1);

    engine->Destroy(&ball->gameObject());
    Steps(1); // the stay of this frame's step still comes; the ball goes at its end
    EXPECT_EQ(Take(), (Events{"Volume.Stay(Ball)"}));
    Steps(5);
    EXPECT_TRUE(Take().empty());
}

// Deactivated inside a volume: no exit; active again while still inside: a new enter.
TEST_F(PhysicsTest, DeactivatedObjectLeavesWithoutExitAndEntersAgainWhenActivated) {
    Log(Box("Volume", {0, 0, 0}, {4, 4, 4}, true)->gameObject());
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    Steps(2);
    Take();

    ball->gameObject().SetActive(false);
    Steps(3);
    EXPECT_TRUE(Take().empty());

    ball->gameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(Take(), (Events{"Volume.Enter(Ball)"}));
}

// A volume that goes away is no exit either, for the body inside it.
TEST_F(PhysicsTest, DeactivatedVolumeSendsNoExitToTheBodyInside) {
    BoxCollider* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    Log(ball->gameObject());
    Steps(2);
    Take();
    volume->gameObject().SetActive(false);
    Steps(3);
    EXPECT_TRUE(Take().empty());
}

// A volume riding on a moving body (an activation volume on a car) finds what
// it passes; the event also goes to the body's object, and the volume never
// reports its own body.
TEST_F(PhysicsTest, VolumeRidingOnAMovingBodyMeetsWhatItPasses) {
    GameObject* car = Object("Car", {0, 0, 0});
    auto* body = car->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = {0, 0, 6};
    car->AddComponent<BoxCollider>()->size = {1, 1, 2};
    Log(*car);
    BoxCollider* volume = Box("Activation", {0, 0, 0}, {6, 2, 6}, true, car);
    Log(volume->gameObject());
    EXPECT_EQ(volume->attachedRigidbody(), body);

    // A parked car ahead, asleep on no ground (no gravity).
    Rigidbody* parked = Ball("Parked", {0, 0, 10});
    Log(parked->gameObject());

    Steps(30); // the volume's front edge passes z = 9.5 after about 1.1 s
    EXPECT_TRUE(Take().empty());
    Steps(40);
    const Events got = Take();
    EXPECT_EQ(Count(got, "Activation.Enter(Parked)"), 1);
    EXPECT_EQ(Count(got, "Car.Enter(Parked)"), 1);
    EXPECT_EQ(Count(got, "Parked.Enter(Activation)"), 1);
    EXPECT_EQ(Count(got, "Activation.Enter(Car)"), 0);
    EXPECT_GT(Count(got, "Activation.Stay(Parked)"), 0);
}

// A collider moved by code (no body) is moved in the world, and with no body
// on either side a volume and a collider report nothing.
TEST_F(PhysicsTest, MovedScenerySeesVolumesOnlyThroughBodies) {
    Log(Box("Volume", {0, 0, 0}, {2, 2, 2}, true)->gameObject());
    BoxCollider* crate = Box("Crate", {5, 0, 0}, {1, 1, 1});
    Steps(2);
    crate->transform().localPosition = {0, 0, 0};
    Steps(2);
    EXPECT_TRUE(Take().empty());

    Rigidbody* ball = Ball("Ball", {20, 0, 0});
    Steps(1);
    ball->transform().localPosition = {0.5f, 0, 0}; // a teleport, as code moves a car
    Steps(1);
    EXPECT_EQ(Take(), (Events{"Volume.Enter(Ball)"}));
}

// A volume moved by code finds a body that has fallen asleep, and leaves it.
TEST_F(PhysicsTest, VolumeMovedByCodeFindsASleepingBody) {
    BoxCollider* volume = Box("Volume", {10, 0, 0}, {2, 2, 2}, true);
    Log(volume->gameObject());
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    Steps(180);
    ASSERT_TRUE(ball->IsSleeping());
    volume->transform().localPosition = {0.5f, 0, 0};
    Steps(2);
    EXPECT_EQ(Take(), (Events{"Volume.Enter(Ball)", "Volume.Stay(Ball)"}));
    volume->transform().localPosition = {10, 0, 0};
    Steps(1);
    EXPECT_EQ(Take(), (Events{"Volume.Exit(Ball)"}));
}

// Pairs report in the order their colliders joined the world, enter before
// stay before exit within one pair, every step the same.
TEST_F(PhysicsTest, EventsComeInTheOrderCollidersJoined) {
    Log(Box("B", {10, 0, 0}, {2, 2, 2}, true)->gameObject());
    Log(Box("A", {0, 0, 0}, {2, 2, 2}, true)->gameObject());
    Ball("Second", {10, 0, 0});
    Ball("First", {0, 0, 0});
    Steps(1);
    EXPECT_EQ(Take(), (Events{"B.Enter(Second)", "A.Enter(First)"}));
    Steps(1);
    EXPECT_EQ(Take(), (Events{"B.Stay(Second)", "A.Stay(First)"}));
}

// Layers that ignore each other neither report nor collide.
TEST_F(PhysicsTest, IgnoredLayersNeitherReportNorCollide) {
    constexpr int kGhost = 12;
    Physics::IgnoreLayerCollision(kGhost, Layers::kDefault);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layers::kDefault, kGhost));

    Log(Box("Volume", {0, 0, 0}, {2, 2, 2}, true)->gameObject());
    Rigidbody* ghost = Ball("Ghost", {0, 0, 0});
    ghost->gameObject().layer = kGhost;
    Box("Ground", {0, -10, 0}, {20, 1, 20});
    Rigidbody* crate = Ball("Crate", {5, -8, 0});
    crate->useGravity = true;
    crate->gameObject().layer = kGhost;
    Steps(60);
    EXPECT_TRUE(Take().empty());
    EXPECT_LT(crate->transform().position().y, -12.0f) << "fell through the ground it ignores";

    // Allowed again: the pair is found at the next step.
    Physics::IgnoreLayerCollision(kGhost, Layers::kDefault, false);
    Steps(1);
    EXPECT_EQ(Take(), (Events{"Volume.Enter(Ghost)"}));
}

// A layer changed at run time is taken up at the next step: both stay in the
// world, so the pair ends with an exit.
TEST_F(PhysicsTest, LayerChangedOnTheFlyIsTakenUp) {
    constexpr int kGhost = 12;
    Physics::IgnoreLayerCollision(kGhost, Layers::kDefault);
    Log(Box("Volume", {0, 0, 0}, {2, 2, 2}, true)->gameObject());
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    Steps(1);
    EXPECT_EQ(Take(), (Events{"Volume.Enter(Ball)"}));
    ball->gameObject().layer = kGhost;
    Steps(2);
    EXPECT_EQ(Take(), (Events{"Volume.Exit(Ball)"}));
}

// A callback that deactivates the other object mid-dispatch: nothing more is
// sent about that pair, and the next pairs go on.
TEST_F(PhysicsTest, CallbackThatDeactivatesTheOtherStopsItsEvents) {
    GameObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, true)->gameObject();
    volume.AddComponent<Remover>();
    Log(volume);
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    Log(ball->gameObject());
    Log(Box("Other", {10, 0, 0}, {2, 2, 2}, true)->gameObject());
    Ball("Late", {10, 0, 0});
    Steps(2);
    EXPECT_EQ(Take(), (Events{"Other.Enter(Late)", "Other.Stay(Late)"}));
    EXPECT_FALSE(ball->gameObject().activeSelf());
}

TEST_F(PhysicsTest, TouchingTriggersListsTheVolumesAroundAnObject) {
    BoxCollider* a = Box("A", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider* b = Box("B", {1.5f, 0, 0}, {2, 2, 2}, true);
    Box("Far", {10, 0, 0}, {2, 2, 2}, true);
    Rigidbody* ball = Ball("Ball", {0.8f, 0, 0});
    Steps(1);
    std::vector<Collider*> touching;
    Physics::TouchingTriggers(ball->gameObject(), touching);
    EXPECT_EQ(touching, (std::vector<Collider*>{a, b}));
}

} // namespace
} // namespace roamer::testing

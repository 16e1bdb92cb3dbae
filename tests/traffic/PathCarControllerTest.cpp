// The node's entry and stay rules, called directly with a car's collider as
// the physics step calls them.

#include <array>

#include "TrafficFixture.h"

namespace roamer::testing {
namespace {

class NodeTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        before = Node("Before");
        car = Driver();
        hull = car->GetComponent<BoxCollider>();
        car->enginePower = 100.0f;
        car->pathToGo = before;
    }
    void ExpectDriving() const {
        EXPECT_FALSE(car->isSemaforInput);
        EXPECT_EQ(car->input, 1.0f);
        EXPECT_EQ(car->inputBrake, 0.0f);
    }
    void ExpectHeld() const {
        EXPECT_TRUE(car->isSemaforInput);
        EXPECT_EQ(car->input, 0.0f);
        EXPECT_EQ(car->inputBrake, 1.0f);
    }

    PathCarController* before = nullptr;
    TraficCarController* car = nullptr;
    BoxCollider* hull = nullptr;
};

// A dead end turns red on any entry, tagged or not, and leaves the entering
// car alone; from its first stay on, a traffic car is braked fully and held.
TEST_F(NodeTest, DeadEndTurnsRedOnAnyEntryAndHoldsTrafficFromItsFirstStay) {
    PathCarController* deadEnd = Node("DeadEnd");
    deadEnd->OnTriggerEnter(*Box("Ball"));
    EXPECT_EQ(deadEnd->semafor, SemaforEnum::rosu);

    deadEnd->semafor = SemaforEnum::verde;
    deadEnd->OnTriggerEnter(*hull);
    EXPECT_EQ(deadEnd->semafor, SemaforEnum::rosu);
    EXPECT_EQ(car->pathToGo.Get(), before);
    EXPECT_EQ(car->enginePower, 100.0f);
    EXPECT_FALSE(deadEnd->tcc);
    ExpectDriving();

    deadEnd->OnTriggerStay(*hull);
    EXPECT_EQ(deadEnd->tcc.Get(), car);
    ExpectHeld();
    deadEnd->OnTriggerStay(*hull);
    ExpectHeld();
}

// Only colliders tagged "TrafficCar" count, and a tagged object without a
// driver is passed over rather than trusted.
TEST_F(NodeTest, EntriesAndStaysOfOtherCollidersChangeNothing) {
    PathCarController* next = Node("Next");
    PathCarController* node = Node("Node", {next});
    node->semafor = SemaforEnum::rosu;
    for (BoxCollider* other : {Box("Ball"), Box("Tagged", "TrafficCar")}) {
        node->OnTriggerEnter(*other);
        node->OnTriggerStay(*other);
    }
    EXPECT_FALSE(node->tcc);
    EXPECT_EQ(node->semafor, SemaforEnum::rosu);
    EXPECT_EQ(car->pathToGo.Get(), before);
    ExpectDriving();
}

// How the node's force-direction flags and the car's own flag decide
// whether the car is redirected; its engine power is scaled every time.
TEST_F(NodeTest, ForceDirectionFlagsDecideWhetherTheCarIsRedirected) {
    struct Case {
        bool addForceDirection, invertForceDirection, forceDirectionModifier, carForced;
        bool forcedAfter, redirected;
    };
    const std::array<Case, 8> cases{{
        {false, false, false, false, false, true},
        {false, false, false, true, true, false}, // keeps its target
        {false, false, true, true, true, true},   // a modifier node redirects a forced car
        {true, false, false, false, true, false}, // set on entry, so kept at once
        {false, true, false, true, false, true},  // cleared, then redirected
        {false, true, false, false, false, true},
        {true, true, false, false, false, true}, // both flags leave it clear
        {true, true, false, true, false, true},
    }};
    PathCarController* next = Node("Next");
    PathCarController* node = Node("Node", {next});
    node->procentajViteza = 0.8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "add " << c.addForceDirection << " invert " << c.invertForceDirection << " modifier "
                     << c.forceDirectionModifier << " forced " << c.carForced);
        node->addForceDirection = c.addForceDirection;
        node->invertForceDirection = c.invertForceDirection;
        node->forceDirectionModifier = c.forceDirectionModifier;
        car->forceDirection = c.carForced;
        car->pathToGo = before;
        car->enginePower = 100.0f;
        node->OnTriggerEnter(*hull);
        EXPECT_EQ(car->forceDirection, c.forcedAfter);
        EXPECT_EQ(car->pathToGo.Get(), c.redirected ? next : before);
        EXPECT_FLOAT_EQ(car->enginePower, 80.0f);
        EXPECT_EQ(node->tcc.Get(), car);
    }
}

// A forced car keeps its target through a red node that does not redirect
// it, yet its power is scaled and it is stopped.
TEST_F(NodeTest, ForcedCarKeepsItsTargetButIsStillScaledAndStoppedAtRed) {
    PathCarController* node = Node("Node", {Node("Next")});
    node->semafor = SemaforEnum::rosu;
    node->procentajViteza = 0.5f;
    car->forceDirection = true;
    node->OnTriggerEnter(*hull);
    EXPECT_EQ(car->pathToGo.Get(), before);
    EXPECT_FLOAT_EQ(car->enginePower, 50.0f);
    ExpectHeld();
}

// A single option is always taken and never sets forceDirection, even when
// that option is a modifier.
TEST_F(NodeTest, SingleOptionIsAlwaysTakenWithoutForcingDirection) {
    PathCarController* only = Node("Only");
    only->forceDirectionModifier = true;
    PathCarController* node = Node("Node", {only});
    for (int i = 0; i < 5; ++i) {
        car->pathToGo = before;
        node->OnTriggerEnter(*hull);
        EXPECT_EQ(car->pathToGo.Get(), only);
        EXPECT_FALSE(car->forceDirection);
    }
}

// Of several options each is drawn about equally often; drawing a modifier
// sets the car's forceDirection, drawing another leaves it clear.
TEST_F(NodeTest, SeveralOptionsAreDrawnUniformlyAndAModifierForcesDirection) {
    std::array<PathCarController*, 3> options{Node("A"), Node("B"), Node("C")};
    options[2]->forceDirectionModifier = true;
    PathCarController* node = Node("Node", {options[0], options[1], options[2]});
    std::array<int, 3> drawn{};
    constexpr int kEntries = 600;
    for (int i = 0; i < kEntries; ++i) {
        car->forceDirection = false;
        node->OnTriggerEnter(*hull);
        const auto* target = car->pathToGo.Get();
        const auto index =
            static_cast<std::size_t>(std::find(options.begin(), options.end(), target) - options.begin());
        ASSERT_LT(index, options.size());
        drawn[index] += 1;
        EXPECT_EQ(car->forceDirection, index == 2);
    }
    for (int count : drawn)
        EXPECT_NEAR(count, kEntries / 3, 50);
}

// Speed factors compound over the nodes a car passes: 0.5 then 1.0 leaves half.
TEST_F(NodeTest, SpeedFactorsCompoundOverTheNodesPassed) {
    PathCarController* next = Node("Next");
    PathCarController* slow = Node("Slow", {next});
    PathCarController* plain = Node("Plain", {next});
    slow->procentajViteza = 0.5f;
    slow->OnTriggerEnter(*hull);
    plain->OnTriggerEnter(*hull);
    EXPECT_FLOAT_EQ(car->enginePower, 50.0f);
    slow->OnTriggerEnter(*hull);
    EXPECT_FLOAT_EQ(car->enginePower, 25.0f);
}

// Staying: green releases, red holds, yellow (and no colour) change nothing,
// for a car that was driving and for one that was held.
TEST_F(NodeTest, StayReleasesOnGreenHoldsOnRedAndLeavesYellowAlone) {
    struct Case {
        SemaforEnum colour;
        bool wasHeld;
        bool heldAfter;
    };
    const std::array<Case, 8> cases{{
        {SemaforEnum::verde, true, false},
        {SemaforEnum::verde, false, false},
        {SemaforEnum::rosu, false, true},
        {SemaforEnum::rosu, true, true},
        {SemaforEnum::galben, true, true},
        {SemaforEnum::galben, false, false},
        {SemaforEnum{}, true, true},
        {SemaforEnum{}, false, false},
    }};
    PathCarController* node = Node("Node", {Node("Next")});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "colour " << static_cast<int>(c.colour) << " held " << c.wasHeld);
        node->semafor = c.colour;
        car->isSemaforInput = c.wasHeld;
        if (c.wasHeld)
            car->Franeaza();
        else
            car->Accelereaza();
        node->OnTriggerStay(*hull);
        if (c.heldAfter)
            ExpectHeld();
        else
            ExpectDriving();
    }
}

// A node that first becomes active is green whatever the scene left in it.
TEST_F(NodeTest, NodeStartsGreen) {
    GameObject* o = engine->CreateGameObject("Node");
    o->SetActive(false);
    auto* node = o->AddComponent<PathCarController>();
    node->semafor = SemaforEnum::rosu;
    o->SetActive(true);
    EXPECT_EQ(node->semafor, SemaforEnum::verde);
}

} // namespace
} // namespace roamer::testing

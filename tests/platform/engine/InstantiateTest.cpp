/*
 * Checks that Instantiate makes a working copy of an object tree. The fixture builds a car with a
 * wheel below it and references running inside and out of that tree; the tests copy it, inspect
 * the copy, and compare the hooks that the Recorder components logged. That log is shared by all
 * recorders and emptied by TakeCalls, so a test must clear it after its own preparation and before
 * the step it measures. The last test does the same with a template read from a prefab file.
 */
#include <glm/gtc/epsilon.hpp>

#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// Positions that went through a rotation carry rounding errors, so each axis may differ by up to
// 0.0001.
bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class InstantiateTest : public EngineTest {
protected:
    // Car (Recorder) with a child Wheel (Recorder) and an Outside object. The
    // car's references lead into its own tree and out of it.
    InstantiateTest() {
        car = Make("Car");
        wheel = Make("Wheel", &car->gameObject());
        outside = engine->CreateGameObject("Outside");
        car->gameObject().tag = "Player";
        car->gameObject().layer = 9;
        car->count = 7;
        car->speed = 2.5f;
        car->label = "red";
        car->target = &wheel->gameObject();
        car->peer = wheel;
        car->targets = {&car->gameObject(), &wheel->gameObject(), outside};
        wheel->count = 3;
        wheel->target = &car->gameObject();
        wheel->peer = car;
        wheel->transform().localPosition = {1.0f, 0.0f, 2.0f};
        // Drops the hooks logged while the tree was built, so that each test sees only its own.
        TakeCalls();
    }

    Recorder* car = nullptr;
    Recorder* wheel = nullptr;
    GameObject* outside = nullptr;
};

TEST_F(InstantiateTest, CopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
    GameObject* copy =
        engine->Instantiate(car->gameObject(), {5.0f, 0.0f, 0.0f}, Transform::FromEuler({0, 90, 0}));

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Car(Clone)");
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->layer, 9);
    // Stops the test here if the child is missing, before GetChild(0) is used.
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject& copiedWheel = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copiedWheel.name, "Wheel");
    auto* copied = copy->GetComponent<Recorder>();
    auto* copiedWheelRecorder = copiedWheel.GetComponent<Recorder>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copiedWheelRecorder, nullptr);
    ASSERT_NE(copied, car);

    EXPECT_EQ(copied->count, 7);
    EXPECT_EQ(copied->speed, 2.5f);
    EXPECT_EQ(copied->label, "red");
    EXPECT_EQ(copied->target.Get(), &copiedWheel);
    EXPECT_EQ(copied->peer.Get(), copiedWheelRecorder);
    ASSERT_EQ(copied->targets.size(), 3u);
    EXPECT_EQ(copied->targets[0].Get(), copy);
    EXPECT_EQ(copied->targets[1].Get(), &copiedWheel);
    EXPECT_EQ(copied->targets[2].Get(), outside) << "a reference out of the tree stays";
    // The car refers to the wheel and the wheel back to the car, so references must be redirected
    // in both directions, whichever object is copied first.
    EXPECT_EQ(copiedWheelRecorder->target.Get(), copy);
    EXPECT_EQ(copiedWheelRecorder->peer.Get(), copied);

    // The original is untouched.
    EXPECT_EQ(car->target.Get(), &wheel->gameObject());
    EXPECT_EQ(wheel->peer.Get(), car);

    // Awake ran once per copy, after the fields and the placement were in.
    EXPECT_EQ(TakeCalls(),
              (Calls{"Car(Clone).Awake", "Car(Clone).OnEnable", "Wheel.Awake", "Wheel.OnEnable"}));
    // The original car woke before its count was set and saw 0, so a 7 here can only come from
    // fields filled in before the copy's Awake.
    EXPECT_EQ(copied->countAtAwake, 7);
    EXPECT_EQ(copiedWheelRecorder->countAtAwake, 3);
    // The quarter turn takes the wheel's offset (1, 0, 2) to (2, 0, -1); adding the car's (5, 0,
    // 0) gives the (7, 0, -1) expected below.
    EXPECT_TRUE(Near(copied->positionAtAwake, {5.0f, 0.0f, 0.0f}));
    // The wheel sits at (1, 0, 2) in a car turned a quarter right.
    EXPECT_TRUE(Near(copiedWheelRecorder->positionAtAwake, {7.0f, 0.0f, -1.0f}));
}

// The two flags act differently: a disabled component on an active object still gets Awake but no
// OnEnable, while a component on an inactive object gets neither. Hence the single call at the
// end.
TEST_F(InstantiateTest, CopyKeepsEachObjectsActiveFlagAndEachComponentsEnabledFlag) {
    car->SetEnabled(false);
    wheel->gameObject().SetActive(false);
    TakeCalls();
    GameObject* copy = engine->Instantiate(car->gameObject());
    GameObject& copiedWheel = copy->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(copy->GetComponent<Recorder>()->enabled());
    EXPECT_FALSE(copiedWheel.activeSelf());
    EXPECT_EQ(TakeCalls(), (Calls{"Car(Clone).Awake"}));
}

TEST_F(InstantiateTest, InactiveTemplateGivesAnInactiveCopyThatWakesWhenActivated) {
    car->gameObject().SetActive(false);
    TakeCalls();
    GameObject* copy = engine->Instantiate(car->gameObject());
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_EQ(TakeCalls(), Calls{});
    // A whole frame must not wake the inactive copy either.
    Frame();
    EXPECT_EQ(TakeCalls(), Calls{});

    copy->SetActive(true);
    EXPECT_EQ(TakeCalls(),
              (Calls{"Car(Clone).Awake", "Car(Clone).OnEnable", "Wheel.Awake", "Wheel.OnEnable"}));
    // The copied fields are still in place when Awake comes late.
    EXPECT_EQ(copy->GetComponent<Recorder>()->countAtAwake, 7);
}

// The call log is not cleared on the way, so the final list also proves that loading the template
// ran no hook.
TEST_F(EngineTest, PrefabTemplateNeverWakesButItsCopiesDo) {
    WriteAsset(
        "prefabs/Cone.json",
        R"({"name": "Cone", "components": [{"type": "Recorder", "fields": {"count": 2, "target": "Cone"}}]})");
    GameObject* cone = engine->scenes.Template("Cone");
    ASSERT_NE(cone, nullptr) << ErrorsText(Errors());
    EXPECT_FALSE(cone->activeInHierarchy());

    // The quaternion takes w first, so this is no rotation.
    GameObject* copy = engine->Instantiate(*cone, {1.0f, 2.0f, 3.0f}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->scene(), &engine->scenes.GetActiveScene());
    // The prefab's target names the prefab itself, and in the copy it must lead to the copy, not
    // to the template.
    EXPECT_EQ(copy->GetComponent<Recorder>()->target.Get(), copy);
    EXPECT_EQ(TakeCalls(), (Calls{"Cone(Clone).Awake", "Cone(Clone).OnEnable"}));
    EXPECT_EQ(engine->scenes.Template("Cone"), cone) << "a prefab is read once";
    EXPECT_TRUE(Errors().empty()) << ErrorsText(Errors());
}

} // namespace
} // namespace roamer::testing

// Brake and reversing lamps: lit from the player's pedals and gear, or from a
// traffic car's wheel brakes, and the tail lights the headlights switch kept
// on for a stop and handed back to the headlights after.

#include "vehicle/BrakeLampController.h"
#include "VehicleFixture.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/WheelCollider.h"

namespace roamer::testing {
namespace {

constexpr glm::vec4 kLens{0.42f, 0.04f, 0.04f, 1.0f};

class BrakeLampTest : public VehicleTest {
protected:
    // The player's car: a dark lens on the body, a tail light the low beam
    // switches (with a light of its own), a reversing lamp.
    void SetUp() override {
        car = MakeCar([&](CarDetailController& d) {
            GameObject& root = d.gameObject();
            lens = Mesh(*Child(*Child(root, "Body"), "TailLampLeft"), kLens, 0.0f);
            GameObject* lights = Child(root, "Lights");
            tail = Child(*lights, "TailLightLeft");
            tail->SetActive(false);
            tailMesh = Mesh(*tail, {1.0f, 0.1f, 0.07f, 1.0f}, 1.2f);
            tailLight = tail->AddComponent<Light>();
            tailLight->intensity = 1.2f;
            d.luminiAnexeFazaScurta.emplace_back(tail);
            reverse = Mesh(*Child(*lights, "ReverseLampLeft"), {0.7f, 0.7f, 0.7f, 1.0f}, 0.0f);
            lamps = root.AddComponent<BrakeLampController>();
        });
        Frames(1);
    }
    MeshRenderer* Mesh(GameObject& object, glm::vec4 colour, float emission) {
        auto* mesh = object.AddComponent<MeshRenderer>();
        mesh->color = colour;
        mesh->emission = emission;
        return mesh;
    }
    VehicleController& Controller() { return *car.controller; }

    TestCar car;
    BrakeLampController* lamps = nullptr;
    MeshRenderer* lens = nullptr;
    GameObject* tail = nullptr;
    MeshRenderer* tailMesh = nullptr;
    Light* tailLight = nullptr;
    MeshRenderer* reverse = nullptr;
};

TEST_F(BrakeLampTest, BrakingLightsTheLensAndTheTailLightThenGivesThemBack) {
    Controller().brakeInput = 0.6f;
    Frames(1);
    EXPECT_FLOAT_EQ(lens->emission, 2.5f);
    EXPECT_FLOAT_EQ(lens->color.r, 1.0f);
    EXPECT_NEAR(lens->color.g, 0.04f / 0.42f, 1e-5f);
    EXPECT_TRUE(tail->activeSelf()) << "lit for the stop with the headlights off";
    EXPECT_FLOAT_EQ(tailMesh->emission, 2.5f);
    EXPECT_FLOAT_EQ(tailLight->intensity, 3.6f);
    EXPECT_FLOAT_EQ(reverse->emission, 0.0f);

    Controller().brakeInput = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(lens->emission, 0.0f);
    EXPECT_EQ(lens->color, kLens);
    EXPECT_FALSE(tail->activeSelf());
    EXPECT_FLOAT_EQ(tailMesh->emission, 1.2f);
    EXPECT_FLOAT_EQ(tailLight->intensity, 1.2f);
}

// The tail light belongs to the headlights outside a stop, whichever way
// they were switched during it.
TEST_F(BrakeLampTest, TailLightFollowsTheHeadlightsAfterAStop) {
    struct Case {
        bool before, during;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.during));
        Controller().lowBeamHeadLightsOn = c.before;
        Frames(1);
        EXPECT_EQ(tail->activeSelf(), c.before);
        Controller().brakeInput = 1.0f;
        Frames(1);
        Controller().lowBeamHeadLightsOn = c.during;
        Frames(2);
        EXPECT_TRUE(tail->activeSelf()) << "on for as long as the car brakes";
        Controller().brakeInput = 0.0f;
        Frames(1);
        EXPECT_EQ(tail->activeSelf(), c.during);
    }
}

// With the automatic in reverse the brake pedal drives backwards: the
// reversing lamps shine and the brake lamps stay dark until the throttle brakes.
TEST_F(BrakeLampTest, InReverseTheThrottleBrakesAndTheReversingLampShines) {
    Controller().currentGear = -1;
    Controller().brakeInput = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(reverse->emission, 1.5f);
    EXPECT_FLOAT_EQ(lens->emission, 0.0f);
    Controller().brakeInput = 0.0f;
    Controller().throttleInput = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(lens->emission, 2.5f);
    Controller().currentGear = 0;
    Frames(1);
    EXPECT_FLOAT_EQ(reverse->emission, 0.0f);
    EXPECT_FLOAT_EQ(lens->emission, 0.0f) << "forward, the throttle drives";
}

// A traffic car has no controller: its wheels' brakes light its lamps.
TEST_F(BrakeLampTest, TrafficCarLampsFollowItsWheelBrakes) {
    RegisterPhysicsComponents();
    GameObject* traffic = engine->CreateGameObject("Traffic");
    traffic->SetActive(false);
    WheelCollider* wheel = Child(*traffic, "Wheel")->AddComponent<WheelCollider>();
    MeshRenderer* tailLamps = Mesh(*Child(*traffic, "TailLamps"), {0.9f, 0.08f, 0.06f, 1.0f}, 0.6f);
    traffic->AddComponent<BrakeLampController>();
    traffic->SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(tailLamps->emission, 0.6f);
    wheel->brakeTorque = 400.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(tailLamps->emission, 2.5f);
    wheel->brakeTorque = 0.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(tailLamps->emission, 0.6f);
}

} // namespace
} // namespace roamer::testing

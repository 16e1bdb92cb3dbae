#pragma once

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineComponents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleComponents.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/Vehicles.h"
#include "support/EngineTest.h"

namespace roamer::testing {

// The engine fixture over the game's assets, with a large flat ground, and
// the test car template (assets/prefabs/TestCar.json) at hand.
class DrivingTest : public EngineTest {
protected:
    DrivingTest() : EngineTest(Start::Later) {
        RegisterEngineComponents();
        RegisterPhysicsComponents();
        RegisterVehicleComponents();
        StartEngine({.assetsDirectory = ROAMER_ASSETS_DIR, .dataDirectory = {}, .seed = 1, .localDate = {}});
        AddInactive<BoxCollider>(*engine->CreateGameObject("Ground"), [](BoxCollider& ground) {
            ground.transform().localPosition = {0, -0.5f, 0};
            ground.size = {20000, 1, 20000};
        });
    }

    const VehicleController& Template() {
        GameObject* t = engine->scenes.Template("TestCar");
        EXPECT_NE(t, nullptr);
        return *t->GetComponent<VehicleController>();
    }
    // The test car at rest on the ground, settled on its springs.
    VehicleController* Spawn(glm::vec3 position = {0, 0, 0}, glm::quat rotation = {1, 0, 0, 0},
                             bool player = true) {
        VehicleController* car = Vehicles::Spawn(Template(), position, rotation, player, true, true);
        Seconds(1.0f);
        return car;
    }

    static void Press(VehicleController& car, float throttle, float brake = 0.0f, float steer = 0.0f,
                      float handbrake = 0.0f) {
        car.controls.throttle = throttle;
        car.controls.brake = brake;
        car.controls.steer = steer;
        car.controls.handbrake = handbrake;
    }
    // Degrees the car faces right of +Z.
    static float Heading(const VehicleController& car) {
        const glm::vec3 f = car.transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

} // namespace roamer::testing

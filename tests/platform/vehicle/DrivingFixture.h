#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineComponents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleComponents.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/Vehicles.h"
#include "support/TempDirectory.h"

namespace roamer::testing {

// A fresh engine over the game's assets, with a large flat ground, and the
// test car template (assets/prefabs/TestCar.json) at hand.
class DrivingTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    DrivingTest() {
        RegisterEngineComponents();
        RegisterPhysicsComponents();
        RegisterVehicleComponents();
        engine = std::make_unique<Engine>(EngineOptions{
            .assetsDirectory = ROAMER_ASSETS_DIR, .dataDirectory = data.Path(), .seed = 1, .localDate = {}});
        GameObject* ground = engine->CreateGameObject("Ground");
        ground->SetActive(false);
        ground->transform().localPosition = {0, -0.5f, 0};
        ground->AddComponent<BoxCollider>()->size = {20000, 1, 20000};
        ground->SetActive(true);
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

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine->Frame(kFrame);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
    // Runs frames until `done` holds or `limit` seconds pass; the seconds it took, or -1.
    float Until(const std::function<bool()>& done, float limit) {
        for (int frame = 1; frame <= static_cast<int>(limit / kFrame); ++frame) {
            engine->Frame(kFrame);
            if (done())
                return static_cast<float>(frame) * kFrame;
        }
        return -1.0f;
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

    TempDirectory data;
    std::unique_ptr<Engine> engine;
};

} // namespace roamer::testing

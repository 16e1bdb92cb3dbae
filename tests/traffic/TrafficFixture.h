#pragma once

#include <string>

#include "core/CoreFixture.h"
#include "platform/physics/PhysicsComponents.h"
#include "support/TrafficScene.h"
#include "traffic/TrafficComponents.h"

namespace roamer::testing {

// The core fixture (a fresh engine on empty scenes, a game manager on
// request) with the traffic components, and builders for the small scenes
// the traffic rules need.
class TrafficTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        RegisterPhysicsComponents();
        RegisterTrafficComponents();
    }

    // An object with a collider, as something entering a node or a volume;
    // with physics, it stands still where it is put.
    BoxCollider* Box(const std::string& name, const std::string& tag = "Untagged",
                     glm::vec3 position = glm::vec3(0.0f)) {
        GameObject* o = engine->CreateGameObject(name);
        o->tag = tag;
        o->transform().localPosition = position;
        return o->AddComponent<BoxCollider>();
    }

    // A traffic driver without a body, for its rules alone: front wheel
    // objects with their physics wheels and a probe origin, so its frame
    // step runs; the car stays where it is put.
    TraficCarController* Driver(glm::vec3 position = glm::vec3(0.0f)) {
        BoxCollider* box = Box("Car", "TrafficCar", position);
        GameObject& car = box->gameObject();
        auto* driver = car.AddComponent<TraficCarController>();
        GameObject* left = traffic_scene::Child(*engine, car, "WheelFL", {-0.8f, 0.45f, 1.35f});
        GameObject* right = traffic_scene::Child(*engine, car, "WheelFR", {0.8f, 0.45f, 1.35f});
        driver->frontLeft = left;
        driver->frontRight = right;
        auto* leftWheel = left->AddComponent<WheelCollider>();
        auto* rightWheel = right->AddComponent<WheelCollider>();
        GameObject* rear = traffic_scene::Child(*engine, car, "WheelRR", {0.8f, 0.45f, -1.3f});
        auto* rearWheel = rear->AddComponent<WheelCollider>();
        driver->motricWheels = {rearWheel};
        driver->allWheels = {leftWheel, rightWheel, rearWheel};
        driver->RayCasterPosFront = traffic_scene::Child(*engine, car, "ProbeOrigin", {0.0f, 0.7f, 2.3f});
        return driver;
    }

    // A node with the given options and no volume, for calling its reactions directly.
    PathCarController* Node(const std::string& name, std::vector<PathCarController*> options = {}) {
        auto* node = engine->CreateGameObject(name)->AddComponent<PathCarController>();
        for (PathCarController* option : options)
            node->listOfOptions.emplace_back(option);
        return node;
    }
};

} // namespace roamer::testing

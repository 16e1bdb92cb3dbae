#pragma once

// Builders for small traffic scenes made in code: ground, path nodes and
// traffic cars laid out as a city map lays them out. Shared by the traffic
// tests and the ring-road benchmark, so both drive the same car.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/BuildInactive.h"
#include "traffic/PathCarController.h"
#include "traffic/TraficCarController.h"

namespace roamer::traffic_scene {

// The traffic car: 1,200 kg, a 1.8 x 0.8 x 4.2 m hull, front wheels that
// steer, rear wheels that drive.
inline constexpr float kCarMass = 1200.0f;
inline constexpr float kWheelRadius = 0.34f;
inline constexpr float kCarDrag = 0.15f; // per second: the speed a torque settles at
// Brake torque per unit of engine power: half braking (what a car ahead asks
// for) stops a city-speed car within the probe's 7 m.
inline constexpr float kBreakPower = 3.0f;
inline constexpr float kHullHalfLength = 2.1f;
// A node's trigger volume: across the lane, up into the car bodies, along the lane.
inline constexpr glm::vec3 kNodeSize{10.0f, 2.0f, 3.0f};
inline constexpr float kWheelTrack = 0.8f; // half the distance between the front wheels

inline glm::quat Yaw(float degrees) {
    return Transform::FromEuler({0.0f, degrees, 0.0f});
}

inline GameObject* Child(Engine& engine, GameObject& parent, const std::string& name, glm::vec3 local) {
    GameObject* o = engine.CreateGameObject(name, &parent.transform());
    o->transform().localPosition = local;
    return o;
}

inline BoxCollider* Ground(Engine& engine, glm::vec3 center, glm::vec3 size) {
    GameObject* o = engine.CreateGameObject("Ground");
    o->transform().localPosition = center - glm::vec3(0.0f, size.y * 0.5f, 0.0f);
    return &testing::AddInactive<BoxCollider>(*o, [&](BoxCollider& ground) { ground.size = size; });
}

// A node on the road at `position`, facing along the lane; its aiming points
// sit a wheel track to either side at wheel height.
// A node where a light stops cars is made deeper, so that a braking car
// comes to rest inside it and the light's green finds it there.
inline PathCarController* Node(Engine& engine, glm::vec3 position, float yawDegrees,
                               const std::string& name = "Node", glm::vec3 size = kNodeSize) {
    GameObject* o = engine.CreateGameObject(name);
    o->transform().localPosition = position;
    o->transform().localRotation = Yaw(yawDegrees);
    PathCarController* node = nullptr;
    testing::BuildInactive(*o, [&](GameObject& n) {
        auto* volume = n.AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = size;
        volume->center = {0.0f, size.y * 0.5f, 0.0f};
        node = n.AddComponent<PathCarController>();
        node->LPoint = Child(engine, n, "L", {-kWheelTrack, 0.45f, 0.0f});
        node->RPoint = Child(engine, n, "R", {kWheelTrack, 0.45f, 0.0f});
    });
    return node;
}

inline void Link(PathCarController& from, PathCarController& to) {
    from.listOfOptions.emplace_back(&to);
}

// A straight road along +Z: the ground under it and `count` nodes, one every
// 10 m from the origin, named Node0, Node1, ... and not yet linked.
inline std::vector<PathCarController*> StraightLane(Engine& engine, int count) {
    Ground(engine, {0, 0, 200}, {40, 1, 500});
    std::vector<PathCarController*> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(
            Node(engine, {0, 0, 10.0f * static_cast<float>(i)}, 0.0f, "Node" + std::to_string(i)));
    return nodes;
}

// The per-wheel drive torque at which a car settles at `speed` on flat
// ground: drag plus rolling resistance, shared by the two driven wheels.
inline float EnginePowerFor(float speed) {
    const float resistance = kCarMass * kCarDrag * speed + 0.015f * kCarMass * 9.81f;
    return resistance * kWheelRadius / 2.0f;
}

// A traffic car heading for `first`, already rolling at `speed` along its nose.
inline TraficCarController* Car(Engine& engine, glm::vec3 position, float yawDegrees, float enginePower,
                                PathCarController* first, float speed = 0.0f,
                                const std::string& name = "TrafficCar") {
    GameObject* car = engine.CreateGameObject(name);
    TraficCarController* driver = nullptr;
    testing::BuildInactive(*car, [&](GameObject&) {
        car->tag = "TrafficCar";
        car->layer = Layers::kTrafficCollider;
        car->transform().localPosition = position;
        car->transform().localRotation = Yaw(yawDegrees);
        auto* body = car->AddComponent<Rigidbody>();
        body->mass = kCarMass;
        body->drag = kCarDrag;
        body->automaticCenterOfMass = false;
        body->centerOfMass = {0.0f, 0.45f, 0.05f};
        body->velocity = Yaw(yawDegrees) * glm::vec3(0.0f, 0.0f, speed);
        auto* hull = car->AddComponent<BoxCollider>();
        hull->center = {0.0f, 0.75f, 0.0f};
        hull->size = {1.8f, 0.8f, 2.0f * kHullHalfLength};
        driver = car->AddComponent<TraficCarController>();
        driver->enginePower = enginePower;
        driver->breakPower = kBreakPower;
        driver->pathToGo = first;
        const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        const glm::vec3 places[] = {{-kWheelTrack, 0.45f, 1.35f},
                                    {kWheelTrack, 0.45f, 1.35f},
                                    {-kWheelTrack, 0.45f, -1.3f},
                                    {kWheelTrack, 0.45f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = Child(engine, *car, names[i], places[i]);
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = kWheelRadius;
            driver->allWheels.emplace_back(wheel);
            if (i >= 2)
                driver->motricWheels.emplace_back(wheel);
        }
        driver->frontLeft = &car->transform().GetChild(0)->gameObject();
        driver->frontRight = &car->transform().GetChild(1)->gameObject();
        driver->RayCasterPosFront = Child(engine, *car, "ProbeOrigin", {0.0f, 0.7f, kHullHalfLength + 0.2f});
    });
    return driver;
}

} // namespace roamer::traffic_scene

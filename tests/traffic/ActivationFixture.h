#pragma once

#include <string>

#include "TrafficFixture.h"
#include "traffic/TrafficCarActivationController.h"

namespace roamer::testing {

// A 20 x 4 x 20 activation volume at the origin, and bodies that glide
// through it.
class ActivationTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        GameObject* o = engine->CreateGameObject("Volume");
        o->SetActive(false);
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {20, 4, 20};
        volume = o->AddComponent<TrafficCarActivationController>();
        o->SetActive(true);
    }
    // A body gliding along +Z at `speed`, without gravity.
    Rigidbody* Mover(const std::string& name, const std::string& tag, glm::vec3 at, float speed,
                     glm::vec3 size = glm::vec3(1.0f)) {
        GameObject* o = engine->CreateGameObject(name);
        o->SetActive(false);
        o->tag = tag;
        o->transform().localPosition = at;
        auto* body = o->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->velocity = {0, 0, speed};
        o->AddComponent<BoxCollider>()->size = size;
        o->SetActive(true);
        return body;
    }
    TrafficCarActivationController* volume = nullptr;
};

} // namespace roamer::testing

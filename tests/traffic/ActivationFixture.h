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
        BuildInactive(*engine->CreateGameObject("Volume"), [&](GameObject& o) {
            auto* box = o.AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {20, 4, 20};
            volume = o.AddComponent<TrafficCarActivationController>();
        });
    }
    // A body gliding along +Z at `speed`, without gravity.
    Rigidbody* Mover(const std::string& name, const std::string& tag, glm::vec3 at, float speed,
                     glm::vec3 size = glm::vec3(1.0f)) {
        GameObject* o = engine->CreateGameObject(name);
        o->tag = tag;
        o->transform().localPosition = at;
        Rigidbody* body = nullptr;
        BuildInactive(*o, [&](GameObject& mover) {
            body = mover.AddComponent<Rigidbody>();
            body->useGravity = false;
            body->velocity = {0, 0, speed};
            mover.AddComponent<BoxCollider>()->size = size;
        });
        return body;
    }
    TrafficCarActivationController* volume = nullptr;
};

} // namespace roamer::testing

#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "support/EngineTest.h"

namespace roamer::testing {

// Writes "Receiver.Enter(Other)" (or Stay, Exit) for every trigger event its
// object gets, into the fixture's list.
class TriggerLog : public Component {
    ROAMER_COMPONENT(TriggerLog)

public:
    std::vector<std::string>* events = nullptr;
    void OnTriggerEnter(Collider& other) override { Write("Enter", other); }
    void OnTriggerStay(Collider& other) override { Write("Stay", other); }
    void OnTriggerExit(Collider& other) override { Write("Exit", other); }

private:
    void Write(const char* what, Collider& other) {
        if (events != nullptr)
            events->push_back(gameObject().name + "." + what + "(" + other.gameObject().name + ")");
    }
};

// The engine fixture with physics, and small builders for the objects the
// tests need. Frames run at the physics rate, so one frame is one step.
class PhysicsTest : public EngineTest {
protected:
    PhysicsTest() : EngineTest(Start::Later) {
        RegisterPhysicsComponents();
        StartEngine();
    }

    void Steps(int count) { Frames(count); }

    GameObject* Object(const std::string& name, glm::vec3 position, GameObject* parent = nullptr) {
        GameObject* o = engine->CreateGameObject(name, parent != nullptr ? &parent->transform() : nullptr);
        o->transform().localPosition = position;
        return o;
    }
    // A shape changed later is taken up at the next step.
    BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false,
                     GameObject* parent = nullptr) {
        return &AddInactive<BoxCollider>(*Object(name, position, parent), [&](BoxCollider& box) {
            box.size = size;
            box.isTrigger = trigger;
        });
    }
    // A body without gravity that moves at `velocity`, with a sphere on it.
    Rigidbody* Ball(const std::string& name, glm::vec3 position, glm::vec3 velocity = glm::vec3(0.0f),
                    float radius = 0.5f) {
        Rigidbody* body = nullptr;
        BuildInactive(*Object(name, position), [&](GameObject& o) {
            body = o.AddComponent<Rigidbody>();
            body->useGravity = false;
            body->velocity = velocity;
            o.AddComponent<SphereCollider>()->radius = radius;
        });
        return body;
    }
    TriggerLog* Log(GameObject& o) {
        auto* log = o.AddComponent<TriggerLog>();
        log->events = &events;
        return log;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

    std::vector<std::string> events;
};

} // namespace roamer::testing

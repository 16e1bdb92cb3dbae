#pragma once

// The trigger events of one physics world: each step the pairs of (trigger,
// collider) in exact contact are sorted by the order in which the two joined
// the world and compared with the last step's: OnTriggerEnter for new pairs,
// OnTriggerStay for pairs still there, OnTriggerExit for pairs gone, walked in
// that sorted order. Each event goes to the trigger's object (and its body's
// object, if the trigger rides on a body), then to the other collider's
// object (and its body's). Objects deactivated or destroyed by a callback
// stop receiving at once. Only the physics library's own sources include
// this (and with it Bullet).

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsSlots.h"

namespace roamer::physics_detail {

class PlacedBoxContacts;

class TriggerEvents {
public:
    // This step's pairs, from the dispatcher's contacts and the box triggers'
    // touches; `layerCollides` is the world's layer matrix.
    void Collect(btCollisionDispatcher& dispatcher, const PlacedBoxContacts& boxContacts,
                 const PhysicsSlots& slots, const std::array<std::uint32_t, 32>& layerCollides);
    // Sends the step's events; this step's pairs become the last step's.
    void Dispatch(Engine& engine);
    // The triggers that colliders under `root` touched at the last step.
    void Touching(const GameObject& root, const Engine& engine, std::vector<Collider*>& out) const;

private:
    struct Pair {
        Collider* trigger;
        Collider* other;
        std::uint64_t triggerSequence;
        std::uint64_t otherSequence;
        ObjectHandle triggerHandle;
        ObjectHandle otherHandle;
        PhysicsHandle triggerSlot;
        PhysicsHandle otherSlot;
        bool operator<(const Pair& o) const {
            return triggerSequence != o.triggerSequence ? triggerSequence < o.triggerSequence
                                                        : otherSequence < o.otherSequence;
        }
        bool operator==(const Pair& o) const {
            return triggerSequence == o.triggerSequence && otherSequence == o.otherSequence;
        }
    };
    enum class Event { Enter, Stay, Exit };

    void Add(const btCollisionObject* a, int partA, const btCollisionObject* b, int partB,
             const PhysicsSlots& slots, const std::array<std::uint32_t, 32>& layerCollides);
    void Send(Engine& engine, const Pair& pair, Event event);
    // Whether it called anyone.
    static bool SendTo(Engine& engine, GameObject& target, Collider& other, Event event);
    static bool IsCurrent(const Engine& engine, const Pair& pair);

    std::vector<Pair> previous, current;
};

} // namespace roamer::physics_detail

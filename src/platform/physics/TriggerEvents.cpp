/*
 * Turns the contacts of a physics step into trigger callbacks. Collect gathers the touching pairs
 * into `current`, sorted and free of duplicates; Dispatch then merges that list with `previous`,
 * sends the events and makes it the new `previous`, which Touching reads. A pair keeps raw
 * pointers across steps, so they are checked against its stored handles and slots before they are
 * followed.
 */
#include "platform/physics/TriggerEvents.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PlacedBoxShape.h"
#include "platform/physics/Rigidbody.h"

namespace roamer::physics_detail {

void TriggerEvents::Collect(btCollisionDispatcher& dispatcher, const PlacedBoxContacts& boxContacts,
                            const PhysicsSlots& slots, const std::array<std::uint32_t, 32>& layerCollides) {
    current.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool triggerA = a->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        const bool triggerB = b->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!triggerA && !triggerB)
            continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& point = m->getContactPoint(j);
            // Bullet also keeps points whose shapes are close but still apart; only a negative
            // distance is an overlap.
            if (point.getDistance() >= 0.0)
                continue;
            Add(a, point.m_index0, b, point.m_index1, slots, layerCollides);
            break;
        }
    }
    for (const TriggerTouch* touch : boxContacts.Touches())
        if (touch->touching)
            Add(touch->a, touch->partA, touch->b, touch->partB, slots, layerCollides);
    // Dispatch's merge relies on this order, and unique drops only neighbours, so the sort must
    // come first. The same pair can arrive more than once, from several manifolds for instance.
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
}

void TriggerEvents::Add(const btCollisionObject* a, int partA, const btCollisionObject* b, int partB,
                        const PhysicsSlots& slots, const std::array<std::uint32_t, 32>& layerCollides) {
    Collider* ca = slots.ColliderOf(a, partA);
    Collider* cb = slots.ColliderOf(b, partB);
    if (ca == nullptr || cb == nullptr)
        return;
    const int layerA = ca->gameObject().layer, layerB = cb->gameObject().layer;
    // The range test guards both the index and the shift; a pair with a layer outside 0 to 31
    // skips the matrix and is kept.
    if (layerA >= 0 && layerA <= 31 && layerB >= 0 && layerB <= 31 &&
        (layerCollides[layerA] & (1u << layerB)) == 0)
        return;
    // The trigger side first; of two triggers, the one that joined first.
    if (!ca->isTrigger || (cb->isTrigger && cb->JoinOrder() < ca->JoinOrder()))
        std::swap(ca, cb);
    // Join orders, handles and slots are copied now, so that later steps can sort and check the
    // pair without following its pointers.
    current.push_back(
        {ca, cb, ca->JoinOrder(), cb->JoinOrder(), ca->Handle(), cb->Handle(), ca->Slot(), cb->Slot()});
}

// Walks both sorted lists at once, always taking the smaller head. With join orders (1,2), (1,5)
// before and (1,3), (1,5) now, it sends Exit for (1,2), Enter for (1,3) and Stay for (1,5).
void TriggerEvents::Dispatch(Engine& engine) {
    std::size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
            Send(engine, previous[i++], Event::Exit);
        } else if (i == previous.size() || current[j] < previous[i]) {
            Send(engine, current[j++], Event::Enter);
        } else {
            Send(engine, current[j++], Event::Stay);
            ++i;
        }
    }
    // Swapped only after the last event, so a callback that asks Touching still sees the step
    // before.
    previous.swap(current);
    current.clear();
}

void TriggerEvents::Send(Engine& engine, const Pair& pair, Event event) {
    // Checked again after every object whose components were called: a
    // callback may take either collider out.
    if (!IsCurrent(engine, pair))
        return;
    // SendTo returns true only if a callback ran; otherwise nothing can have changed and the
    // second check is skipped.
    if (SendTo(engine, pair.trigger->gameObject(), *pair.other, event) && !IsCurrent(engine, pair))
        return;
    // A body on the trigger's own object was served by the call above; without this comparison it
    // would get the event twice.
    if (Rigidbody* body = pair.trigger->attachedRigidbody();
        body != nullptr && &body->gameObject() != &pair.trigger->gameObject())
        if (SendTo(engine, body->gameObject(), *pair.other, event) && !IsCurrent(engine, pair))
            return;
    if (SendTo(engine, pair.other->gameObject(), *pair.trigger, event) && !IsCurrent(engine, pair))
        return;
    if (Rigidbody* body = pair.other->attachedRigidbody();
        body != nullptr && &body->gameObject() != &pair.other->gameObject())
        SendTo(engine, body->gameObject(), *pair.trigger, event);
}

bool TriggerEvents::SendTo(Engine& engine, GameObject& target, Collider& other, Event event) {
    bool called = false;
    // Taken before any callback, since afterwards either object may be gone and can't be asked for
    // its handle.
    const ObjectHandle targetHandle = target.Handle();
    const ObjectHandle otherHandle = other.Handle();
    const unsigned hook = event == Event::Enter  ? kHookTriggerEnter
                          : event == Event::Stay ? kHookTriggerStay
                                                 : kHookTriggerExit;
    // Goes by index and reads the size anew each round, because a callback may add or remove
    // components.
    for (std::size_t k = 0; k < target.Components().size(); ++k) {
        if (!target.activeInHierarchy())
            return called;
        Component& c = *target.Components()[k];
        // Most of an object's components (its colliders, its body) do not
        // listen: they are passed over without a call.
        if (!(c.Type().hooks & hook) || !c.isActiveAndEnabled() || c.IsBeingDestroyed())
            continue;
        switch (event) {
        case Event::Enter:
            engine.Guard(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
            break;
        case Event::Stay:
            engine.Guard(c, "OnTriggerStay", [&] { c.OnTriggerStay(other); });
            break;
        case Event::Exit:
            engine.Guard(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); });
            break;
        }
        called = true;
        // The registry is asked before `other` is used again: the reference may dangle once a
        // callback has run.
        if (engine.registry.Find(targetHandle) != &target || engine.registry.Find(otherHandle) != &other)
            return called;
        if (!other.IsInWorld())
            return called;
    }
    return called;
}

bool TriggerEvents::IsCurrent(const Engine& engine, const Pair& pair) {
    // Both handles must pass before the slots are compared, as Slot() follows the pointers.
    if (engine.registry.Find(pair.triggerHandle) != pair.trigger)
        return false;
    if (engine.registry.Find(pair.otherHandle) != pair.other)
        return false;
    // A collider that leaves the world loses its slot, and one that joins
    // again gets another (another generation at the least).
    return pair.trigger->Slot() == pair.triggerSlot && pair.other->Slot() == pair.otherSlot;
}

// Appends to `out` without clearing it, and skips colliders already there.
void TriggerEvents::Touching(const GameObject& root, const Engine& engine,
                             std::vector<Collider*>& out) const {
    auto under = [&](const Collider& c) {
        return &c.gameObject() == &root || c.transform().IsChildOf(root.transform());
    };
    auto add = [&](Collider* c) {
        if (std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    };
    for (const Pair& pair : previous) {
        if (!IsCurrent(engine, pair))
            continue;
        // With both colliders under `root`, only the pair's trigger is added. A trigger under
        // `root` that touches a solid collider outside it adds nothing.
        if (under(*pair.other))
            add(pair.trigger);
        else if (under(*pair.trigger) && pair.other->isTrigger)
            add(pair.other);
    }
}

} // namespace roamer::physics_detail

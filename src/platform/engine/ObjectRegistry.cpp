/*
 * Gives each engine object a handle of slot index and generation, so that a handle kept after its
 * object is gone can be recognised as stale.
 */
#include "platform/engine/ObjectRegistry.h"

#include <stdexcept>

namespace roamer {

ObjectRegistry::ObjectRegistry() : previous(current), serial(++serialCounter) {
    current = this;
    slots.emplace_back(); // slot 0 stays empty so that a zero handle never resolves
}

// Registries nest like a stack, so they must be destroyed in reverse order of creation.
ObjectRegistry::~ObjectRegistry() {
    current = previous;
}

ObjectHandle ObjectRegistry::Register(EngineObject* object) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectHandle handle) {
    if (handle.index >= slots.size() || slots[handle.index].generation != handle.generation)
        return;
    Slot& slot = slots[handle.index];
    slot.object = nullptr;
    // The new generation makes old handles to this slot fail the check above, also on a second
    // Unregister; 0 is skipped on wrap-around.
    if (++slot.generation == 0)
        slot.generation = 1;
    freeSlots.push_back(handle.index);
}

EngineObject::EngineObject() {
    if (ObjectRegistry::Current() == nullptr)
        throw std::logic_error("engine object created without an engine");
    handle = ObjectRegistry::Current()->Register(this);
}

EngineObject::~EngineObject() {
    if (ObjectRegistry::Current() != nullptr)
        ObjectRegistry::Current()->Unregister(handle);
}

} // namespace roamer

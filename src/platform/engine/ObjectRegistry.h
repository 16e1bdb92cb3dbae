#pragma once

#include <cstdint>
#include <vector>

namespace roamer {

class EngineObject;

// A handle names an engine object by its slot and the slot's generation. When the
// object is destroyed its slot's generation moves on, so every old handle to it
// reads as empty from then on, and a new object reusing the slot is never
// mistaken for the old one.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 never names a live object

    bool IsNull() const { return generation == 0; }
    friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

// The slot table behind every handle. One per engine; Ref<T> reaches the
// engine's table through Current().
class ObjectRegistry {
public:
    ObjectRegistry();
    ~ObjectRegistry();
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    ObjectHandle Register(EngineObject* object);
    void Unregister(ObjectHandle handle);
    // Inline: every Ref read comes here, thousands of times a frame.
    EngineObject* Find(ObjectHandle handle) const {
        if (handle.index >= slots.size())
            return nullptr;
        const Slot& slot = slots[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }

    static ObjectRegistry* Current() { return current; }
    // Unique for every registry ever made in this process, so that state kept
    // across engines (tests) can tell one engine from the next.
    std::uint64_t Serial() const { return serial; }

private:
    struct Slot {
        EngineObject* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    ObjectRegistry* previous = nullptr;
    std::uint64_t serial;
    static inline ObjectRegistry* current = nullptr;
    static inline std::uint64_t serialCounter = 0;
};

// Base of everything a handle can name: game objects and components.
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    ObjectHandle Handle() const { return handle; }

private:
    ObjectHandle handle;
};

} // namespace roamer

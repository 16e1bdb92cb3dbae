#include "platform/input/KeyboardDriving.h"

#include <cmath>

#include "platform/vehicle/VehicleControls.h"

namespace roamer {

void KeyboardDriving::Queue(Key key, bool down) {
    if (key == nullptr)
        return;
    // A full queue (a key held on auto-repeat while nothing steps) gives its
    // oldest event to the keys at once: the state stays right, and only a
    // press that old could be merged.
    if (count == queue.size()) {
        const Event& oldest = queue[first];
        keys.*(oldest.key) = oldest.down;
        first = (first + 1) % queue.size();
        --count;
    }
    queue[(first + count) % queue.size()] = {key, down};
    ++count;
}

void KeyboardDriving::BeginStep() {
    // Keys already changed for this step: their later events wait, in order,
    // for the next step; other keys' events still come in now.
    std::array<Key, kQueueSize> changed{};
    std::size_t changedCount = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Event event = queue[(first + i) % queue.size()];
        bool waits = false;
        for (std::size_t j = 0; j < changedCount && !waits; ++j)
            waits = changed[j] == event.key;
        if (waits) {
            queue[(first + kept++) % queue.size()] = event;
        } else if (keys.*(event.key) != event.down) {
            keys.*(event.key) = event.down;
            changed[changedCount++] = event.key;
        }
    }
    count = kept;
}

void KeyboardDriving::ReleaseAll() {
    keys = DrivingKeys{};
    first = 0;
    count = 0;
}

void KeyboardDriving::Apply(VehicleControls* controls, float deltaTime) {
    VehicleControls result = controls != nullptr ? *controls : VehicleControls{};
    input.Update(keys, deltaTime, result);
    const bool held = keys.throttle || keys.brake || keys.left || keys.right || keys.handbrake ||
                      keys.throttleAxis > input.deadZone || keys.brakeAxis > input.deadZone ||
                      std::abs(keys.steerAxis) > input.deadZone;
    const bool settling = result.throttle != 0.0f || result.brake != 0.0f || result.steer != 0.0f;
    const bool inPlay = held || settling;
    if (controls != nullptr) {
        if (inPlay || wasInPlay) {
            controls->throttle = result.throttle;
            controls->brake = result.brake;
            controls->steer = result.steer;
            controls->handbrake = result.handbrake;
        }
        // These change only on a key's press, so copying them back is otherwise a no-op.
        controls->lowBeam = result.lowBeam;
        controls->highBeam = result.highBeam;
        controls->indicator = result.indicator;
        controls->gearChange = result.gearChange;
        controls->horn = result.horn;
    }
    wasInPlay = inPlay;
}

} // namespace roamer

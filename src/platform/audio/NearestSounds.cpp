#include "platform/audio/NearestSounds.h"

#include <cmath>

namespace roamer {

NearestSounds::NearestSounds(Engine& engine) : time(engine.time) {}

NearestSounds& NearestSounds::Get() {
    return Engine::Current().Service<NearestSounds>();
}

void NearestSounds::Turn() {
    // A frame with no offers at all leaves nobody chosen.
    if (time.frameCount != frame + 1) {
        buildingCount = 0;
    }
    chosen = building;
    chosenCount = buildingCount;
    buildingCount = 0;
    frame = time.frameCount;
}

bool NearestSounds::Holds(const Ranking& ranking, int count, const void* owner) {
    for (int i = 0; i < count; ++i)
        if (ranking[static_cast<std::size_t>(i)].owner == owner)
            return true;
    return false;
}

bool NearestSounds::Offer(const void* owner, float distance) {
    if (time.frameCount != frame)
        Turn();
    if (owner == nullptr || !std::isfinite(distance))
        return false;
    // Insertion into the few nearest so far; a later offer at the same
    // distance goes after the earlier ones.
    int at = buildingCount;
    while (at > 0 && building[static_cast<std::size_t>(at - 1)].distance > distance)
        --at;
    if (at < kLimit && !Holds(building, buildingCount, owner)) {
        const int last = buildingCount < kLimit ? buildingCount : kLimit - 1;
        for (int i = last; i > at; --i)
            building[static_cast<std::size_t>(i)] = building[static_cast<std::size_t>(i - 1)];
        building[static_cast<std::size_t>(at)] = {owner, distance};
        if (buildingCount < kLimit)
            ++buildingCount;
    }
    return Holds(chosen, chosenCount, owner);
}

} // namespace roamer

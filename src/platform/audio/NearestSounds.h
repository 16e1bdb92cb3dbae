#pragma once

// Which of many like sounds may play: a street of traffic would take every
// voice the mixer has, and the far cars add nothing but mud. Each owner
// offers its distance from the ears once a frame; the nearest `kLimit`
// offered in the previous frame are the ones that may sound now. A frame's
// late offer is weighed with the frame it came in, so the choice never
// depends on the order of one frame's updates beyond ties (the earlier
// offer wins one). An owner that stops offering (switched off, destroyed)
// drops out with the next frame. Fixed arrays: nothing here allocates.

#include <array>
#include <cstdint>

#include "platform/engine/Engine.h"

namespace roamer {

struct Time;

class NearestSounds final : public EngineService {
public:
    static constexpr int kLimit = 6;

    explicit NearestSounds(Engine& engine);
    static NearestSounds& Get();

    // Offers `owner` at `distance` (metres, finite, at least 0) for this
    // frame; true when it was among the nearest of the previous frame. A
    // distance that is not a number is no offer at all.
    bool Offer(const void* owner, float distance);

private:
    struct Entry {
        const void* owner = nullptr;
        float distance = 0.0f;
    };
    using Ranking = std::array<Entry, kLimit>;

    void Turn();
    static bool Holds(const Ranking& ranking, int count, const void* owner);

    const Time& time;
    std::int64_t frame = -1;
    Ranking building{}, chosen{};
    int buildingCount = 0, chosenCount = 0;
};

} // namespace roamer

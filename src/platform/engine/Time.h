#pragma once

#include <cstdint>

namespace roamer {

// Frame timing. deltaTime is the scaled length of the current frame;
// unscaledDeltaTime ignores timeScale. Physics and FixedUpdate step at
// fixedDeltaTime of scaled time, so a time scale of 0 stops them.
struct Time {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 1.0f / 60.0f;
    double time = 0.0;         // scaled seconds since start
    double unscaledTime = 0.0; // real seconds since start
    std::int64_t frameCount = 0;
    // What the app asks the windowed loop to pace to; -1 means as fast as it can.
    int targetFrameRate = -1;
};

} // namespace roamer

#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace roamer {

// The saved settings: eight indexes, in their saved order. A fresh record is
// all zero, as a damaged file reads back; the defaults of a new player are set
// by the game manager.
struct GameSettings {
    static constexpr std::string_view kTypeName = "GameSettings";

    std::int32_t standardHeight = 0;
    std::int32_t standardWidth = 0;
    std::int32_t resolutionIndex = 0;   // 0 native, 1 90 %, 2 80 %, 3 70 %
    std::int32_t qualityIndex = 0;      // graphics quality level
    std::int32_t drivingModeIndex = 0;  // 0 buttons, 1 tilt, 2 steering wheel, 3 joystick
    std::int32_t gearboxIndex = 0;      // 0 automatic, 1 manual
    std::int32_t accelerationIndex = 0; // 0 acceleration button on, 1 off
    std::int32_t drivingStyleIndex = 0; // 0 semi-arcade, 1 simulation, 2 drift

    void Reflect(Reflector& r) {
        r("standardHeight", standardHeight)("standardWidth", standardWidth)("resolutionIndex",
                                                                            resolutionIndex)(
            "qualityIndex", qualityIndex)("drivingModeIndex", drivingModeIndex)("gearboxIndex", gearboxIndex)(
            "accelerationIndex", accelerationIndex)("drivingStyleIndex", drivingStyleIndex);
    }
};

} // namespace roamer

#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace roamer {

// One house the player owns, on one map.
struct HomeHouses {
    static constexpr std::string_view kTypeName = "HomeHouses";

    std::int32_t Id = 0;         // HouseHolderController.Id; unique within one map only
    std::int32_t sceneIndex = 0; // build index of the map
    bool isSetHome = false;      // the car starts here and jump-home leads here

    void Reflect(Reflector& r) { r("Id", Id)("sceneIndex", sceneIndex)("isSetHome", isSetHome); }
};

} // namespace roamer

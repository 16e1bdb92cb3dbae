#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace roamer {

// One car the player owns.
struct OwnedCar {
    static constexpr std::string_view kTypeName = "OwnedCar";

    std::int32_t Id = 0;      // catalogue id of the model (CarDetailController.Id)
    std::int32_t IdOwned = 0; // ownership serial: how the driven car's record is found again
    SharedList<std::int32_t> IdOptiuniDeTuning; // installed tuning options; absent means none
    std::int32_t IdJante = 0;                   // written as 0, never read
    float FuelAmount = 0.0f;                    // in the vehicle's fuel units

    void Reflect(Reflector& r) {
        r("Id", Id)("IdOwned", IdOwned)("IdOptiuniDeTuning",
                                        IdOptiuniDeTuning)("IdJante", IdJante)("FuelAmount", FuelAmount);
    }
};

} // namespace roamer

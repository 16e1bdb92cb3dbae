#pragma once

#include "platform/engine/Reflection.h"

namespace roamer {

// The kind of reward a rewarded video pays; each kind has its own placement.
enum class TipReward {
    UnlockVehicle = 1,
    DayReward = 2,
    DoubleUpIncome = 3,
    BuyVehicleAtHalfPrice = 4,
};

} // namespace roamer

ROAMER_ENUM(roamer::TipReward, {"UnlockVehicle", 1}, {"DayReward", 2}, {"DoubleUpIncome", 3},
            {"BuyVehicleAtHalfPrice", 4})

#pragma once

#include "platform/engine/Reflection.h"

namespace roamer {

// The car model's driven wheels, as the catalogue lists them. There is no
// member 0: a record that never had its drive type set reads 0.
enum class TipTractiune { FWD = 1, RWD = 2, AWD = 3 };

} // namespace roamer

ROAMER_ENUM(roamer::TipTractiune, {"FWD", 1}, {"RWD", 2}, {"AWD", 3})

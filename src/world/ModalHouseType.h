#pragma once

#include "platform/engine/Reflection.h"

namespace roamer {

// What a house modal offers: buying the house, making it home, or saving.
enum class ModalHouseType { buy = 1, set = 2, save = 3 };

} // namespace roamer

ROAMER_ENUM(roamer::ModalHouseType, {"buy", 1}, {"set", 2}, {"save", 3})

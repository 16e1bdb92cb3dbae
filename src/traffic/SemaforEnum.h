#pragma once

#include "platform/engine/Reflection.h"

namespace roamer {

// The colour of a traffic light and of a path node. 0 is no colour: it only
// occurs where a scene leaves a light unset, and then nothing acts on it.
enum class SemaforEnum { rosu = 1, galben = 2, verde = 3 };

} // namespace roamer

ROAMER_ENUM(roamer::SemaforEnum, {"rosu", 1}, {"galben", 2}, {"verde", 3})

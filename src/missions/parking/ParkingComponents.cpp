#include "missions/parking/ParkingComponents.h"

#include "platform/engine/Component.h"

namespace roamer {

void RegisterParkingComponents() {}

} // namespace roamer

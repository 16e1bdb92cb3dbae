#include "traffic/TrafficComponents.h"

#include "platform/engine/Component.h"

namespace roamer {

void RegisterTrafficComponents() {}

} // namespace roamer

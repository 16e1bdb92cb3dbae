#include "missions/taxi/TaxiComponents.h"

#include "platform/engine/Component.h"

namespace roamer {

void RegisterTaxiComponents() {}

} // namespace roamer

#include "garage/GarageComponents.h"

#include "garage/GarageController.h"
#include "platform/engine/Component.h"

namespace roamer {

void RegisterGarageComponents() {
    ComponentRegistry::Add<GarageController>();
}

} // namespace roamer

#include "garage/GarageComponents.h"

#include "garage/GarageController.h"
#include "garage/TuningOptionController.h"
#include "platform/engine/Component.h"

namespace roamer {

void RegisterGarageComponents() {
    ComponentRegistry::Add<GarageController>();
    ComponentRegistry::Add<TuningOptionController>();
}

} // namespace roamer

#include "platform/vehicle/VehicleComponents.h"

#include "platform/vehicle/DashboardDisplay.h"
#include "platform/vehicle/VehicleController.h"

namespace roamer {

void RegisterVehicleComponents() {
    ComponentRegistry::Add<VehicleController>();
    ComponentRegistry::Add<DashboardDisplay>();
}

} // namespace roamer

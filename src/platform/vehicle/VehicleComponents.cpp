/*
 * Adds the vehicle component types to the ComponentRegistry, one Add per type; a new type needs
 * its own line.
 */
#include "platform/vehicle/VehicleComponents.h"

#include "platform/vehicle/DashboardDisplay.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSound.h"

namespace roamer {

void RegisterVehicleComponents() {
    ComponentRegistry::Add<VehicleController>();
    ComponentRegistry::Add<DashboardDisplay>();
    ComponentRegistry::Add<VehicleSound>();
}

} // namespace roamer

#include "vehicle/VehicleGameComponents.h"

#include "vehicle/BecController.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/CarUIController.h"
#include "vehicle/SportBtnUiChanger.h"
#include "vehicle/VolanController.h"

namespace roamer {

void RegisterVehicleGameComponents() {
    ComponentRegistry::Add<CarDetailController>();
    ComponentRegistry::Add<BecController>();
    ComponentRegistry::Add<CarUIController>();
    ComponentRegistry::Add<VolanController>();
    ComponentRegistry::Add<SportBtnUiChanger>();
}

} // namespace roamer

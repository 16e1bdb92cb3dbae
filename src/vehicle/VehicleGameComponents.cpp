/*
 * Enters the vehicle components into the engine's ComponentRegistry in one call. The list is kept
 * by hand, so registering another class here takes both its header and its own Add line.
 */
#include "vehicle/VehicleGameComponents.h"

#include "vehicle/BecController.h"
#include "vehicle/BrakeLampController.h"
#include "vehicle/CarAttachmentsController.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/CarUIController.h"
#include "vehicle/ClampMinimapController.h"
#include "vehicle/SmoothFollowController.h"
#include "vehicle/SportBtnUiChanger.h"
#include "vehicle/VolanController.h"
#include "vehicle/buttonCasiCanvasController.h"

namespace roamer {

void RegisterVehicleGameComponents() {
    ComponentRegistry::Add<CarDetailController>();
    ComponentRegistry::Add<BecController>();
    ComponentRegistry::Add<CarUIController>();
    ComponentRegistry::Add<VolanController>();
    ComponentRegistry::Add<SportBtnUiChanger>();
    ComponentRegistry::Add<CarAttachmentsController>();
    ComponentRegistry::Add<buttonCasiCanvasController>();
    ComponentRegistry::Add<SmoothFollowController>();
    // MinimapHouse, declared in the same header, is abstract and cannot be created itself, so it
    // has no entry here.
    ComponentRegistry::Add<ClampMinimapController>();
    ComponentRegistry::Add<BrakeLampController>();
}

} // namespace roamer

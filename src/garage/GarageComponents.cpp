/*
 * Adds the garage's component types to the registry, one template call per type, which is why the
 * header of each class is included. A new garage component needs its include and its Add line
 * here, and the function has to run before a scene naming these types is loaded.
 */
#include "garage/GarageComponents.h"

#include "garage/CarPurchaseNoticeController.h"
#include "garage/CarTuningController.h"
#include "garage/GarageCarDetailController.h"
#include "garage/GarageController.h"
#include "garage/NotEnoughMoneyCarController.h"
#include "garage/TuningOptionCarManagerController.h"
#include "garage/TuningOptionController.h"
#include "garage/TuningOptionHolderController.h"
#include "garage/colorController.h"
#include "platform/engine/Component.h"

namespace roamer {

void RegisterGarageComponents() {
    ComponentRegistry::Add<GarageController>();
    ComponentRegistry::Add<TuningOptionController>();
    ComponentRegistry::Add<TuningOptionHolderController>();
    ComponentRegistry::Add<TuningOptionCarManagerController>();
    ComponentRegistry::Add<colorController>();
    ComponentRegistry::Add<CarTuningController>();
    ComponentRegistry::Add<GarageCarDetailController>();
    ComponentRegistry::Add<NotEnoughMoneyCarController>();
    ComponentRegistry::Add<CarPurchaseNoticeController>();
}

} // namespace roamer

/*
 * Adds the taxi component types to the component registry, one Add call per type. A new taxi
 * component needs its own call here and its header among the includes. DrawBeforeLast has no entry
 * because it is a plain function and not a component.
 */
#include "missions/taxi/TaxiComponents.h"

#include "missions/taxi/CasyCanvasController.h"
#include "missions/taxi/ClientTaxiAnimationController.h"
#include "missions/taxi/TaxiClientController.h"
#include "missions/taxi/TaxiClientDestinationController.h"
#include "missions/taxi/TaxiClientSpawnerController.h"
#include "missions/taxi/TaxiStartModalController.h"
#include "missions/taxi/taxiDestinationController.h"
#include "platform/engine/Component.h"

namespace roamer {

void RegisterTaxiComponents() {
    ComponentRegistry::Add<TaxiClientController>();
    ComponentRegistry::Add<TaxiStartModalController>();
    ComponentRegistry::Add<CasyCanvasController>();
    ComponentRegistry::Add<taxiDestinationController>();
    ComponentRegistry::Add<ClientTaxiAnimationController>();
    ComponentRegistry::Add<TaxiClientSpawnerController>();
    ComponentRegistry::Add<TaxiClientDestinationController>();
}

} // namespace roamer

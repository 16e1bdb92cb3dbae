/*
 * Adds the traffic and pedestrian component types to the ComponentRegistry in a single call that
 * keeps no state of its own.
 */
#include "traffic/TrafficComponents.h"

#include "platform/engine/Component.h"
#include "traffic/IntersectieSemafoareController.h"
#include "traffic/PathCarController.h"
#include "traffic/PietonController.h"
#include "traffic/PietonSpawnerController.h"
#include "traffic/SemaforController.h"
#include "traffic/TrafficCarActivationController.h"
#include "traffic/TrafficCarSound.h"
#include "traffic/TrafficMonitor.h"
#include "traffic/TraficCarController.h"
#include "traffic/TraficController.h"
#include "traffic/WalkingFigureController.h"

namespace roamer {

void RegisterTrafficComponents() {
    // Each type is handed over as a template argument, so it takes both an include above and a
    // line here; a new component with only the include compiles but is not added by this call.
    ComponentRegistry::Add<TraficCarController>();
    ComponentRegistry::Add<PathCarController>();
    ComponentRegistry::Add<SemaforController>();
    ComponentRegistry::Add<IntersectieSemafoareController>();
    ComponentRegistry::Add<TrafficCarActivationController>();
    ComponentRegistry::Add<TrafficCarSound>();
    ComponentRegistry::Add<PietonController>();
    ComponentRegistry::Add<PietonSpawnerController>();
    ComponentRegistry::Add<TraficController>();
    ComponentRegistry::Add<TrafficMonitor>();
    ComponentRegistry::Add<WalkingFigureController>();
}

} // namespace roamer

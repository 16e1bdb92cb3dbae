/*
 * Registers the game core's component types with ComponentRegistry. A new core component needs its
 * own Add line here before scene files can name it.
 */
#include "core/CoreComponents.h"

#include "core/CameraQualityController.h"
#include "core/CreditHolderController.h"
#include "core/GameManager.h"
#include "core/GameSettingsController.h"
#include "core/LoadMenuController.h"
#include "core/PointsManager.h"
#include "platform/engine/Component.h"

namespace roamer {

void RegisterCoreComponents() {
    ComponentRegistry::Add<GameManager>();
    ComponentRegistry::Add<PointsManager>();
    ComponentRegistry::Add<CreditHolderController>();
    ComponentRegistry::Add<LoadMenuController>();
    ComponentRegistry::Add<GameSettingsController>();
    ComponentRegistry::Add<CameraQualityController>();
}

} // namespace roamer

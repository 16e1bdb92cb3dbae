#include "core/CoreComponents.h"

#include "core/CreditHolderController.h"
#include "core/GameManager.h"
#include "core/LoadMenuController.h"
#include "core/PointsManager.h"
#include "platform/engine/Component.h"

namespace roamer {

void RegisterCoreComponents() {
    ComponentRegistry::Add<GameManager>();
    ComponentRegistry::Add<PointsManager>();
    ComponentRegistry::Add<CreditHolderController>();
    ComponentRegistry::Add<LoadMenuController>();
}

}  // namespace roamer

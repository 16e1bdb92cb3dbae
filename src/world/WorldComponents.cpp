#include "world/WorldComponents.h"

#include "platform/engine/Component.h"
#include "world/LevelController.h"
#include "world/MainMenuUIController.h"
#include "world/TestDriveController.h"
#include "world/isFirstTime.h"
#include "world/navigationButtonController.h"

namespace roamer {

void RegisterWorldComponents() {
    ComponentRegistry::Add<MainMenuUIController>();
    ComponentRegistry::Add<navigationButtonController>();
    ComponentRegistry::Add<LevelController>();
    ComponentRegistry::Add<TestDriveController>();
    ComponentRegistry::Add<isFirstTime>();
}

} // namespace roamer

#include "world/WorldComponents.h"

#include "platform/engine/Component.h"
#include "world/MainMenuUIController.h"
#include "world/navigationButtonController.h"

namespace roamer {

void RegisterWorldComponents() {
    ComponentRegistry::Add<MainMenuUIController>();
    ComponentRegistry::Add<navigationButtonController>();
}

} // namespace roamer

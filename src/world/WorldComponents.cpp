/*
 * One call enters the world's component classes in the shared ComponentRegistry, one Add per
 * class. It has to run before a scene that names one of them is loaded.
 */
#include "world/WorldComponents.h"

#include "platform/engine/Component.h"
#include "world/EuropeController.h"
#include "world/GameTimerController.h"
#include "world/HouseHolderController.h"
#include "world/LampSwitchOnController.h"
#include "world/LevelController.h"
#include "world/MainMenuUIController.h"
#include "world/ModalBuySetSaveHouseController.h"
#include "world/TestDriveController.h"
#include "world/UsCityController.h"
#include "world/WeatherClass.h"
#include "world/WeatherController.h"
#include "world/isFirstTime.h"
#include "world/navigationButtonController.h"

namespace roamer {

// A new world component needs its header included above and an Add line here before scene files
// can name it.
void RegisterWorldComponents() {
    ComponentRegistry::Add<MainMenuUIController>();
    ComponentRegistry::Add<navigationButtonController>();
    ComponentRegistry::Add<LevelController>();
    ComponentRegistry::Add<TestDriveController>();
    ComponentRegistry::Add<isFirstTime>();
    ComponentRegistry::Add<EuropeController>();
    ComponentRegistry::Add<UsCityController>();
    ComponentRegistry::Add<LampSwitchOnController>();
    ComponentRegistry::Add<GameTimerController>();
    // The weather holder's list refers to WeatherClass entries, so a map with weather needs this
    // type and the next.
    ComponentRegistry::Add<WeatherController>();
    ComponentRegistry::Add<WeatherClass>();
    ComponentRegistry::Add<HouseHolderController>();
    ComponentRegistry::Add<ModalBuySetSaveHouseController>();
}

} // namespace roamer

/*
 * Adds the six parking component types to the ComponentRegistry, one call for each. A new parking
 * component needs its own line here before scene files can name it.
 */
#include "missions/parking/ParkingComponents.h"

#include "missions/parking/ParkingPoint.h"
#include "missions/parking/QuestController.h"
#include "missions/parking/QuestManagaer.h"
#include "missions/parking/RewardController.h"
#include "missions/parking/UIQuestOnArriveController.h"
#include "missions/parking/UiQuestController.h"
#include "platform/engine/Component.h"

namespace roamer {

void RegisterParkingComponents() {
    ComponentRegistry::Add<QuestManagaer>();
    ComponentRegistry::Add<QuestController>();
    ComponentRegistry::Add<ParkingPoint>();
    ComponentRegistry::Add<UiQuestController>();
    ComponentRegistry::Add<UIQuestOnArriveController>();
    ComponentRegistry::Add<RewardController>();
}

} // namespace roamer

/*
 * Forwards a button press to the quest manager's FinishQuestOnTime, and does nothing when there is
 * no manager or no quest is running.
 */
#include "missions/parking/UIQuestOnArriveController.h"

#include "missions/parking/QuestManagaer.h"

namespace roamer {

void UIQuestOnArriveController::Reflect(Reflector& r) {
    r.Op("FinishQuestOnAction", this, &UIQuestOnArriveController::FinishQuestOnAction);
}

void UIQuestOnArriveController::FinishQuestOnAction() {
    QuestManagaer* manager = QuestManagaer::instance.Get();
    if (manager != nullptr && manager->playerIsInQuest)
        manager->FinishQuestOnTime();
}

} // namespace roamer

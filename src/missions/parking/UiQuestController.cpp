/*
 * Fills a modal's labels once at Start and turns its button presses into quest manager calls. One
 * flag picks between two faces: the offer, which wires its own two buttons, and the pay, whose
 * amount comes from the manager or, for a taxi fare, from what ShowTaxiFare stored. Collecting
 * goes through FinishParkingQuest, which acts at most once and pays through the manager when there
 * is one, directly otherwise.
 */
#include "missions/parking/UiQuestController.h"

#include <string>

#include "core/FloatText.h"
#include "core/PointsManager.h"
#include "missions/parking/Countdown.h"
#include "missions/parking/QuestManagaer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarDetailController.h"

namespace roamer {
namespace {

void SetText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get())
        t->text = std::move(text);
}

std::string Amount(std::int64_t value) {
    return std::to_string(PointsManager::SaturatingAdd(0, value)) + "$";
}

} // namespace

void UiQuestController::Reflect(Reflector& r) {
    r("YesUiBtn", YesUiBtn)("NoUiBtn", NoUiBtn)("vehicleController", vehicleController)(
        "isRewardModal", isRewardModal)("isTaxi", isTaxi)("sumaResult", sumaResult)("QuestNr", QuestNr)(
        "Time", Time)("Offer", Offer)("resultOffer", resultOffer)("doubleOffer", doubleOffer)("subTitle",
                                                                                              subTitle);
    r.Op("RunButtonClickEventYes", this, &UiQuestController::RunButtonClickEventYes);
    r.Op("RunButtonClickEventNo", this, &UiQuestController::RunButtonClickEventNo);
    r.Op("FinishParkingQuest", this, &UiQuestController::FinishParkingQuest);
    r.Op("Close", this, &UiQuestController::Close);
}

void UiQuestController::Start() {
    // ShowTaxiFare has to run before this, because it sets the flag read here; a later call would
    // leave the labels as they are.
    if (isRewardModal)
        ShowPay();
    else
        ShowStartDetails();
}

void UiQuestController::ShowStartDetails() {
    if (const QuestManagaer* manager = QuestManagaer::instance.Get()) {
        SetText(QuestNr, "Parking Quest nr." + std::to_string(manager->questNumber));
        SetText(Time, ShortestFloatText(manager->timeToElaps) + "s");
        // The cast comes before the multiplication: an offer of 600,000,000 times 4 is
        // 2,400,000,000, too large for a 32-bit int.
        SetText(Offer, Amount(4 * static_cast<std::int64_t>(manager->offer)));
    }
    // The buttons are wired even when no manager was there to fill the labels.
    Wire(YesUiBtn, "RunButtonClickEventYes");
    Wire(NoUiBtn, "RunButtonClickEventNo");
}

// The modal's own copy is the target, so each copy's buttons act on it.
void UiQuestController::Wire(const Ref<Button>& button, const char* operation) {
    Button* control = button.Get();
    if (control == nullptr)
        return;
    UiAction action;
    // The action names its component and method by string, so the operation must match a name
    // registered in Reflect.
    action.target = &gameObject();
    action.component = std::string(kTypeName);
    action.method = operation;
    control->onClick.actions.push_back(std::move(action));
}

void UiQuestController::ShowPay() {
    if (isTaxi) {
        SetText(subTitle, kTaxiSubtitle);
    } else if (const QuestManagaer* manager = QuestManagaer::instance.Get()) {
        // For a parking quest the manager's result replaces sumaResult; without a manager the
        // field's own value is shown.
        sumaResult = manager->offerResult;
    }
    SetText(resultOffer, Amount(sumaResult));
    SetText(doubleOffer, Amount(2 * static_cast<std::int64_t>(sumaResult)));
}

void UiQuestController::ShowTaxiFare(VehicleController* car, int pay) {
    isRewardModal = true;
    isTaxi = true;
    vehicleController = car;
    sumaResult = pay;
}

void UiQuestController::RunButtonClickEventYes() {
    if (QuestManagaer* manager = QuestManagaer::instance.Get())
        manager->ConfirmStartQuest();
}

void UiQuestController::RunButtonClickEventNo() {
    if (QuestManagaer* manager = QuestManagaer::instance.Get())
        manager->CloseQuestModal();
}

void UiQuestController::FinishParkingQuest(bool isDouble) {
    if (!isRewardModal || collected)
        return;
    // Set before any payment work, so a second press returns above without paying again.
    collected = true;
    QuestManagaer* manager = QuestManagaer::instance.Get();
    if (isTaxi) {
        // CloseModalAndCollectReward receives only the doubling flag, so the fare is stored in the
        // manager first.
        if (manager != nullptr)
            manager->offerResult = sumaResult;
        EndTaxiFare();
    }
    if (manager != nullptr) {
        manager->CloseModalAndCollectReward(isDouble);
        return;
    }
    // A fare can end on a map run without the quest manager; it is paid all
    // the same.
    QuestManagaer::StopPlayerPointing();
    QuestManagaer::Pay(sumaResult, isDouble);
}

void UiQuestController::EndTaxiFare() {
    // Control has to be given back because the fare timer or the destination marker takes it when
    // a fare ends.
    if (VehicleController* car = vehicleController.Get())
        car->SetCanControl(true);
    CarDetailController::AdBeforeFinish();
}

void UiQuestController::Close() {
    Engine::Current().Destroy(&gameObject());
}

} // namespace roamer

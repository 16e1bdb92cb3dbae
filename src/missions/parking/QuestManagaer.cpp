/*
 * Carries a parking quest from offer to pay. StartQuest copies the start point's figures and opens
 * the start modal, ConfirmStartQuest begins the countdown, Update runs it down, and
 * FinishQuestOnTime fixes the pay that CollectReward later hands out. Two flags hold the state:
 * startCounter is set only while time runs, whereas playerIsInQuest stays set until the reward is
 * collected, which keeps start points from offering another quest in between.
 */
#include "missions/parking/QuestManagaer.h"

#include <algorithm>
#include <limits>

#include "ads/AdsManager.h"
#include "core/PointsManager.h"
#include "missions/parking/Countdown.h"
#include "missions/parking/HudTimerLabel.h"
#include "missions/parking/QuestController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PersistentInstance.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "vehicle/CarAttachmentsController.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/buttonCasiCanvasController.h"

namespace roamer {
namespace {

// points x offer x boost, held at the int range: a quest's data cannot turn
// its pay negative.
int QuestPay(int points, int offer, int boost) {
    // Multiplied as double because the int product could overflow: 4 points x 100000 x 10000 is
    // 4000000000, which is held at 2147483647. Both int limits are exact in a double, so the cast
    // stays in range.
    const double pay = static_cast<double>(points) * offer * boost;
    return static_cast<int>(std::clamp(pay, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// HudTimerLabel is not a Component, so the holder is found by casting each component in turn. One
// that is being destroyed is passed over.
Text* HudTimer(const GameObject& hud) {
    for (const auto& c : hud.Components())
        if (const auto* holder = dynamic_cast<const HudTimerLabel*>(c.get());
            holder != nullptr && !c->IsBeingDestroyed())
            return holder->TimerLabel();
    return nullptr;
}

} // namespace

void QuestManagaer::Reflect(Reflector& r) {
    r("currentQuestController", currentQuestController)("UiQuestModal", UiQuestModal)(
        "UiFinishQuestModal", UiFinishQuestModal)("timeToElaps", timeToElaps)("offer", offer)(
        "offerResult", offerResult)("parkingPoints", parkingPoints)("playerIsInQuest", playerIsInQuest)(
        "questNumber", questNumber)("parkLocation", parkLocation)("parkingInstance", parkingInstance)(
        "UiFinishQuestModalInstance", UiFinishQuestModalInstance)("UiQuestModalInstance",
                                                                  UiQuestModalInstance)(
        "startCounter", startCounter)("timeToElapsUI", timeToElapsUI)("casyCanvas", casyCanvas);
    r.Op("ShowQuestModal", this, &QuestManagaer::ShowQuestModal);
    r.Op("CloseQuestModal", this, &QuestManagaer::CloseQuestModal);
    r.Op("ConfirmStartQuest", this, &QuestManagaer::ConfirmStartQuest);
    r.Op("ArrivedOnParkingSpot", this, &QuestManagaer::ArrivedOnParkingSpot);
    r.Op("FinishQuestOnTime", this, &QuestManagaer::FinishQuestOnTime);
    r.Op("CloseModalAndCollectReward", this, &QuestManagaer::CloseModalAndCollectReward);
    r.Op("CollectReward", this, &QuestManagaer::CollectReward);
}

void QuestManagaer::Awake() {
    ClaimPersistentInstance(instance, *this);
}

void QuestManagaer::Update() {
    // Runs before the start point is used below. Clearing startCounter also makes this same Update
    // return before it touches the countdown.
    if (playerIsInQuest && !currentQuestController)
        DropQuestOfLeftCity();
    QuestController* quest = currentQuestController.Get();
    // Refreshed ahead of the pause test, so the count also stays current while the countdown is
    // held.
    parkingPoints = playerIsInQuest && quest != nullptr ? quest->GetParkingPositions() : 0;
    if (!startCounter || CountdownHeld())
        return;
    timeToElaps -= kStepPerFrame;
    // Written before the expiry test, so that when time runs out the label is cleared last by
    // FinishQuestOnTime and no final figure stays on it.
    if (Text* label = timeToElapsUI.Get())
        ShowTimeLeft(*label, timeToElaps);
    if (timeToElaps <= 0.0f)
        FinishQuestOnTime();
}

void QuestManagaer::DropQuestOfLeftCity() {
    startCounter = false;
    playerIsInQuest = false;
    parkingPoints = 0;
}

void QuestManagaer::StartQuest(int qustNumber, GameObject* questParkLocation,
                               GameObject* questParkingInstance, GameObject* selfController) {
    Engine& engine = Engine::Current();
    // Looked up for each offer, because this manager persists while the HUD can go with its city.
    GameObject* hud = engine.FindWithTag("CasyCanvas");
    casyCanvas = hud;
    timeToElapsUI = hud != nullptr ? HudTimer(*hud) : nullptr;
    if (hud == nullptr)
        engine.log.Error("QuestManagaer: no object tagged CasyCanvas for quest " +
                         std::to_string(qustNumber));
    parkLocation = questParkLocation;
    parkingInstance = questParkingInstance;
    QuestController* quest =
        selfController != nullptr ? selfController->GetComponent<QuestController>() : nullptr;
    // Stored before the null test, so a failed offer also forgets the earlier one, and
    // ConfirmStartQuest then has nothing to start.
    currentQuestController = quest;
    if (quest == nullptr)
        return; // a start point not yet started (no selfController) offers nothing
    questNumber = quest->qustNumber;
    // The countdown runs on this copy. The start point keeps its full time for the next offer.
    timeToElaps = quest->timeToElaps;
    offer = quest->offer;
    ShowQuestModal();
}

void QuestManagaer::ShowQuestModal() {
    // If a modal is already open, the newly offered quest's figures have replaced the old ones but
    // no second copy appears.
    if (UiQuestModalInstance)
        return;
    UiQuestModalInstance = OpenModal(UiQuestModal);
}

// The copy is made active rather than the template: a template kept in the
// scene would otherwise show itself as well.
GameObject* QuestManagaer::OpenModal(const Ref<GameObject>& modalTemplate) {
    const GameObject* source = modalTemplate.Get();
    if (source == nullptr)
        return nullptr;
    GameObject* modal = Engine::Current().Instantiate(*source);
    modal->SetActive(true);
    return modal;
}

void QuestManagaer::CloseQuestModal() {
    Engine::Current().Destroy(UiQuestModalInstance.Get());
    // Emptied at once, so ShowQuestModal can open a new modal without depending on when the
    // destroyed one is gone.
    UiQuestModalInstance.Reset();
}

void QuestManagaer::ConfirmStartQuest() {
    // playerIsInQuest also covers a finished quest whose reward is still waiting, so it cannot be
    // started again before collection.
    if (playerIsInQuest || !currentQuestController)
        return;
    SetActive(parkingInstance, true);
    CloseQuestModal();
    startCounter = true;
    // Without an active player vehicle the quest still starts, only with no direction pointer.
    if (VehicleController* car = Vehicles::ActivePlayerVehicle()) {
        if (auto* pointer = car->GetComponent<CarAttachmentsController>())
            pointer->StartPointing(parkLocation.Get());
        if (auto* detail = car->GetComponent<CarDetailController>())
            detail->isCursaTaxiStarted = true;
    }
    playerIsInQuest = true;
}

void QuestManagaer::ArrivedOnParkingSpot() {
    ShowFinishParkButton(true);
}

// Works on the HUD remembered by the last StartQuest. Until a quest has been offered there is
// none, and touching a parking point shows no button.
void QuestManagaer::ShowFinishParkButton(bool visible) {
    const GameObject* hud = casyCanvas.Get();
    const auto* buttons = hud != nullptr ? hud->GetComponent<buttonCasiCanvasController>() : nullptr;
    if (buttons != nullptr)
        SetActive(buttons->finishParkButton, visible);
}

void QuestManagaer::FinishQuestOnTime() {
    if (!playerIsInQuest || !startCounter)
        return;
    // Cleared first, so a further call stops at the guard above while playerIsInQuest is still
    // set.
    startCounter = false;
    if (Text* label = timeToElapsUI.Get())
        label->text.clear();
    QuestController* quest = currentQuestController.Get();
    // Counted afresh instead of reusing Update's figure, since a point may have been touched or
    // left since. It must come before ResetParkingPoints, which would bring the count to 0.
    parkingPoints = quest != nullptr ? quest->GetParkingPositions() : 0;
    const PointsManager* wallet = PointsManager::instance.Get();
    // Three covered points at an offer of 50 with a boost of 2 give 300. Without a wallet the
    // boost counts as 1.
    offerResult = QuestPay(parkingPoints, offer, wallet != nullptr ? wallet->GetBoostCreditPower() : 1);
    if (quest != nullptr)
        quest->ResetParkingPoints();
    SetActive(parkingInstance, false);
    ShowFinishParkButton(false);
    if (!UiFinishQuestModalInstance)
        UiFinishQuestModalInstance = OpenModal(UiFinishQuestModal);
}

void QuestManagaer::CloseModalAndCollectReward(bool isDouble) {
    StopPlayerPointing();
    // From here start points may offer quests again. offerResult is left alone, so CollectReward
    // can still read it.
    playerIsInQuest = false;
    CollectReward(isDouble);
}

void QuestManagaer::CollectReward(bool isDouble) {
    Pay(offerResult, isDouble);
}

void QuestManagaer::Pay(int amount, bool isDouble) {
    // The plain award reaches the wallet at once. For a doubled one nothing is credited here: the
    // undoubled amount goes along with the video request.
    if (!isDouble) {
        if (PointsManager* wallet = PointsManager::instance.Get())
            wallet->IncrementCredits(amount);
        return;
    }
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->WatchRewardingVideo(TipReward::DoubleUpIncome, amount, 0);
}

void QuestManagaer::StopPlayerPointing() {
    VehicleController* car = Vehicles::ActivePlayerVehicle();
    // With no active vehicle, or one without the pointer component, there is nothing to stop.
    if (auto* pointer = car != nullptr ? car->GetComponent<CarAttachmentsController>() : nullptr)
        pointer->StopPointing();
}

} // namespace roamer

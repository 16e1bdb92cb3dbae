#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/InstanceRef.h"

namespace roamer {

class QuestController;
class Text;

// The one parking-quest manager, persistent like the game manager: it holds
// the quest last offered, runs its countdown on the HUD's timer label, counts
// the parking points the car covers, opens the start and finish modals and
// pays the quest (or, in the finish modal's taxi variant, the fare).
//
// A quest goes idle -> offered (StartQuest: start modal open) -> running
// (ConfirmStartQuest: spot shown, pointer on, countdown) -> finished
// (FinishQuestOnTime: pay fixed, finish modal open) -> idle (the modal's
// collect action, CloseModalAndCollectReward). While running or finished,
// playerIsInQuest is set and no start point offers another quest.
//
// The countdown falls by a fixed 0.025 a frame, not per second: 60 units
// last 2400 frames, 40 seconds at 60 frames per second. A paused game holds
// it (CountdownHeld).
//
// A quest whose start point is gone (the player left its city) is dropped
// without pay: its countdown, spot and label went with the city.
class QuestManagaer : public Component {
    ROAMER_COMPONENT(QuestManagaer)

public:
    static constexpr float kStepPerFrame = 0.025f;

    static inline InstanceRef<QuestManagaer> instance;

    Ref<QuestController> currentQuestController;
    Ref<GameObject> UiQuestModal;       // start modal template, with a UiQuestController
    Ref<GameObject> UiFinishQuestModal; // finish modal template, with a UiQuestController
    float timeToElaps = 0.0f;
    int offer = 0;
    int offerResult = 0;
    int parkingPoints = 0; // covered right now; 0 outside a quest
    bool playerIsInQuest = false;
    int questNumber = 0;
    Ref<GameObject> parkLocation;
    Ref<GameObject> parkingInstance; // the offered quest's parking spot
    Ref<GameObject> UiFinishQuestModalInstance;
    Ref<GameObject> UiQuestModalInstance;
    bool startCounter = false;
    Ref<Text> timeToElapsUI;
    Ref<GameObject> casyCanvas; // the driving HUD, tagged "CasyCanvas"

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;

    void StartQuest(int qustNumber, GameObject* questParkLocation, GameObject* questParkingInstance,
                    GameObject* selfController);
    // Opens the start modal unless one is open.
    void ShowQuestModal();
    void CloseQuestModal();
    // Only for a quest offered and not yet running.
    void ConfirmStartQuest();
    // Shows the HUD's finish button.
    void ArrivedOnParkingSpot();
    // Ends the running quest with the points covered now; does nothing
    // unless a quest runs, so a second call cannot overwrite the pay.
    void FinishQuestOnTime();
    void CloseModalAndCollectReward(bool isDouble);
    void CollectReward(bool isDouble);

    // The wallet's plain award, or the amount staked on a doubling video
    // (which pays twice it when watched to the end).
    static void Pay(int amount, bool isDouble);
    // Stops the direction pointer of the active player vehicle.
    static void StopPlayerPointing();

private:
    void DropQuestOfLeftCity();
    void ShowFinishParkButton(bool visible);
    static GameObject* OpenModal(const Ref<GameObject>& modalTemplate);
};

} // namespace roamer

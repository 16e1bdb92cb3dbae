#pragma once

#include "platform/engine/Component.h"
#include "vehicle/TaxiFareParts.h"

namespace roamer {

class Button;
class Text;
class VehicleController;

// The parking quests' start and finish modal, and the finish modal's taxi
// variant that ends a fare.
//
// Start modal (isRewardModal clear): shows the offered quest's number, time
// and four times its offer, and wires its own confirm and decline buttons.
// Finish modal (isRewardModal set): shows the pay and twice it; collecting
// pays it through the quest manager, plainly or staked on a doubling video.
// The taxi variant shows the fare the car set (ShowTaxiFare) and, on
// collection, also gives the car its control back and ends the first run.
//
// The labels are written at Start, after whoever made the copy has set its
// fields. A finish modal pays once, whichever of its collect buttons is
// pressed first and however often.
class UiQuestController : public Component, public TaxiFareResult {
    ROAMER_COMPONENT(UiQuestController)

public:
    static constexpr const char* kTaxiSubtitle = "You have finished your taxi quest.";

    Ref<Button> YesUiBtn;
    Ref<Button> NoUiBtn;
    Ref<VehicleController> vehicleController; // the fare's car; set by the taxi flow only
    bool isRewardModal = false;
    bool isTaxi = false;
    int sumaResult = 0;
    Ref<Text> QuestNr;
    Ref<Text> Time;
    Ref<Text> Offer;
    Ref<Text> resultOffer;
    Ref<Text> doubleOffer; // optional
    Ref<Text> subTitle;

    void Reflect(Reflector& r) override;
    void Start() override;

    void RunButtonClickEventYes();
    void RunButtonClickEventNo();
    void FinishParkingQuest(bool isDouble);
    void Close();

    // TaxiFareResult
    void ShowTaxiFare(VehicleController* car, int pay) override;

private:
    void ShowStartDetails();
    void ShowPay();
    void Wire(const Ref<Button>& button, const char* operation);
    void EndTaxiFare();

    bool collected = false;
};

} // namespace roamer

/*
 * Shows texts handed in by the client and passes a start press on to the HUD's fare timer. The
 * timer finds the client through the player's car, so the modal keeps no reference to it.
 */
#include "missions/taxi/TaxiStartModalController.h"

#include "missions/taxi/CasyCanvasController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

namespace roamer {
namespace {

void SetText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get())
        t->text = text;
}

} // namespace

void TaxiStartModalController::Reflect(Reflector& r) {
    r("Title", Title)("SubTitle", SubTitle)("Time", Time);
    r.Op("StartTaxiMission", this, &TaxiStartModalController::StartTaxiMission);
    r.Op("Close", this, &TaxiStartModalController::Close);
}

void TaxiStartModalController::SetDetails(const std::string& title, const std::string& subtitle,
                                          const std::string& time) {
    SetText(Title, title);
    SetText(SubTitle, subtitle);
    SetText(Time, time);
}

void TaxiStartModalController::StartTaxiMission() {
    // The modal does not close itself here; the client's StartCursa destroys it. Without a fare
    // timer the press does nothing.
    if (CasyCanvasController* timer = CasyCanvasController::Find())
        timer->StartTaxiJobOnCar();
}

void TaxiStartModalController::Close() {
    Engine::Current().Destroy(&gameObject());
}

} // namespace roamer

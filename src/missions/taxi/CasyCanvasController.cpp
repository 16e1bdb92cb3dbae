/*
 * Runs a fare's countdown frame by frame and turns its two ends, arrival and timeout, into one
 * call on the player's car. StartTaxiJobOnCar takes the time from the client the car holds as its
 * offer; Update then lowers it and reports failure at zero. Both endings pass through
 * FinishTaxiJobOnCar, which also clears the label and stops the countdown.
 */
#include "missions/taxi/CasyCanvasController.h"

#include "missions/parking/Countdown.h"
#include "missions/taxi/TaxiClientController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "vehicle/CarDetailController.h"

namespace roamer {

void CasyCanvasController::Reflect(Reflector& r) {
    r("Timer", Timer)("timeLeft", timeLeft)("cursaTaxiStarted", cursaTaxiStarted);
    r.Op("StartTaxiJobOnCar", this, &CasyCanvasController::StartTaxiJobOnCar);
    r.Op("FinishTaxiJobOnCar", this, &CasyCanvasController::FinishTaxiJobOnCar);
}

void CasyCanvasController::Update() {
    if (!cursaTaxiStarted || CountdownHeld())
        return;
    timeLeft -= kStepPerFrame;
    if (Text* label = Timer.Get())
        ShowTimeLeft(*label, timeLeft);
    // A client time of zero or less therefore fails on the first update that is not held.
    // Finishing clears cursaTaxiStarted, so the failure is reported once.
    if (timeLeft <= 0.0f)
        FinishTaxiJobOnCar(true);
}

CarDetailController* CasyCanvasController::PlayerCar() {
    VehicleController* car = Vehicles::ActivePlayerVehicle();
    return car != nullptr ? car->GetComponent<CarDetailController>() : nullptr;
}

void CasyCanvasController::StartTaxiJobOnCar() {
    CarDetailController* car = PlayerCar();
    if (car == nullptr || car->isCursaTaxiStarted)
        return;
    const GameObject* offered = car->cursaTaxiInCurs.Get();
    const auto* client = offered != nullptr ? offered->GetComponent<TaxiClientController>() : nullptr;
    if (client == nullptr)
        return;
    car->StartCursaTaxi();
    // StartCursaTaxi returns no result, so the car's flag tells whether the fare began; the timer
    // must not run without one.
    if (!car->isCursaTaxiStarted)
        return; // the fare could not begin
    timeLeft = client->time;
    cursaTaxiStarted = true;
}

void CasyCanvasController::FinishTaxiJobOnCar(bool isFail) {
    if (CarDetailController* car = PlayerCar()) {
        car->ActiuneCursaTaxi(false, isFail);
        // Only a failure takes control away here, since on arrival the destination marker has
        // already done so.
        if (isFail)
            if (VehicleController* vehicle = car->GetComponent<VehicleController>())
                vehicle->SetCanControl(false);
    }
    // The countdown stops even when there is no player car to notify.
    StopCountdown();
}

void CasyCanvasController::StopCountdown() {
    timeLeft = 0.0f;
    if (Text* label = Timer.Get())
        label->text.clear();
    cursaTaxiStarted = false;
}

Text* CasyCanvasController::TimerLabel() const {
    return Timer.Get();
}

CasyCanvasController* CasyCanvasController::Find() {
    const GameObject* hud = Engine::Current().FindWithTag(kTag);
    return hud != nullptr ? hud->GetComponent<CasyCanvasController>() : nullptr;
}

} // namespace roamer

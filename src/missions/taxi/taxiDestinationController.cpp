/*
 * Ends a fare in time when the player reaches the marker. Entering the trigger takes control from
 * the car and starts a wait of kArrivalSeconds, after which Arrived hides the finish controls and
 * reports success to the HUD timer. Leaving the volume hides the controls as well but does not
 * cancel a wait already begun.
 */
#include "missions/taxi/taxiDestinationController.h"

#include "core/GameManager.h"
#include "missions/taxi/CasyCanvasController.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "vehicle/CarDetailController.h"

namespace roamer {

void taxiDestinationController::Reflect(Reflector& r) {
    r("player", player);
}

void taxiDestinationController::Start() {
    player = Vehicles::ActivePlayerVehicle();
}

void taxiDestinationController::Update() {
    if (!player)
        player = Vehicles::ActivePlayerVehicle();
}

void taxiDestinationController::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (!object.CompareTag("Player"))
        return;
    // Control stays off after the wait; it comes back when the fare is collected on the finish
    // modal.
    if (auto* car = object.GetComponent<VehicleController>())
        car->SetCanControl(false);
    // The wait can outlive the marker when the game manager runs it, so the callback holds a Ref
    // and checks it instead of capturing a bare this pointer.
    auto arrive = [marker = Ref<taxiDestinationController>(this)] {
        if (taxiDestinationController* self = marker.Get())
            self->Arrived();
    };
    // On the game manager, as the design has it; a bare scene without one
    // waits on the marker itself, which ends the wait just the same.
    if (GameManager* manager = GameManager::instance.Get())
        manager->WaitFunc(kArrivalSeconds, arrive);
    else
        StartRoutineAfter(kArrivalSeconds, arrive);
}

void taxiDestinationController::Arrived() {
    HideFinishControls();
    if (CasyCanvasController* timer = CasyCanvasController::Find())
        timer->FinishTaxiJobOnCar(false);
}

void taxiDestinationController::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("Player"))
        HideFinishControls();
}

void taxiDestinationController::HideFinishControls() {
    VehicleController* car = player.Get();
    // Null both when there is no player car and when the car has no CarDetailController, so either
    // case skips the call.
    if (auto* detail = car != nullptr ? car->GetComponent<CarDetailController>() : nullptr)
        detail->SetFinishBtn(false);
}

} // namespace roamer

/*
 * Turns a car's entry into a trigger volume into an offer and, once accepted, into a running fare.
 * OnTriggerEnter sorts the cars and Offer opens the modal and stores this client on the player's
 * car, where the HUD timer later looks it up. StartCursa draws a destination, copies the fare's
 * parts to the car and only then begins the fare. The modal's reference is shared by the entry,
 * exit and start paths, each of which destroys the modal and resets the reference.
 */
#include "missions/taxi/TaxiClientController.h"

#include "core/FloatText.h"
#include "missions/parking/Countdown.h"
#include "missions/taxi/DrawBeforeLast.h"
#include "missions/taxi/TaxiClientDestinationController.h"
#include "missions/taxi/TaxiStartModalController.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "vehicle/CarDetailController.h"

namespace roamer {

void TaxiClientController::Reflect(Reflector& r) {
    r("modalStart", modalStart)("modalFinish", modalFinish)("modalFinishFail", modalFinishFail)(
        "modalStartTitle", modalStartTitle)("modalStartSubtitle", modalStartSubtitle)("time", time)(
        "modalStartInstance", modalStartInstance)("buyTaxiCar", buyTaxiCar)(
        "destinationPosition", destinationPosition)("destinationTemplate", destinationTemplate)(
        "client", client)("parkingSpot", parkingSpot)("player", player);
    r.Op("SelectDestination", this, &TaxiClientController::SelectDestination);
    r.Op("StartCursa", this, &TaxiClientController::StartCursa);
}

void TaxiClientController::Awake() {
    modalStartInstance.Reset(); // a copied client holds no open modal of the original's
}

void TaxiClientController::Start() {
    player = Vehicles::ActivePlayerVehicle();
}

void TaxiClientController::Update() {
    // Retried each frame while the reference is empty, so a vehicle that becomes active after
    // Start, or replaces a destroyed one, is still picked up.
    if (!player)
        player = Vehicles::ActivePlayerVehicle();
}

CarDetailController* TaxiClientController::PlayerCar() {
    // Fetched here as well, so a trigger or a start does not depend on Update having run first.
    if (!player)
        player = Vehicles::ActivePlayerVehicle();
    VehicleController* car = player.Get();
    return car != nullptr ? car->GetComponent<CarDetailController>() : nullptr;
}

void TaxiClientController::OnTriggerEnter(Collider& other) {
    const GameObject& object = other.gameObject();
    if (!object.CompareTag("Player"))
        return;
    const auto* car = object.GetComponent<CarDetailController>();
    if (car == nullptr)
        return;
    // Only the notice is shown here; the car gets no start controls and no offered client.
    if (!car->isTaxiCar) {
        if (const GameObject* notice = buyTaxiCar.Get())
            Engine::Current().Instantiate(*notice);
        return;
    }
    if (!car->isCursaTaxiStarted)
        Offer();
}

void TaxiClientController::Offer() {
    Engine& engine = Engine::Current();
    // One modal per client: a second entry before the exit (two of the car's
    // colliders) replaces it instead of leaving one that nothing closes.
    engine.Destroy(modalStartInstance.Get());
    // Reset separately, because no new modal takes the reference's place when modalStart is empty.
    modalStartInstance.Reset();
    if (const GameObject* modal = modalStart.Get()) {
        GameObject* shown = engine.Instantiate(*modal);
        modalStartInstance = shown;
        if (auto* details = shown->GetComponent<TaxiStartModalController>())
            details->SetDetails(modalStartTitle, modalStartSubtitle, ShortestFloatText(time));
    }
    if (CarDetailController* car = PlayerCar()) {
        car->SetStartBtn(true);
        // StartTaxiJobOnCar on the HUD timer reads this reference to find the client and its time,
        // so without it pressing start does nothing.
        car->cursaTaxiInCurs = &gameObject();
    }
}

void TaxiClientController::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player"))
        return;
    Engine::Current().Destroy(modalStartInstance.Get());
    modalStartInstance.Reset();
    if (CarDetailController* car = PlayerCar())
        car->SetStartBtn(false);
}

void TaxiClientController::SelectDestination() {
    const TaxiClientDestinationController* holder = TaxiClientDestinationController::Find();
    if (holder == nullptr)
        return;
    const auto& destinations = holder->TaxiClientDestinations;
    // With five destinations the index runs from 0 to 3, with one it is 0, and with none it is -1,
    // which leaves destinationPosition alone.
    const int index = DrawBeforeLast(Engine::Current().random, static_cast<int>(destinations.size()));
    if (index >= 0)
        destinationPosition = destinations[static_cast<std::size_t>(index)];
}

bool TaxiClientController::CanStartCursa() const {
    const TaxiClientDestinationController* holder = TaxiClientDestinationController::Find();
    // Requires the same non-empty list that SelectDestination draws from, so a true result means a
    // draw made from that list has an entry to return.
    if (holder != nullptr && !holder->TaxiClientDestinations.empty())
        return true;
    Engine::Current().log.Error("TaxiClientController: " + gameObject().Path() +
                                " has no destination to go to: the map lists none under an object tagged " +
                                TaxiClientDestinationController::kTag);
    return false;
}

void TaxiClientController::StartCursa() {
    // The draw has to come first, because destinationPosition is copied to the car below.
    SelectDestination();
    Engine::Current().Destroy(modalStartInstance.Get());
    modalStartInstance.Reset();
    if (CarDetailController* car = PlayerCar()) {
        // The figure, destination and marker are set before ActiuneCursaTaxi, so the car already
        // holds them when the fare begins.
        car->clientTaxi = client;
        car->clientTaxiDestination = destinationPosition;
        car->clientTaxiDestinationTemplate = destinationTemplate;
        car->ActiuneCursaTaxi(true, false);
    }
    // Done last and even without a player car, so the client leaves the roadside in either case.
    gameObject().SetActive(false);
}

const GameObject* TaxiClientController::FinishModal(bool failed) const {
    // The result is null when the chosen modal is not set, so callers have to check it.
    return (failed ? modalFinishFail : modalFinish).Get();
}

} // namespace roamer

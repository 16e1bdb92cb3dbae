#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "vehicle/TaxiFareParts.h"

namespace roamer {

class CarDetailController;
class VehicleController;

// A taxi client at the roadside, inside its own trigger volume.
//
// A taxi car without a running fare that drives in is offered the fare: the
// start modal opens with the client's title, subtitle and time, the car's
// start controls show and the car holds this client as its offered one.
// Leaving the volume closes the modal and hides the controls (the car keeps
// the client). A car that is not a taxi gets a new notice on every entry; a
// taxi already running a fare gets nothing.
//
// Starting the fare (StartCursa) draws the destination, hands the figure,
// the destination and the marker to the car, begins the fare on it and
// makes this client inactive for the rest of the scene.
class TaxiClientController : public Component, public TaxiFareClient {
    ROAMER_COMPONENT(TaxiClientController)

public:
    Ref<GameObject> modalStart;      // carries a TaxiStartModalController
    Ref<GameObject> modalFinish;     // fare in time; carries a UiQuestController
    Ref<GameObject> modalFinishFail; // time ran out; carries a UiQuestController
    std::string modalStartTitle;
    std::string modalStartSubtitle;
    float time = 0.0f; // countdown units: 0.015 a frame

private:
    Ref<GameObject> modalStartInstance;

public:
    Ref<GameObject> buyTaxiCar; // the notice for a car that is not a taxi
    Ref<GameObject> destinationPosition;
    Ref<GameObject> destinationTemplate; // the marker; carries a taxiDestinationController
    Ref<GameObject> client;              // the figure to seat; carries a ClientTaxiAnimationController
    Ref<GameObject> parkingSpot;
    Ref<VehicleController> player; // the active player vehicle, fetched while absent

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Leaves destinationPosition as it was when the map lists no destination.
    void SelectDestination();

    // TaxiFareClient
    bool CanStartCursa() const override;
    void StartCursa() override;
    const GameObject* FinishModal(bool failed) const override;

private:
    void Offer();
    CarDetailController* PlayerCar();
};

} // namespace roamer

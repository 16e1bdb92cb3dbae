#pragma once

namespace roamer {

class GameObject;
class VehicleController;

// What a car's taxi fare needs of the parts that sit above the car: the
// client who hired it, the client's figure seated in it, and the finish modal
// that pays the fare. The taxi and parking components implement these; the
// car finds them on the objects it holds (its offered client, the seated
// copy, the finish modal's copy), so the car's code needs nothing else of
// theirs and they need nothing of the car's internals.

// On a roadside client (the object in CarDetailController::cursaTaxiInCurs).
class TaxiFareClient {
public:
    virtual ~TaxiFareClient() = default;

    // False when the fare cannot begin (the map lists no destination), so the
    // car leaves its roof sign and controls as they are.
    virtual bool CanStartCursa() const = 0;
    // Draws the destination, hands the figure, destination and marker to the
    // active player vehicle's car record, begins the fare on it and leaves the
    // roadside.
    virtual void StartCursa() = 0;
    // The template of the finish modal for a fare in time or run out of time.
    virtual const GameObject* FinishModal(bool failed) const = 0;
};

// On the client's figure: the seated copy waits in the car for the ride.
class TaxiSeatedClient {
public:
    virtual ~TaxiSeatedClient() = default;

    virtual void SetWaitingInCar(bool waiting) = 0;
};

// On the finish modal: the taxi variant, which shows and pays the fare and
// gives the car its control back when collected.
class TaxiFareResult {
public:
    virtual ~TaxiFareResult() = default;

    virtual void ShowTaxiFare(VehicleController* car, int sumaResult) = 0;
};

} // namespace roamer

#pragma once

#include "platform/engine/Component.h"
#include "vehicle/TaxiFareParts.h"

namespace roamer {

class Animator;

// A client's figure: its animation's "waitingInCar" parameter follows
// isWaitingInCar, which the car sets on the copy it seats.
class ClientTaxiAnimationController : public Component, public TaxiSeatedClient {
    ROAMER_COMPONENT(ClientTaxiAnimationController)

public:
    static constexpr const char* kParameter = "waitingInCar";

    bool isWaitingInCar = false;

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

    // TaxiSeatedClient
    void SetWaitingInCar(bool waiting) override { isWaitingInCar = waiting; }

private:
    Ref<Animator> animator; // the figure's, found at Start
    // The parameter is looked up by name, so it is written only when the
    // flag differs from what was last written.
    bool written = false;
    bool writtenValue = false;
};

} // namespace roamer

#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class VehicleController;

// The placed destination marker of a running fare, a trigger volume. The
// player's car driving in loses its control at once and, 0.8 seconds of game
// time later, the fare ends in time; no stop is needed. The countdown and the
// income go on meanwhile, so a time that runs out within those 0.8 seconds
// fails the fare first.
//
// The delayed end holds the marker by a Ref: the marker goes with the fare,
// so a delay that fires after the fare has ended some other way does nothing,
// not even to a fare begun since.
class taxiDestinationController : public Component {
    ROAMER_COMPONENT(taxiDestinationController)

public:
    static constexpr float kArrivalSeconds = 0.8f;

    Ref<VehicleController> player; // the active player vehicle, fetched while absent

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Arrived();
    void HideFinishControls();
};

} // namespace roamer

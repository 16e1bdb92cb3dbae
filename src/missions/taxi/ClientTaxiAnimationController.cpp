/*
 * Copies a flag from Update to an animator that is looked up once, at Start.
 */
#include "missions/taxi/ClientTaxiAnimationController.h"

#include "platform/engine/Animator.h"

namespace roamer {

void ClientTaxiAnimationController::Reflect(Reflector& r) {
    r("isWaitingInCar", isWaitingInCar);
}

void ClientTaxiAnimationController::Start() {
    animator = gameObject().GetComponentInChildren<Animator>(true);
}

void ClientTaxiAnimationController::Update() {
    Animator* figure = animator.Get();
    // The first write happens even for a false flag, because written is still clear; without an
    // animator nothing is marked as written.
    if (figure == nullptr || (written && writtenValue == isWaitingInCar))
        return;
    figure->SetBool(kParameter, isWaitingInCar);
    written = true;
    writtenValue = isWaitingInCar;
}

} // namespace roamer

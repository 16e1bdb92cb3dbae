/*
 * Each frame passes the countdown and the lights gathered at start to CountDownAndCall, with
 * SetSemaforState as the action. A light still on yellow ignores that request, and nothing queues
 * it for later.
 */
#include "traffic/IntersectieSemafoareController.h"

#include "traffic/SemaforController.h"
#include "traffic/TrafficSupport.h"

namespace roamer {

void IntersectieSemafoareController::Reflect(Reflector& r) {
    r("timeLeft", timeLeft)("timeLeftDefault", timeLeftDefault)("speedOfSpawning", speedOfSpawning);
    r("semafoare", semafoare);
}

void IntersectieSemafoareController::Start() {
    CollectWithTag("SemaforController", semafoare);
}

void IntersectieSemafoareController::Update() {
    CountDownAndCall<SemaforController>(timeLeft, timeLeftDefault, speedOfSpawning, semafoare,
                                        [](SemaforController& target) { target.SetSemaforState(); });
}

} // namespace roamer

/*
 * Exposes one intensity to reflection, then overwrites it with 15 on Start.
 */
#include "vehicle/BecController.h"

namespace roamer {

void BecController::Reflect(Reflector& r) {
    r("intensitate", intensitate);
}

void BecController::Start() {
    intensitate = 15.0f;
}

} // namespace roamer

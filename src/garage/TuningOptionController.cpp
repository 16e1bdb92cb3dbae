/*
 * Binds a tuning option's fields to the names reflection knows them by: its identity and price,
 * its effects on the car, and its smoke reference.
 */
#include "garage/TuningOptionController.h"

#include "platform/engine/ParticleSystem.h"

namespace roamer {

void TuningOptionController::Reflect(Reflector& r) {
    // A field left out of this chain would not be visited by a Reflector.
    r("id", id)("denumire", denumire)("powerGain", powerGain)("weightReduction", weightReduction)(
        "weightGain", weightGain)("powerMultiplication", powerMultiplication)(
        "isAgressivRemap", isAgressivRemap)("engineHeatRate", engineHeatRate)("price", price)(
        "catTuningOption", catTuningOption)("subcatTuningOption", subcatTuningOption)(
        "fumEvacuare", fumEvacuare)("suspensionDist", suspensionDist)("forceAppDistance", forceAppDistance)(
        "camberAngle", camberAngle)("spring", spring)("damping", damping)("targetPos", targetPos);
}

} // namespace roamer

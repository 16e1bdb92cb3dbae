/*
 * Gathers the tagged spawners once at start, then counts down per frame and triggers their
 * releases together.
 */
#include "traffic/TraficController.h"

#include "traffic/PietonSpawnerController.h"
#include "traffic/TrafficSupport.h"

namespace roamer {

void TraficController::Reflect(Reflector& r) {
    r("timeLeft", timeLeft)("timeLeftDefault", timeLeftDefault)("speedOfSpawning", speedOfSpawning);
    r("pietoniControllers", pietoniControllers);
}

void TraficController::Start() {
    // Discards any list set through Reflect; spawners activated later are not picked up.
    CollectWithTag("PietonSpawner", pietoniControllers);
}

void TraficController::Update() {
    // Entries since destroyed or lacking the component are skipped.
    CountDownAndCall<PietonSpawnerController>(
        timeLeft, timeLeftDefault, speedOfSpawning, pietoniControllers,
        [](PietonSpawnerController& target) { target.ReleasePieton(); });
}

} // namespace roamer

/*
 * Passes each frame's scaled time to the service, once one is set.
 */
#include "platform/ads/AdServiceClock.h"

#include "platform/ads/SimulatedAdService.h"

namespace roamer {

void AdServiceClock::Update() {
    if (service != nullptr)
        service->Tick(Engine::Current().time.deltaTime);
}

} // namespace roamer

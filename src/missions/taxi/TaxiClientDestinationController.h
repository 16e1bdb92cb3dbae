#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace roamer {

// On the one object tagged "TaxiClientDestinationHolder": gathers the
// destination points (the direct children of spawnablePos, in order, after
// any listed in the scene) from which each fare draws its destination.
class TaxiClientDestinationController : public Component {
    ROAMER_COMPONENT(TaxiClientDestinationController)

public:
    static constexpr const char* kTag = "TaxiClientDestinationHolder";

    Ref<GameObject> spawnablePos;
    std::vector<Ref<GameObject>> TaxiClientDestinations;

    void Reflect(Reflector& r) override;
    void Start() override;

    // The holder of the active map, or null.
    static TaxiClientDestinationController* Find();
};

} // namespace roamer

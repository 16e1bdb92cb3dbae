#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// A US city map: puts the player's car at the home house, engine running.
class UsCityController : public Component {
    ROAMER_COMPONENT(UsCityController)

public:
    Ref<GameObject> standardSpanPos; // the map's start; the home house's once found

    void Reflect(Reflector& r) override;
    void Start() override;

private:
    void FindHomeHouse();
};

} // namespace roamer

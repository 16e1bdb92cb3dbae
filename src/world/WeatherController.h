#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace roamer {

class WeatherClass;

// The map's weather holder: shows the weather the game manager selected by
// copying that entry's object under its own.
class WeatherController : public Component {
    ROAMER_COMPONENT(WeatherController)

public:
    std::vector<Ref<WeatherClass>> ListaDeVreme;

    void Reflect(Reflector& r) override;
    // An index outside the list or an empty entry is a configuration fault,
    // logged; the map then shows no weather of its own.
    void Start() override;
};

} // namespace roamer

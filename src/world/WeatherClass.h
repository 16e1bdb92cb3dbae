#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace roamer {

// One kind of weather, on an object of its own; that object is what the
// map's weather holder copies into the scene.
class WeatherClass : public Component {
    ROAMER_COMPONENT(WeatherClass)

public:
    std::string Denumire;   // its name
    std::string WeatherMat; // the sky's material, by name
    float SceneIntensity = 1.0f;
    Ref<GameObject> SceneLight;

    void Reflect(Reflector& r) override;
};

} // namespace roamer

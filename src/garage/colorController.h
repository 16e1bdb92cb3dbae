#pragma once

// A paint colour for sale. Data only: no part of the game reads it yet.

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

enum class TipCuloare { Gloss = 1, Metalic = 2, Matte = 3 };

class colorController : public Component {
    ROAMER_COMPONENT(colorController)

public:
    int id = 0;
    float pretMultiplication = 1.0f;
    int pret = 200;
    TipCuloare tip = TipCuloare::Gloss;
    // The paint, as the renderer's material colour.
    glm::vec4 material{0.8f, 0.8f, 0.8f, 1.0f};

    void Reflect(Reflector& r) override;
};

} // namespace roamer

ROAMER_ENUM(roamer::TipCuloare, {"Gloss", 1}, {"Metalic", 2}, {"Matte", 3})

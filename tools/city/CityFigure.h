#pragma once

// People of the city (pedestrians, taxi clients) as jointed figures: a
// WalkingFigureController on the object that moves, and under it the hips,
// torso, head, arms and legs, each limb hanging from a pivot at its joint.

#include <glm/vec4.hpp>

#include "city/SceneJson.h"

namespace roamer::city {

struct FigureLook {
    float height = 1.7f; // soles to the top of the head, metres
    glm::vec4 top{0.3f, 0.35f, 0.6f, 1.0f};
    glm::vec4 trousers{0.18f, 0.18f, 0.22f, 1.0f};
    glm::vec4 skin{0.85f, 0.68f, 0.55f, 1.0f};
};

// Taxi clients wear the orange of their marks on the minimap.
inline constexpr FigureLook kClientLook{1.7f, {0.9f, 0.55f, 0.2f, 1.0f}, {0.25f, 0.25f, 0.3f, 1.0f}};

// Adds the figure to `person`, which stands on its soles at its origin and
// faces +Z; `seated` holds it in the seated pose.
void AddFigure(Json& person, const FigureLook& look, bool seated = false);

} // namespace roamer::city

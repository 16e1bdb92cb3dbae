/*
 * Declares a label as plain data, with its text, size, colour and placement, and gives the
 * placements names that reflection can use.
 */
#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A label.
class Text : public Component {
    ROAMER_COMPONENT(Text)

public:
    std::string text;
    int fontSize = 14;
    glm::vec4 color{0.196f, 0.196f, 0.196f, 1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;

    void Reflect(Reflector& r) override;
    void SetText(std::string value);
};

} // namespace roamer

// Each number must equal its enumerator's value, which comes from the declaration order, so
// inserting or moving an enumerator means renumbering here.
ROAMER_ENUM(roamer::TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
            {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8})

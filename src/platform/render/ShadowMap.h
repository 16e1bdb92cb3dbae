#pragma once

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/ShaderProgram.h"

namespace roamer {

// The sun's shadow: one depth picture taken from the sun over the part of the
// main view nearer than a shadow distance. The square it covers is the
// sphere round that part of the view, so its size never changes as the
// camera turns, and its centre moves in whole texels of the map, so a
// shadow's edge stays where it is as the camera moves instead of crawling.
class ShadowMap {
public:
    // What the main view sees: its eye, its axes (unit vectors) and the tangents of half its field of view.
    struct Eye {
        glm::vec3 position{0.0f};
        glm::vec3 forward{0.0f, 0.0f, 1.0f};
        glm::vec3 right{1.0f, 0.0f, 0.0f};
        glm::vec3 up{0.0f, 1.0f, 0.0f};
        float tanHalfWidth = 1.0f;
        float tanHalfHeight = 1.0f;
    };
    // The sun's view and projection for a map of `size` texels a side, over
    // what `eye` sees up to `distance`; `sunDirection` is the way its light travels.
    static glm::mat4 Fit(const Eye& eye, float distance, glm::vec3 sunDirection, int size);
    // Metres from the covered square's centre to its edge.
    static float Reach(const Eye& eye, float distance);

    ~ShadowMap();
    // Needs a current GL context.
    bool Build(std::string& error);
    // Makes the map `size` texels a side (if it is not already), binds it for
    // drawing depth with the caster program and `sunViewProjection`.
    void Begin(int size, const glm::mat4& sunViewProjection);
    // Puts back what Begin changed (not the framebuffer).
    static void End();
    unsigned Texture() const { return texture; }
    int Size() const { return size; }

private:
    ShaderProgram casters;
    int uViewProjection = -1;
    unsigned texture = 0;
    unsigned framebuffer = 0;
    int size = 0;
};

} // namespace roamer

#pragma once

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/ShaderProgram.h"

namespace roamer {

// The sky behind a view and the haze that fades far meshes into it. The
// horizon and the haze share one colour, so the city ends softly instead of
// on a hard edge against the sky; the sun is a disc where the scene's first
// sun shines from. All of it is a full-screen triangle drawn after the opaque
// meshes behind everything, so only the pixels no mesh covers are shaded.
class SkyRenderer {
public:
    struct Look {
        glm::vec3 zenith{0.0f};
        glm::vec3 horizon{0.0f};                   // also the haze's colour
        glm::vec3 sunDirection{0.0f, -1.0f, 0.0f}; // the way the light travels
        glm::vec3 sunColor{0.0f};                  // 0: no disc
        // Haze by eye depth: none nearer than hazeStart, all of hazeMost by hazeEnd.
        float hazeStart = 1.0e30f;
        float hazeEnd = 2.0e30f;
        float hazeMost = 0.0f;
    };
    // A day sky `background` (the camera's colour) turned into a gradient, as
    // bright as `brightness`, with the sun from the scene's first sun (if any),
    // its haze ending by `farPlane`.
    static Look LookFor(glm::vec3 background, float brightness, bool hasSun, glm::vec3 sunDirection,
                        glm::vec3 sunRadiance, float farPlane);

    // Needs a current GL context.
    bool Build(std::string& error);
    // Into the bound viewport, at the far plane, with depth test (less or
    // equal) and no depth writes.
    void Draw(const Look& look, const glm::mat4& viewProjection, glm::vec3 eye) const;
    ~SkyRenderer();

private:
    ShaderProgram shader;
    unsigned vertexArray = 0;
    int uInverse = -1, uEye = -1, uZenith = -1, uHorizon = -1, uSunDirection = -1, uSunColor = -1;
};

} // namespace roamer

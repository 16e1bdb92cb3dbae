#include "platform/render/SkyRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace roamer {
namespace {

// One triangle over the whole viewport, from gl_VertexID alone. The ray to a
// far-plane corner, unnormalised (the point's xyz less the eye times its w),
// is linear across the screen, so it is interpolated exactly and normalised
// per pixel; w is the same everywhere on the far plane, but may be negative.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverse;
uniform vec3 uEye;
out vec3 vRay;
void main() {
    vec2 ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInverse * vec4(ndc, 1.0, 1.0);
    vRay = (far.xyz - uEye * far.w) * sign(far.w);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    vec3 sky = mix(uHorizon, uZenith, sqrt(clamp(d.y, 0.0, 1.0)));
    float towardsSun = max(dot(d, -uSunDirection), 0.0);
    // A disc about a degree across with a soft rim, and a glow round it.
    float disc = smoothstep(0.99980, 0.99990, towardsSun);
    float glow = towardsSun * towardsSun;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    sky += uSunColor * (disc + 0.25 * glow * glow);
    fragColor = vec4(min(sky, vec3(1.0)), 1.0);
}
)";

} // namespace

SkyRenderer::Look SkyRenderer::LookFor(glm::vec3 background, float brightness, bool hasSun,
                                       glm::vec3 sunDirection, glm::vec3 sunRadiance, float farPlane) {
    Look look;
    // A deeper blue overhead, paler towards the horizon, where the air is thickest.
    look.zenith = background * glm::vec3(0.75f, 0.85f, 1.0f) * brightness;
    look.horizon = glm::mix(background, glm::vec3(0.86f, 0.89f, 0.92f), 0.45f) * brightness;
    if (hasSun && glm::dot(sunDirection, sunDirection) > 1e-8f) {
        look.sunDirection = glm::normalize(sunDirection);
        const glm::vec3 r = glm::clamp(sunRadiance, glm::vec3(0.0f), glm::vec3(4.0f));
        look.sunColor = glm::min(r * 0.6f + glm::vec3(0.15f) * brightness, glm::vec3(1.0f));
    }
    // A street a few hundred metres off is half gone; the far plane, all but gone.
    if (std::isfinite(farPlane) && farPlane > 1.0f) {
        look.hazeEnd = std::min(farPlane, 600.0f);
        look.hazeStart = look.hazeEnd * 0.08f;
        look.hazeMost = 0.85f;
    }
    return look;
}

bool SkyRenderer::Build(std::string& error) {
    if (!shader.Build(kSkyVertex, kSkyFragment, error))
        return false;
    uInverse = shader.Uniform("uInverse");
    uEye = shader.Uniform("uEye");
    uZenith = shader.Uniform("uZenith");
    uHorizon = shader.Uniform("uHorizon");
    uSunDirection = shader.Uniform("uSunDirection");
    uSunColor = shader.Uniform("uSunColor");
    glGenVertexArrays(1, &vertexArray);
    return true;
}

SkyRenderer::~SkyRenderer() {
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
}

void SkyRenderer::Draw(const Look& look, const glm::mat4& viewProjection, glm::vec3 eye) const {
    const glm::mat4 inverse = glm::inverse(viewProjection);
    glUseProgram(shader.Id());
    glUniformMatrix4fv(uInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(uEye, 1, glm::value_ptr(eye));
    glUniform3fv(uZenith, 1, glm::value_ptr(look.zenith));
    glUniform3fv(uHorizon, 1, glm::value_ptr(look.horizon));
    glUniform3fv(uSunDirection, 1, glm::value_ptr(look.sunDirection));
    glUniform3fv(uSunColor, 1, glm::value_ptr(look.sunColor));
    glBindVertexArray(vertexArray);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

} // namespace roamer

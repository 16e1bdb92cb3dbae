#include "platform/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace roamer {
namespace {

// The instance layout of SceneRenderer's meshes; only where a vertex lies counts.
const char* const kCasterVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

const char* const kCasterFragment = R"(#version 330 core
void main() {
}
)";

// How far towards the sun beyond the covered sphere casters are looked for:
// a tall building's shadow reaches into the view from well outside it.
constexpr float kCasterReach = 80.0f;

} // namespace

float ShadowMap::Reach(const Eye& eye, float distance) {
    // The sphere round the view's corners at `distance` and its eye, centred
    // on the view's axis; the same for every direction the view looks in.
    const float corner2 =
        distance * distance *
        (1.0f + eye.tanHalfWidth * eye.tanHalfWidth + eye.tanHalfHeight * eye.tanHalfHeight);
    // Centre t along the axis equally far from the eye and the far corners: t^2 = (t - d)^2 + corner2 - d^2.
    const float t = std::min(corner2 / (2.0f * distance), distance);
    return std::sqrt(std::max(t * t, (t - distance) * (t - distance) + corner2 - distance * distance));
}

glm::mat4 ShadowMap::Fit(const Eye& eye, float distance, glm::vec3 sunDirection, int size) {
    const float corner2 =
        distance * distance *
        (1.0f + eye.tanHalfWidth * eye.tanHalfWidth + eye.tanHalfHeight * eye.tanHalfHeight);
    const float t = std::min(corner2 / (2.0f * distance), distance);
    const float radius = Reach(eye, distance);
    const glm::vec3 centre = eye.position + eye.forward * t;

    glm::vec3 d = glm::dot(sunDirection, sunDirection) > 1e-12f ? glm::normalize(sunDirection)
                                                                : glm::vec3(0.0f, -1.0f, 0.0f);
    const glm::vec3 up = std::abs(d.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The sun's axes at the origin; the centre, in them, snapped to whole texels.
    const glm::mat4 turn = glm::lookAt(glm::vec3(0.0f), d, up);
    const float texel = 2.0f * radius / static_cast<float>(std::max(size, 1));
    glm::vec3 local = glm::vec3(turn * glm::vec4(centre, 1.0f));
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    const float back = radius + kCasterReach;
    const glm::mat4 view =
        glm::translate(glm::mat4(1.0f), glm::vec3(-local.x, -local.y, -local.z - back)) * turn;
    const glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    return projection * view;
}

ShadowMap::~ShadowMap() {
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (texture != 0)
        glDeleteTextures(1, &texture);
}

bool ShadowMap::Build(std::string& error) {
    if (!casters.Build(kCasterVertex, kCasterFragment, error))
        return false;
    uViewProjection = casters.Uniform("uViewProjection");
    return true;
}

void ShadowMap::Begin(int wanted, const glm::mat4& sunViewProjection) {
    if (wanted != size) {
        if (texture == 0) {
            glGenTextures(1, &texture);
            glGenFramebuffers(1, &framebuffer);
        }
        size = wanted;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
        // Read texel by texel (see SceneRenderer's Lit); outside it nothing is looked up.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // The array form: OpenGL ES (the browser's WebGL 2) has no glDrawBuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast (a plane has one), pushed back a little so that a lit
    // face does not shadow itself.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(casters.Id());
    glUniformMatrix4fv(uViewProjection, 1, GL_FALSE, glm::value_ptr(sunViewProjection));
}

void ShadowMap::End() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
}

} // namespace roamer

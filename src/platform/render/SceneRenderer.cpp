#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Scene.h"
#include "platform/render/GlBuffers.h"

namespace roamer {
namespace {

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;     // 2..5
layout(location = 6) in vec4 aNormal0;   // w: emission
layout(location = 7) in vec4 aNormal1;   // w: texture metres (textured primitives)
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
// The depth pass and the colour pass must put every fragment at the same depth.
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vEmission;
#ifdef TEXTURED
layout(location = 10) in vec2 aTexcoord;
uniform bool uBoxUv;
out vec2 vUv;
// A primitive's texture coordinates, from where it lies on the unit cube's
// faces: in metres of the object's own scale over the texture's metres, or
// 0..1 across each face. u runs to the right and v down, seen from outside.
vec2 BoxUv() {
    float metres = aNormal1.w;
    vec3 scale = vec3(length(aModel[0].xyz), length(aModel[1].xyz), length(aModel[2].xyz));
    vec3 q = metres > 0.0 ? aPosition * scale / metres : aPosition;
    vec3 a = abs(aNormal);
    vec2 uv;
    if (a.x >= a.y && a.x >= a.z)
        uv = vec2(sign(aNormal.x) * q.z, -q.y);
    else if (a.z >= a.y)
        uv = vec2(-sign(aNormal.z) * q.x, -q.y);
    else
        uv = vec2(q.x, -sign(aNormal.y) * q.z);
    return metres > 0.0 ? uv : uv + 0.5;
}
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2) * aNormal;
#ifdef TEXTURED
    vUv = uBoxUv ? BoxUv() : aTexcoord;
#endif
    vColor = aColor;
    vEmission = aNormal0.w;
    gl_Position = uViewProjection * world;
}
)";

// The light counts come first, as constants (see MeshProgramFor): loops of a
// known length are unrolled and read their uniforms directly, where a loop
// bounded by a uniform makes the software renderer fetch every array element
// lane by lane, which cost the frame more than everything else in it.
const char* const kMeshFragment = R"(
const int kMaxSuns = 2;
const int kMaxLamps = 8;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vEmission;
uniform vec3 uAmbient;
uniform vec3 uSunDirection[kMaxSuns];
uniform vec3 uSunRadiance[kMaxSuns];
uniform vec3 uLampPosition[kMaxLamps];
uniform vec3 uLampRadiance[kMaxLamps];
uniform float uLampRange[kMaxLamps];
uniform vec3 uLampDirection[kMaxLamps];
uniform float uLampCosOuter[kMaxLamps];
#ifdef TEXTURED
// A part's material: a "Paint" part takes the instance's colour (uPaint 1),
// any other its own; emissive glows whatever the light.
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uMaterialColor;
uniform vec3 uEmissive;
uniform float uPaint;
#endif
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
    for (int i = 0; i < kSunCount; ++i)
        light += uSunRadiance[i] * max(dot(n, -uSunDirection[i]), 0.0);
    for (int i = 0; i < kLampCount; ++i) {
        vec3 toLamp = uLampPosition[i] - vWorld;
        float distance = length(toLamp);
        vec3 l = toLamp / max(distance, 1e-4);
        float fade = clamp(1.0 - distance / uLampRange[i], 0.0, 1.0);
        float cone = 1.0;
        if (uLampCosOuter[i] > -1.5) {
            float c = dot(-l, uLampDirection[i]);
            cone = smoothstep(uLampCosOuter[i], mix(uLampCosOuter[i], 1.0, 0.2), c);
        }
        light += uLampRadiance[i] * (fade * fade * cone * max(dot(n, l), 0.0));
    }
#ifdef TEXTURED
    vec4 base = mix(vec4(1.0, 1.0, 1.0, vColor.a), vColor, uPaint) * uMaterialColor * texture(uTexture, vUv);
    fragColor = vec4(base.rgb * (light + vec3(vEmission * uPaint)) + uEmissive, base.a);
#else
    fragColor = vec4(vColor.rgb * (light + vec3(vEmission)), vColor.a);
#endif
}
)";

// The depth pass writes depth alone.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aCentreSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aCentreSize.w;
    vCorner = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - dot(vCorner, vCorner);
    if (edge <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.0, 0.6, edge));
}
)";

// The engine's axes are +X right, +Y up, +Z forward; GL's eye space looks down
// -Z. Mirroring Z maps one onto the other.
const glm::mat4 kEngineToEye = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));

struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (glm::vec4& p : planes)
            p /= glm::length(glm::vec3(p));
    }
    bool Outside(glm::vec3 centre, float radius) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius)
                return true;
        return false;
    }
};

float LargestScale(const glm::mat4& m) {
    return std::sqrt(
        std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                  glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

} // namespace

bool SceneRenderer::BuildMeshProgram(MeshProgram& program, int suns, int lamps, std::string& why,
                                     bool textured) {
    const std::string define = textured ? "#define TEXTURED\n" : "";
    const std::string fragment = "#version 330 core\n" + define +
                                 "const int kSunCount = " + std::to_string(suns) +
                                 ";\nconst int kLampCount = " + std::to_string(lamps) + ";\n" + kMeshFragment;
    // The define goes under the vertex shader's first line, its #version.
    std::string vertex = kMeshVertex;
    vertex.insert(vertex.find('\n') + 1, define);
    if (!program.shader.Build(vertex.c_str(), fragment.c_str(), why))
        return false;
    const ShaderProgram& s = program.shader;
    program.uniforms = {
        s.Uniform("uViewProjection"), s.Uniform("uAmbient"),       s.Uniform("uSunDirection"),
        s.Uniform("uSunRadiance"),    s.Uniform("uLampPosition"),  s.Uniform("uLampRadiance"),
        s.Uniform("uLampRange"),      s.Uniform("uLampDirection"), s.Uniform("uLampCosOuter")};
    if (textured)
        program.material = {s.Uniform("uMaterialColor"), s.Uniform("uEmissive"), s.Uniform("uPaint"),
                            s.Uniform("uBoxUv")};
    return true;
}

const SceneRenderer::MeshProgram* SceneRenderer::MeshProgramFor(int suns, int lamps, bool textured) {
    const auto index = static_cast<std::size_t>(suns) * (kMaxLamps + 1) + static_cast<std::size_t>(lamps);
    MeshProgram& p = textured ? texturedPrograms[index] : meshPrograms[index];
    if (!p.tried) {
        p.tried = true;
        std::string why;
        if (!BuildMeshProgram(p, suns, lamps, why, textured))
            variantError = why;
        stats.programsMade += 1;
    }
    return p.shader.Id() != 0 ? &p : &meshPrograms[0];
}

SceneRenderer::SceneRenderer() {
    // The unlit program is made now, so that a shader the driver refuses is
    // reported at start; it also stands in for any other that fails later.
    if (!texts.Ok()) {
        error = texts.Error();
        return;
    }
    MeshProgram& unlit = meshPrograms[0];
    unlit.tried = true;
    if (!BuildMeshProgram(unlit, 0, 0, error))
        return;
    if (!depthProgram.shader.Build(kMeshVertex, kDepthFragment, error))
        return;
    depthProgram.uniforms.viewProjection = depthProgram.shader.Uniform("uViewProjection");
    if (!particleShader.Build(kParticleVertex, kParticleFragment, error))
        return;
    meshes = std::make_unique<MeshLibrary>();
    files = std::make_unique<ModelLibrary>();
    glGenBuffers(1, &instanceBuffer);
    pu = {particleShader.Uniform("uViewProjection"), particleShader.Uniform("uCameraRight"),
          particleShader.Uniform("uCameraUp")};

    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleArray);
    glBindVertexArray(particleArray);
    glGenBuffers(1, &particleQuad);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &particleInstances);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(ParticlePool::kCapacity * sizeof(ParticlePool::Instance)), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticlePool::Instance), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticlePool::Instance),
                          BufferOffset(offsetof(ParticlePool::Instance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &particleInstances);
    glDeleteBuffers(1, &particleQuad);
    glDeleteVertexArrays(1, &particleArray);
}

void SceneRenderer::Draw(const SceneSnapshot& scene, glm::ivec2 size, double gameTime, float gameDelta) {
    if (!Ok() || size.x <= 0 || size.y <= 0)
        return;
    stats.sceneDrawCalls = 0;
    stats.sceneTriangles = 0;
    stats.programsMade = 0;
    particles.Step(scene.emitters, gameTime, gameDelta);
    files->Upload();
    PrepareInstances(scene);
    texts.Prepare(scene.texts);
    depthPass = frameInstances.size() >= kDepthPassFrom && HasStencil();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The chase view is the main picture unless a scene camera fills the
    // screen; a camera in a corner (the minimap) draws over it.
    if (!AnyCameraFillsScreen(scene))
        DrawView(scene, ChaseView(scene, size), size);
    for (const SceneSnapshot::CameraItem& c : scene.cameras)
        DrawView(scene, ViewOf(LensOf(*c.camera), c.position, c.rotation, size), size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

SceneRenderer::Lens SceneRenderer::LensOf(const Camera& camera) {
    return {camera.fieldOfView,      camera.nearClipPlane, camera.farClipPlane,   camera.orthographic,
            camera.orthographicSize, camera.rect,          camera.backgroundColor};
}

SceneRenderer::View SceneRenderer::ViewOf(const Lens& lens, glm::vec3 position, glm::quat rotation,
                                          glm::ivec2 size) {
    View v;
    const glm::vec4 r = glm::clamp(lens.rect, glm::vec4(0.0f), glm::vec4(1.0f));
    v.rect = {r.x, r.y, std::min(r.z, 1.0f - r.x), std::min(r.w, 1.0f - r.y)};
    const float width = v.rect.z * static_cast<float>(size.x);
    const float height = v.rect.w * static_cast<float>(size.y);
    const float aspect = height > 0.0f ? width / height : 1.0f;
    const float nearPlane = std::max(lens.nearClipPlane, 0.01f);
    const float farPlane = std::max(lens.farClipPlane, nearPlane + 0.01f);
    v.orthographic = lens.orthographic;
    if (lens.orthographic) {
        const float half = std::max(lens.orthographicSize, 0.001f);
        v.projection = glm::ortho(-half * aspect, half * aspect, -half, half, nearPlane, farPlane);
        v.pixelsPerUnit = height / (2.0f * half);
    } else {
        const float fov = glm::radians(std::clamp(lens.fieldOfView, 1.0f, 179.0f));
        v.projection = glm::perspective(fov, aspect, nearPlane, farPlane);
        v.pixelsPerUnit = height / (2.0f * std::tan(fov * 0.5f));
    }
    const glm::mat4 cameraWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    v.view = kEngineToEye * glm::inverse(cameraWorld);
    v.position = position;
    v.background = lens.backgroundColor;
    return v;
}

SceneRenderer::View SceneRenderer::ChaseView(const SceneSnapshot& scene, glm::ivec2 size) {
    // A camera's own defaults, full screen, under a sky as bright as the
    // scene's ambient light: a map at night gets a night sky.
    Lens lens{60.0f,
              scene.chase.nearClipPlane,
              1000.0f,
              false,
              5.0f,
              {0.0f, 0.0f, 1.0f, 1.0f},
              {0.45f, 0.6f, 0.8f, 1.0f}};
    lens.backgroundColor =
        glm::vec4(glm::vec3(lens.backgroundColor) * SkyBrightness(scene.ambientIntensity), 1.0f);
    return ViewOf(lens, scene.chase.position, scene.chase.rotation, size);
}

bool SceneRenderer::AnyCameraFillsScreen(const SceneSnapshot& scene) {
    for (const SceneSnapshot::CameraItem& c : scene.cameras) {
        const glm::vec4 r = c.camera->rect;
        if (r.x <= 0.0f && r.y <= 0.0f && r.x + r.z >= 1.0f && r.y + r.w >= 1.0f)
            return true;
    }
    return false;
}

// The bound draw framebuffer's stencil bits: the window's own, or a target's.
bool SceneRenderer::HasStencil() {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    GLint bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER,
                                          bound == 0 ? GL_STENCIL : GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
    return bits >= 8;
}

float SceneRenderer::SkyBrightness(float ambientIntensity) {
    if (!std::isfinite(ambientIntensity))
        return 1.0f;
    return std::clamp(ambientIntensity / Scene::kDefaultAmbientIntensity, 0.08f, 1.0f);
}

void SceneRenderer::DrawView(const SceneSnapshot& scene, const View& view, glm::ivec2 size) {
    const int x = static_cast<int>(std::lround(view.rect.x * static_cast<float>(size.x)));
    const int y = static_cast<int>(std::lround(view.rect.y * static_cast<float>(size.y)));
    const int w = static_cast<int>(std::lround(view.rect.z * static_cast<float>(size.x)));
    const int h = static_cast<int>(std::lround(view.rect.w * static_cast<float>(size.y)));
    if (w <= 0 || h <= 0)
        return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (depthPass ? GL_STENCIL_BUFFER_BIT : 0u));

    const glm::mat4 viewProjection = view.projection * view.view;
    UseLights(scene, view.position, viewProjection);
    glDisable(GL_BLEND);
    DrawMeshes(view, viewProjection);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (const std::int64_t triangles = texts.Draw(viewProjection); triangles > 0) {
        stats.sceneDrawCalls += 1;
        stats.sceneTriangles += triangles;
        currentProgram = nullptr; // the labels' own program is bound
    }
    DrawBuckets(kTransparent, kBuckets, nullptr);
    DrawFiles(true, nullptr);
    DrawParticles(view);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::UseLights(const SceneSnapshot& scene, glm::vec3 viewer, const glm::mat4& viewProjection) {
    glm::vec3 sunDirection[kMaxSuns];
    glm::vec3 sunRadiance[kMaxSuns];
    int suns = 0;
    int lamps = 0;
    for (int i = 0; i < static_cast<int>(scene.lights.size()); ++i) {
        const SceneSnapshot::LightItem& l = scene.lights[static_cast<std::size_t>(i)];
        if (l.type == LightType::Directional) {
            if (suns < kMaxSuns) {
                sunDirection[suns] = l.direction;
                sunRadiance[suns++] = l.radiance;
            }
            continue;
        }
        // Keep the kMaxLamps nearest, sorted, by insertion.
        const float d = glm::distance(l.position, viewer) - l.range;
        int at = lamps < kMaxLamps ? lamps++ : kMaxLamps;
        if (at == kMaxLamps && d >= nearestDistance[kMaxLamps - 1])
            continue;
        if (at == kMaxLamps)
            at = kMaxLamps - 1;
        for (; at > 0 && nearestDistance[static_cast<std::size_t>(at - 1)] > d; --at) {
            nearest[static_cast<std::size_t>(at)] = nearest[static_cast<std::size_t>(at - 1)];
            nearestDistance[static_cast<std::size_t>(at)] = nearestDistance[static_cast<std::size_t>(at - 1)];
        }
        nearest[static_cast<std::size_t>(at)] = i;
        nearestDistance[static_cast<std::size_t>(at)] = d;
    }
    glm::vec3 position[kMaxLamps], radiance[kMaxLamps], direction[kMaxLamps];
    float range[kMaxLamps], cosOuter[kMaxLamps];
    for (int k = 0; k < lamps; ++k) {
        const SceneSnapshot::LightItem& l =
            scene.lights[static_cast<std::size_t>(nearest[static_cast<std::size_t>(k)])];
        position[k] = l.position;
        radiance[k] = l.radiance;
        direction[k] = l.direction;
        range[k] = std::max(l.range, 0.01f);
        cosOuter[k] = l.type == LightType::Spot
                          ? std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f))
                          : -2.0f;
    }
    const glm::vec3 ambient(std::isfinite(scene.ambientIntensity) ? std::max(scene.ambientIntensity, 0.0f)
                                                                  : 0.0f);
    viewSuns = suns;
    viewLamps = lamps;
    viewAmbient = ambient;
    viewProjectionNow = viewProjection;
    for (int k = 0; k < suns; ++k) {
        sunDirectionNow[static_cast<std::size_t>(k)] = sunDirection[k];
        sunRadianceNow[static_cast<std::size_t>(k)] = sunRadiance[k];
    }
    for (int k = 0; k < lamps; ++k)
        lampsNow[static_cast<std::size_t>(k)] = {position[k], radiance[k], direction[k], range[k],
                                                 cosOuter[k]};
    unlitProgram = MeshProgramFor(suns, 0);
    currentProgram = nullptr;
    lampSetNow = ~0u;
    UseLampSet(0);
}

void SceneRenderer::UseProgram(const MeshProgram* program) {
    if (program == currentProgram)
        return;
    currentProgram = program;
    lampSetNow = ~0u;
    glUseProgram(program->shader.Id());
}

// The lamps go in the view's order, so each pixel adds up the same terms in
// the same order as with every lamp, less the ones that add nothing to it.
void SceneRenderer::UseLampSet(unsigned mask, bool textured) {
    const int count = std::popcount(mask);
    const MeshProgram* program = textured     ? MeshProgramFor(viewSuns, count, true)
                                 : count == 0 ? unlitProgram
                                              : MeshProgramFor(viewSuns, count);
    if (program == currentProgram && mask == lampSetNow)
        return;
    if (program != currentProgram) {
        currentProgram = program;
        glUseProgram(program->shader.Id());
    }
    lampSetNow = mask;
    const MeshUniforms& u = program->uniforms;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjectionNow));
    glUniform3fv(u.ambient, 1, glm::value_ptr(viewAmbient));
    if (viewSuns > 0) {
        glUniform3fv(u.sunDirection, viewSuns, glm::value_ptr(sunDirectionNow[0]));
        glUniform3fv(u.sunRadiance, viewSuns, glm::value_ptr(sunRadianceNow[0]));
    }
    if (count == 0)
        return;
    glm::vec3 position[kMaxLamps], radiance[kMaxLamps], direction[kMaxLamps];
    float range[kMaxLamps], cosOuter[kMaxLamps];
    int n = 0;
    for (int k = 0; k < viewLamps; ++k) {
        if ((mask & (1u << k)) == 0)
            continue;
        const ViewLamp& l = lampsNow[static_cast<std::size_t>(k)];
        position[n] = l.position;
        radiance[n] = l.radiance;
        direction[n] = l.direction;
        range[n] = l.range;
        cosOuter[n] = l.cosOuter;
        ++n;
    }
    glUniform3fv(u.lampPosition, n, glm::value_ptr(position[0]));
    glUniform3fv(u.lampRadiance, n, glm::value_ptr(radiance[0]));
    glUniform3fv(u.lampDirection, n, glm::value_ptr(direction[0]));
    glUniform1fv(u.lampRange, n, range);
    glUniform1fv(u.lampCosOuter, n, cosOuter);
}

// A lamp adds nothing where it is a range or more away (its fade is zero).
// Every pixel of an object lies within its bounding sphere; the margin keeps
// rounding on the lamp's side.
unsigned SceneRenderer::LampsReaching(glm::vec3 centre, float radius) const {
    unsigned mask = 0;
    for (int k = 0; k < viewLamps; ++k) {
        const ViewLamp& l = lampsNow[static_cast<std::size_t>(k)];
        const float reach = l.range * 1.001f + radius + 0.01f;
        const glm::vec3 d = l.position - centre;
        if (glm::dot(d, d) < reach * reach)
            mask |= 1u << k;
    }
    return mask;
}

// Orders a lit bucket by the set of lamps reaching each mesh, keeping the
// order within a set (a counting sort, in storage kept from frame to frame).
void SceneRenderer::SortByLampSet(int bucket) {
    const auto begin = static_cast<std::size_t>(bucketStart[static_cast<std::size_t>(bucket)]);
    const auto end = static_cast<std::size_t>(bucketStart[static_cast<std::size_t>(bucket) + 1]);
    if (end - begin < 2)
        return;
    std::array<int, 257> start{};
    for (std::size_t i = begin; i < end; ++i)
        ++start[static_cast<std::size_t>(viewLampSet[i]) + 1];
    for (std::size_t m = 1; m < start.size(); ++m)
        start[m] += start[m - 1];
    sortScratch.resize(end - begin);
    lampSetScratch.resize(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        const auto at = static_cast<std::size_t>(start[viewLampSet[i]]++);
        sortScratch[at] = viewInstances[i];
        lampSetScratch[at] = viewLampSet[i];
    }
    std::copy(sortScratch.begin(), sortScratch.end(),
              viewInstances.begin() + static_cast<std::ptrdiff_t>(begin));
    std::copy(lampSetScratch.begin(), lampSetScratch.end(),
              viewLampSet.begin() + static_cast<std::ptrdiff_t>(begin));
}

// Once a frame, for all views: each mesh's instance data, bounds and bucket.
void SceneRenderer::PrepareInstances(const SceneSnapshot& scene) {
    frameInstances.clear();
    frameBounds.clear();
    frameFileKeys.clear();
    std::size_t fileItems = 0;
    for (const SceneSnapshot::MeshItem& item : scene.meshes) {
        if (item.color.a <= 0.0f)
            continue;
        const glm::mat3 linear(item.model);
        const float det = glm::determinant(linear);
        if (std::abs(det) < 1e-12f)
            continue; // scaled flat to nothing
        const glm::mat3 normal = glm::transpose(glm::inverse(linear));
        frameInstances.push_back({item.model,
                                  {glm::vec4(normal[0], std::max(item.emission, 0.0f)),
                                   glm::vec4(normal[1], item.textureMetres), glm::vec4(normal[2], 0.0f)},
                                  item.color});
        if (item.modelIndex >= 0 || item.textureIndex >= 0) {
            const float radius =
                item.modelIndex >= 0 ? files->Get(item.modelIndex).radius : MeshLibrary::kBoundingRadius;
            frameFileKeys.push_back(FileKey(item, det < 0.0f));
            frameBounds.push_back({glm::vec3(item.model[3]), radius * LargestScale(item.model), kFileBucket});
            ++fileItems;
            continue;
        }
        frameFileKeys.push_back(0);
        auto primitive = static_cast<int>(item.mesh);
        if (primitive < 0 || primitive >= kPrimitives)
            primitive = 0;
        const int bucket =
            primitive + (det < 0.0f ? kMirrored : 0) + (item.color.a < 0.999f ? kTransparent : 0);
        frameBounds.push_back(
            {glm::vec3(item.model[3]), MeshLibrary::kBoundingRadius * LargestScale(item.model), bucket});
    }
    // Room for every file mesh of the frame, grown by doubling: sized to what
    // one view sees, turning round would grow it again and again.
    if (viewFiles.capacity() < fileItems)
        viewFiles.reserve(std::max(fileItems, viewFiles.capacity() * 2));
}

// Culls for this view, sorts what is left into buckets (a counting sort into
// storage kept from frame to frame), uploads it and draws the opaque buckets.
void SceneRenderer::DrawMeshes(const View& view, const glm::mat4& viewProjection) {
    const Frustum frustum(viewProjection);
    const std::size_t count = frameInstances.size();
    viewBucket.resize(count);
    frameLamps.resize(count);
    std::array<int, kBuckets> counts{};
    const float coarseBelow = kCoarseBelowPixels / (2.0f * view.pixelsPerUnit);
    viewFiles.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Bounds& b = frameBounds[i];
        if (frustum.Outside(b.centre, b.radius)) {
            viewBucket[i] = -1;
            continue;
        }
        if (b.bucket == kFileBucket) {
            const std::uint64_t key = frameFileKeys[i];
            const unsigned lamps =
                (key >> 63) != 0 ? (1u << viewLamps) - 1u : LampsReaching(b.centre, b.radius);
            viewFiles.push_back({key, lamps, static_cast<std::uint32_t>(i)});
            viewBucket[i] = -1;
            continue;
        }
        // radius / distance (or radius alone, orthographic) against the same for the threshold.
        const float apparent =
            view.orthographic ? b.radius : b.radius / std::max(glm::distance(b.centre, view.position), 1e-3f);
        // Blended meshes keep their order among themselves, so they all take every lamp.
        const unsigned lamps =
            b.bucket >= kTransparent ? (1u << viewLamps) - 1u : LampsReaching(b.centre, b.radius);
        frameLamps[i] = static_cast<std::uint8_t>(lamps);
        viewBucket[i] = b.bucket + (apparent < coarseBelow ? kCoarse : 0) + (lamps != 0 ? kLit : 0);
        ++counts[static_cast<std::size_t>(viewBucket[i])];
    }
    bucketStart[0] = 0;
    for (int k = 0; k < kBuckets; ++k)
        bucketStart[static_cast<std::size_t>(k) + 1] =
            bucketStart[static_cast<std::size_t>(k)] + counts[static_cast<std::size_t>(k)];
    const auto total = static_cast<std::size_t>(bucketStart[kBuckets]);
    // Room for every mesh of the frame, grown by doubling: sized to each view's
    // own count, a corner view that sees more than the main one would grow it
    // again each time one more mesh came into sight.
    if (viewInstances.capacity() < count) {
        viewInstances.reserve(std::max(count, viewInstances.capacity() * 2));
        viewLampSet.reserve(viewInstances.capacity());
        sortScratch.reserve(viewInstances.capacity());
        lampSetScratch.reserve(viewInstances.capacity());
    }
    // The files' instances follow the primitives', in their draw order.
    std::sort(viewFiles.begin(), viewFiles.end(), [](const FileItem& a, const FileItem& b) {
        return a.key != b.key ? a.key < b.key : a.lamps != b.lamps ? a.lamps < b.lamps : a.mesh < b.mesh;
    });
    viewFilesStart = total;
    viewInstances.resize(total + viewFiles.size());
    for (std::size_t f = 0; f < viewFiles.size(); ++f)
        viewInstances[total + f] = frameInstances[viewFiles[f].mesh];
    viewLampSet.resize(total);
    std::array<int, kBuckets> next{};
    std::copy(bucketStart.begin(), bucketStart.end() - 1, next.begin());
    for (std::size_t i = 0; i < count; ++i)
        if (viewBucket[i] >= 0) {
            const auto at = static_cast<std::size_t>(next[static_cast<std::size_t>(viewBucket[i])]++);
            viewInstances[at] = frameInstances[i];
            viewLampSet[at] = frameLamps[i];
        }
    const std::size_t uploaded = viewInstances.size();
    if (uploaded == 0)
        return;
    for (int k = kLit; k < kTransparent; ++k)
        SortByLampSet(k);

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(uploaded * sizeof(Instance));
    if (uploaded > instanceCapacity) {
        instanceCapacity = std::max(uploaded, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, viewInstances.data());
    if (!depthPass) {
        DrawBuckets(0, kTransparent, nullptr);
        DrawFiles(false, nullptr);
        return;
    }
    // Depth first, then colour only where a fragment lies at the depth found,
    // so each pixel is lit once however many meshes cover it. Of fragments at
    // the same depth the first one drawn takes the pixel (the stencil marks
    // it taken), exactly as a single pass with a less-than test would.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(depthProgram.shader.Id());
    glUniformMatrix4fv(depthProgram.uniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    currentProgram = &depthProgram;
    DrawBuckets(0, kTransparent, &depthProgram);
    DrawFiles(false, &depthProgram);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_EQUAL);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    DrawBuckets(0, kTransparent, nullptr);
    DrawFiles(false, nullptr);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawBuckets(int first, int last, const MeshProgram* only) {
    for (int k = first; k < last; ++k) {
        const int begin = bucketStart[static_cast<std::size_t>(k)];
        const int end = bucketStart[static_cast<std::size_t>(k) + 1];
        if (end <= begin)
            continue;
        if (only != nullptr) {
            UseProgram(only);
            DrawRange(k, begin, end - begin);
            continue;
        }
        // Lit buckets in runs of one lamp set each.
        for (int run = begin; run < end;) {
            const std::uint8_t lamps = viewLampSet[static_cast<std::size_t>(run)];
            int runEnd = run + 1;
            while (runEnd < end && viewLampSet[static_cast<std::size_t>(runEnd)] == lamps)
                ++runEnd;
            UseLampSet(lamps);
            DrawRange(k, run, runEnd - run);
            run = runEnd;
        }
    }
}

void SceneRenderer::DrawRange(int k, int begin, int instances) {
    const MeshLibrary::GpuMesh& m =
        meshes->Get(static_cast<PrimitiveMesh>(k % kPrimitives), (k % kLit) < kCoarse);
    glBindVertexArray(m.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GL 3.3 has no base instance: the range's start goes in the pointers.
    const std::size_t base = static_cast<std::size_t>(begin) * sizeof(Instance);
    for (int a = 0; a < 8; ++a) {
        const GLuint location = 2 + static_cast<GLuint>(a);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              BufferOffset(base + static_cast<std::size_t>(a) * sizeof(glm::vec4)));
        glVertexAttribDivisor(location, 1);
    }
    // Mirroring Z for GL's eye space flips every winding; a mirrored object flips it back.
    const bool mirrored = (k % kCoarse) >= kMirrored;
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, instances);
    stats.sceneDrawCalls += 1;
    stats.sceneTriangles += static_cast<std::int64_t>(m.indexCount / 3) * instances;
}

// Bit 63: blended as a whole (the renderer's colour is see-through); then
// what is drawn, a primitive or a model after them; the texture; whether it
// mirrors. A key is never 0: a textured primitive has a texture, a model
// comes after every primitive.
std::uint64_t SceneRenderer::FileKey(const SceneSnapshot::MeshItem& item, bool mirrored) {
    int primitive = static_cast<int>(item.mesh);
    if (primitive < 0 || primitive >= kPrimitives)
        primitive = 0;
    const auto geometry =
        static_cast<std::uint64_t>(item.modelIndex >= 0 ? kPrimitives + item.modelIndex : primitive);
    const auto texture = static_cast<std::uint64_t>(item.textureIndex + 1) & 0x7fffffffu;
    return (item.color.a < 0.999f ? std::uint64_t{1} << 63 : 0) | (geometry << 32) | (texture << 1) |
           (mirrored ? 1u : 0u);
}

// The current view's files: in the opaque passes (the depth pass when `only`
// is given) their opaque parts, in the blended pass the rest.
void SceneRenderer::DrawFiles(bool transparentPass, const MeshProgram* only) {
    for (std::size_t run = 0; run < viewFiles.size();) {
        const FileItem& first = viewFiles[run];
        std::size_t runEnd = run + 1;
        while (runEnd < viewFiles.size() && viewFiles[runEnd].key == first.key &&
               (only != nullptr || viewFiles[runEnd].lamps == first.lamps))
            ++runEnd;
        const std::size_t begin = run;
        run = runEnd;
        const bool blended = (first.key >> 63) != 0;
        const auto geometry = static_cast<int>((first.key >> 32) & 0x7fffffffu);
        const int texture = static_cast<int>((first.key >> 1) & 0x7fffffffu) - 1;
        const bool mirrored = (first.key & 1u) != 0;
        const auto instances = static_cast<int>(runEnd - begin);
        const std::size_t at = viewFilesStart + begin;
        if (only != nullptr)
            UseProgram(only);
        else
            UseLampSet(first.lamps, true);
        const MeshProgram& p = *currentProgram;
        glActiveTexture(GL_TEXTURE0);
        if (geometry < kPrimitives) {
            if (blended != transparentPass)
                continue;
            glUniform4f(p.material.color, 1.0f, 1.0f, 1.0f, 1.0f);
            glUniform3f(p.material.emissive, 0.0f, 0.0f, 0.0f);
            glUniform1f(p.material.paint, 1.0f);
            glUniform1i(p.material.boxUv, 1);
            glBindTexture(GL_TEXTURE_2D, files->Textures().Id(texture));
            const MeshLibrary::GpuMesh& m = meshes->Get(static_cast<PrimitiveMesh>(geometry), true);
            DrawFilePart(m.vertexArray, m.indexCount, at, instances, mirrored);
            continue;
        }
        for (const ModelLibrary::Part& part : files->Get(geometry - kPrimitives).parts) {
            if ((blended || part.blend) != transparentPass)
                continue;
            const int partTexture =
                part.paint && part.texture == TextureLibrary::kWhite && texture >= 0 ? texture : part.texture;
            glUniform4fv(p.material.color, 1, glm::value_ptr(part.color));
            glUniform3fv(p.material.emissive, 1, glm::value_ptr(part.emissive));
            glUniform1f(p.material.paint, part.paint ? 1.0f : 0.0f);
            glUniform1i(p.material.boxUv, 0);
            glBindTexture(GL_TEXTURE_2D, files->Textures().Id(partTexture));
            if (part.doubleSided)
                glDisable(GL_CULL_FACE);
            DrawFilePart(part.vertexArray, part.indexCount, at, instances, mirrored);
            if (part.doubleSided)
                glEnable(GL_CULL_FACE);
        }
    }
}

void SceneRenderer::DrawFilePart(unsigned vertexArray, int indexCount, std::size_t first, int instances,
                                 bool mirrored) {
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = first * sizeof(Instance);
    for (int a = 0; a < 8; ++a) {
        const GLuint location = 2 + static_cast<GLuint>(a);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              BufferOffset(base + static_cast<std::size_t>(a) * sizeof(glm::vec4)));
        glVertexAttribDivisor(location, 1);
    }
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, instances);
    stats.sceneDrawCalls += 1;
    stats.sceneTriangles += static_cast<std::int64_t>(indexCount / 3) * instances;
}

void SceneRenderer::DrawParticles(const View& view) {
    const std::size_t count = particles.Count();
    if (count == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(ParticlePool::Instance)),
                    particles.Instances());
    glUseProgram(particleShader.Id());
    const glm::mat4 viewProjection = view.projection * view.view;
    // The camera's right and up in world axes: rows of the view's rotation,
    // with the eye-space Z mirror undone (it leaves X and Y alone).
    const glm::vec3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const glm::vec3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    glUniformMatrix4fv(pu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(pu.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(pu.cameraUp, 1, glm::value_ptr(up));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleArray);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
    stats.sceneDrawCalls += 1;
    stats.sceneTriangles += 2 * static_cast<std::int64_t>(count);
    glEnable(GL_CULL_FACE);
    currentProgram = nullptr; // the next UseProgram binds again
}

} // namespace roamer

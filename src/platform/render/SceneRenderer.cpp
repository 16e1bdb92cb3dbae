#include "platform/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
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
// Every program puts a vertex in the same place: a piece lit by lamps and its
// neighbour lit by the sun alone must meet without a crack.
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vEmission;
out float vDepth; // from the eye, for the haze
#ifdef SHADOWED
uniform mat4 uShadowMatrix; // world to the sun's map, 0..1
out vec3 vShadow;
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
    // What glows is seen through the haze (lamps, lit windows at night): as
    // near as its glow is strong. One factor a mesh, so still exact per pixel.
    vDepth = gl_Position.w * (1.0 - clamp(aNormal0.w, 0.0, 1.0));
#ifdef SHADOWED
    vShadow = (uShadowMatrix * world).xyz;
#endif
}
)";

const char* const kTexturedVertex = R"(layout(location = 10) in vec2 aTexcoord;
layout(location = 11) in vec3 aUvShift; // a piece's, from its whole box's centre
uniform bool uBoxUv;
out vec2 vUv;
// A primitive's texture coordinates, from where it lies on the unit cube's
// faces: in metres of the object's own scale over the texture's metres, or
// 0..1 across each face. u runs to the right and v down, seen from outside.
vec2 BoxUv() {
    float metres = aNormal1.w;
    vec3 scale = vec3(length(aModel[0].xyz), length(aModel[1].xyz), length(aModel[2].xyz));
    vec3 q = metres > 0.0 ? (aPosition * scale + aUvShift) / metres : aPosition;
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
)";

// The sun's shadow as both fragment programs look it up, put in front of
// each by BuildMeshProgram.
const char* const kShadowLookup = R"(
#ifdef SHADOWED
uniform sampler2D uShadowMap;
uniform float uShadowSize;
bool InMap(vec3 p) {
    return max(abs(p.x - 0.5), abs(p.y - 0.5)) < 0.5 && p.z < 1.0;
}
// One texel read as it is (no filtering, no wrapping: the cheapest fetch a
// software renderer has), compared here; towards the map's edge the shadow
// fades out, so where it ends shows no line.
float Lit(vec3 p) {
    float shadowed = p.z <= texelFetch(uShadowMap, ivec2(p.xy * uShadowSize), 0).r ? 0.0 : 1.0;
    return 1.0 - shadowed * (1.0 - smoothstep(0.35, 0.5, max(abs(p.x - 0.5), abs(p.y - 0.5))));
}
#endif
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
in float vDepth;
uniform vec3 uAmbient;
uniform vec3 uHazeColor;
uniform vec3 uHaze; // start, 1 / (end - start), most
uniform vec3 uSunDirection[kMaxSuns];
uniform vec3 uSunRadiance[kMaxSuns];
uniform vec3 uLampPosition[kMaxLamps];
uniform vec3 uLampRadiance[kMaxLamps];
uniform float uLampRange[kMaxLamps];
uniform vec3 uLampDirection[kMaxLamps];
uniform float uLampCosOuter[kMaxLamps];
#ifdef SHADOWED
// The first sun's light, where its map sees the pixel; one fetch, four texels compared.
in vec3 vShadow;
#endif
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
        light += uSunRadiance[i] * max(dot(n, -uSunDirection[i]), 0.0)
#ifdef SHADOWED
                 * (i == 0 && InMap(vShadow) ? Lit(vShadow) : 1.0)
#endif
            ;
    for (int i = 0; i < kLampCount; ++i) {
        vec3 toLamp = uLampPosition[i] - vWorld;
        float distance = length(toLamp);
        vec3 l = toLamp / max(distance, 1e-4);
        float fade = clamp(1.0 - distance / uLampRange[i], 0.0, 1.0);
        float cone = 1.0;
        if (kSpots && uLampCosOuter[i] > -1.5) {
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
    float haze = clamp((vDepth - uHaze.x) * uHaze.y, 0.0, 1.0);
    fragColor.rgb = mix(fragColor.rgb, uHazeColor, haze * uHaze.z);
}
)";

// Boxes and planes out of every lamp's reach are lit at their corners: their
// faces are flat, so each corner of a face has the light of all of it, and a
// pixel only takes its colour. On a software renderer that is most of the
// screen, shaded for a fraction of the cost. Textured ones (the facades, the
// showroom floor) take the same light at their corners, times a texel: the
// material's colour is one for the whole part, so the product is exact too.
// The sun count comes first, as a constant (see BuildMeshProgram).
const char* const kFlatVertex = R"(
const int kMaxSuns = 2;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;     // 2..5
layout(location = 6) in vec4 aNormal0;   // w: emission
layout(location = 7) in vec4 aNormal1;   // w: texture metres (textured primitives)
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform vec3 uSunDirection[kMaxSuns];
uniform vec3 uSunRadiance[kMaxSuns];
invariant gl_Position;
out vec4 vShade;
out float vDepth;
#ifdef TEXTURED
// A part's material, as in the per-pixel program: "Paint" takes the instance's
// colour and glow (uPaint 1), any other part its own colour.
uniform vec4 uMaterialColor;
uniform float uPaint;
#endif
#ifdef SHADOWED
// The first sun's share of the colour apart, for the pixel to take where its map sees it.
uniform mat4 uShadowMatrix;
out vec3 vSun;
out vec3 vShadow;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(aNormal0.xyz, aNormal1.xyz, aNormal2) * aNormal);
#ifdef TEXTURED
    vUv = uBoxUv ? BoxUv() : aTexcoord;
    vec4 tint = mix(vec4(1.0, 1.0, 1.0, aColor.a), aColor, uPaint) * uMaterialColor;
    float glow = aNormal0.w * uPaint;
#else
    vec4 tint = aColor;
    float glow = aNormal0.w;
#endif
    vec3 light = uAmbient;
    for (int i = 0; i < kSunCount; ++i) {
        vec3 sun = uSunRadiance[i] * max(dot(n, -uSunDirection[i]), 0.0);
#ifdef SHADOWED
        if (i == 0) {
            vSun = tint.rgb * sun;
            continue;
        }
#endif
        light += sun;
    }
#ifdef SHADOWED
    if (kSunCount == 0)
        vSun = vec3(0.0);
    vShadow = (uShadowMatrix * world).xyz;
#endif
    vShade = vec4(tint.rgb * (light + vec3(glow)), tint.a);
    gl_Position = uViewProjection * world;
    // What glows is seen through the haze (lamps, lit windows at night): as
    // near as its glow is strong. One factor a mesh, so still exact per pixel.
    vDepth = gl_Position.w * (1.0 - clamp(aNormal0.w, 0.0, 1.0));
}
)";

// The haze is a pixel's own: a big plane's corners lie far apart.
const char* const kFlatFragment = R"(
in vec4 vShade;
in float vDepth;
uniform vec3 uHazeColor;
uniform vec3 uHaze; // start, 1 / (end - start), most
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec3 uEmissive;
#endif
#ifdef SHADOWED
in vec3 vSun;
in vec3 vShadow;
#endif
out vec4 fragColor;
void main() {
    vec3 shade = vShade.rgb;
#ifdef SHADOWED
    // Outside the map (far streets) nothing is looked up.
    if (InMap(vShadow))
        shade += vSun * Lit(vShadow);
    else
        shade += vSun;
#endif
    float alpha = vShade.a;
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
    shade = shade * texel.rgb + uEmissive;
    alpha *= texel.a;
#endif
    float haze = clamp((vDepth - uHaze.x) * uHaze.y, 0.0, 1.0);
    fragColor = vec4(mix(shade, uHazeColor, haze * uHaze.z), alpha);
}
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

// Scaled along the world's axes alone, with no turn: its edges then fall
// exactly where a piece's do (see SceneRenderer::Split).
bool OnWorldAxes(const glm::mat4& m) {
    return m[0][1] == 0.0f && m[0][2] == 0.0f && m[1][0] == 0.0f && m[1][2] == 0.0f && m[2][0] == 0.0f &&
           m[2][1] == 0.0f && m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f;
}

// Grid lines kLampTile apart, or a multiple of that for a mesh so wide it
// would make more than kMostTilesAcross pieces; far from the origin (or not
// finite) no cutting is worth the rounding.
float TileSize(float halfWidth, float tile, int most) {
    const float cells = std::ceil(2.0f * halfWidth / tile);
    return cells <= static_cast<float>(most - 2) ? tile
                                                 : tile * std::ceil(cells / static_cast<float>(most - 2));
}

int TilesAcrossWith(float centre, float halfWidth, float tile, int most) {
    if (!std::isfinite(centre) || !std::isfinite(halfWidth) || std::abs(centre) + halfWidth > 1.0e5f)
        return 1;
    const float size = TileSize(halfWidth, tile, most);
    const float first = std::floor((centre - halfWidth) / size);
    const float last = std::ceil((centre + halfWidth) / size);
    return std::max(static_cast<int>(last - first), 1);
}

float LargestScale(const glm::mat4& m) {
    return std::sqrt(
        std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                  glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

} // namespace

struct SceneRenderer::Frustum {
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

bool SceneRenderer::BuildMeshProgram(MeshProgram& program, int suns, int lamps, std::string& why, bool spots,
                                     bool textured, bool shadowed) {
    const std::string define =
        std::string(textured ? "#define TEXTURED\n" : "") + (shadowed ? "#define SHADOWED\n" : "");
    const std::string counts = "#version 330 core\n" + define +
                               "const int kSunCount = " + std::to_string(suns) +
                               ";\nconst int kLampCount = " + std::to_string(lamps) +
                               ";\nconst bool kSpots = " + (spots ? "true" : "false") + ";\n";
    bool built = false;
    if (lamps < 0) {
        std::string vertex = counts + kFlatVertex;
        if (textured)
            vertex.insert(vertex.find("void main()"), kTexturedVertex);
        built = program.shader.Build(vertex.c_str(), (counts + kShadowLookup + kFlatFragment).c_str(), why);
    } else {
        // The define goes under the vertex shader's first line, its #version.
        std::string vertex = kMeshVertex;
        vertex.insert(vertex.find('\n') + 1, define);
        if (textured)
            vertex.insert(vertex.find("void main()"), kTexturedVertex);
        built = program.shader.Build(vertex.c_str(), (counts + kShadowLookup + kMeshFragment).c_str(), why);
    }
    if (!built)
        return false;
    const ShaderProgram& s = program.shader;
    program.uniforms = {s.Uniform("uViewProjection"), s.Uniform("uAmbient"),       s.Uniform("uSunDirection"),
                        s.Uniform("uSunRadiance"),    s.Uniform("uLampPosition"),  s.Uniform("uLampRadiance"),
                        s.Uniform("uLampRange"),      s.Uniform("uLampDirection"), s.Uniform("uLampCosOuter"),
                        s.Uniform("uHazeColor"),      s.Uniform("uHaze")};
    if (textured)
        program.material = {s.Uniform("uMaterialColor"), s.Uniform("uEmissive"), s.Uniform("uPaint"),
                            s.Uniform("uBoxUv")};
    if (shadowed) {
        program.shadowMatrix = s.Uniform("uShadowMatrix");
        program.shadowSize = s.Uniform("uShadowSize");
        // The map waits on its own unit; a part's texture takes the first.
        glUseProgram(s.Id());
        glUniform1i(s.Uniform("uShadowMap"), kShadowUnit);
    }
    return true;
}

const SceneRenderer::MeshProgram* SceneRenderer::MeshProgramFor(int suns, int lamps, bool spots,
                                                                bool textured) {
    spots = spots && lamps > 0;
    const bool shadowed = shadowsNow;
    const auto variant = static_cast<std::size_t>(spots) + (textured ? 2u : 0u) + (shadowed ? 4u : 0u);
    const auto index = (variant * (kMaxSuns + 1) + static_cast<std::size_t>(suns)) * (kMaxLamps + 1) +
                       static_cast<std::size_t>(lamps);
    MeshProgram& p = meshPrograms[index];
    if (!p.tried) {
        p.tried = true;
        std::string why;
        if (!BuildMeshProgram(p, suns, lamps, why, spots, textured, shadowed))
            variantError = why;
        stats.programsMade += 1;
    }
    return p.shader.Id() != 0 ? &p : &meshPrograms[0];
}

const SceneRenderer::MeshProgram* SceneRenderer::FlatProgramFor(int suns, bool textured) {
    const auto variant = (shadowsNow ? 1u : 0u) + (textured ? 2u : 0u);
    MeshProgram& p = flatPrograms[static_cast<std::size_t>(suns) + variant * (kMaxSuns + 1)];
    if (!p.tried) {
        p.tried = true;
        std::string why;
        if (!BuildMeshProgram(p, suns, -1, why, true, textured, shadowsNow))
            variantError = why;
        stats.programsMade += 1;
    }
    return p.shader.Id() != 0 ? &p : MeshProgramFor(suns, 0, false, textured);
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
    if (!particleShader.Build(kParticleVertex, kParticleFragment, error))
        return;
    if (!sky.Build(error))
        return;
    if (!shadow.Build(error))
        return;
    glGenBuffers(1, &shadowBuffer);
    meshes = std::make_unique<MeshLibrary>();
    files = std::make_unique<ModelLibrary>();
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
    for (const ViewBuffer& b : instanceBuffers)
        glDeleteBuffers(1, &b.id);
    glDeleteBuffers(1, &particleInstances);
    glDeleteBuffers(1, &shadowBuffer);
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
    // Once for every view: a view's upload would wait for the one before to be drawn.
    if (particles.Count() > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(particles.Count() * sizeof(ParticlePool::Instance)),
                        particles.Instances());
    }
    files->Upload();
    PrepareInstances(scene);
    texts.Prepare(scene.texts);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The chase view is the main picture unless a scene camera fills the
    // screen; a camera in a corner (the minimap) draws over it.
    // Each view is handed on as soon as it is sent, so the software
    // renderer's threads draw it while the next one is prepared.
    viewIndex = 0;
    shadowReady = false;
    const QualityLook look = LookOf(quality);
    if (look.shadowSize > 0) {
        // Fitted to the main picture outdoors: the chase view, or the first
        // camera over the whole screen with a sky (the showrooms' lamps
        // light rooms, where the sun casts nothing).
        const bool chase = !AnyCameraFillsScreen(scene);
        for (const SceneSnapshot::CameraItem& c : scene.cameras) {
            if (chase)
                break;
            const View v = ViewOf(LensOf(*c.camera), c.position, c.rotation, size);
            if (FillsScreen(v) && v.sky) {
                DrawShadows(scene, v, look);
                break;
            }
        }
        if (chase)
            DrawShadows(scene, ChaseView(scene, size), look);
    }
    const bool smoothed = look.samples > 1 && multisample.Bind(size, look.samples);
    if (!AnyCameraFillsScreen(scene)) {
        DrawView(scene, ChaseView(scene, size), size);
        ++viewIndex;
        glFlush();
    }
    for (const SceneSnapshot::CameraItem& c : scene.cameras) {
        DrawView(scene, ViewOf(LensOf(*c.camera), c.position, c.rotation, size), size);
        ++viewIndex;
        glFlush();
    }
    if (smoothed)
        multisample.Resolve();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

SceneRenderer::Lens SceneRenderer::LensOf(const Camera& camera) {
    return {camera.fieldOfView,      camera.nearClipPlane, camera.farClipPlane,    camera.orthographic,
            camera.orthographicSize, camera.rect,          camera.backgroundColor, camera.sky};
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
    v.sky = lens.sky && !lens.orthographic;
    v.daySky = glm::vec3(lens.backgroundColor);
    v.farPlane = farPlane;
    v.nearPlane = nearPlane;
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
              {0.45f, 0.6f, 0.8f, 1.0f},
              true};
    const float brightness = SkyBrightness(scene.ambientIntensity);
    const glm::vec3 day(lens.backgroundColor);
    lens.backgroundColor = glm::vec4(day * brightness, 1.0f);
    View v = ViewOf(lens, scene.chase.position, scene.chase.rotation, size);
    v.daySky = day;
    v.skyBrightness = brightness;
    return v;
}

bool SceneRenderer::AnyCameraFillsScreen(const SceneSnapshot& scene) {
    for (const SceneSnapshot::CameraItem& c : scene.cameras) {
        const glm::vec4 r = c.camera->rect;
        if (r.x <= 0.0f && r.y <= 0.0f && r.x + r.z >= 1.0f && r.y + r.w >= 1.0f)
            return true;
    }
    return false;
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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::mat4 viewProjection = view.projection * view.view;
    shadowsNow = shadowReady && !view.orthographic && FillsScreen(view);
    viewLook = SkyRenderer::Look{};
    if (view.sky) {
        const SceneSnapshot::LightItem* sun = nullptr;
        for (const SceneSnapshot::LightItem& l : scene.lights)
            if (l.type == LightType::Directional) {
                sun = &l;
                break;
            }
        viewLook = SkyRenderer::LookFor(view.daySky, view.skyBrightness, sun != nullptr,
                                        sun != nullptr ? sun->direction : glm::vec3(0.0f),
                                        sun != nullptr ? sun->radiance : glm::vec3(0.0f), view.farPlane);
    }
    UseLights(scene, view.position, viewProjection);
    glDisable(GL_BLEND);
    DrawMeshes(view, viewProjection);
    if (view.sky) {
        sky.Draw(viewLook, viewProjection, view.position);
        currentProgram = nullptr; // the sky's own program is bound
        stats.sceneDrawCalls += 1;
        stats.sceneTriangles += 1;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (const std::int64_t triangles = texts.Draw(viewProjection); triangles > 0) {
        stats.sceneDrawCalls += 1;
        stats.sceneTriangles += triangles;
        currentProgram = nullptr; // the labels' own program is bound
    }
    DrawBuckets(kTransparent, kBuckets);
    DrawFiles(true);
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
    unsigned spotMask = 0;
    for (int k = 0; k < lamps; ++k) {
        const SceneSnapshot::LightItem& l =
            scene.lights[static_cast<std::size_t>(nearest[static_cast<std::size_t>(k)])];
        position[k] = l.position;
        radiance[k] = l.radiance;
        direction[k] = l.direction;
        range[k] = std::max(l.range, 0.01f);
        if (l.type == LightType::Spot)
            spotMask |= 1u << k;
        cosOuter[k] = l.type == LightType::Spot
                          ? std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f))
                          : -2.0f;
    }
    const glm::vec3 ambient(std::isfinite(scene.ambientIntensity) ? std::max(scene.ambientIntensity, 0.0f)
                                                                  : 0.0f);
    viewSuns = suns;
    viewLamps = lamps;
    viewSpots = spotMask;
    viewAmbient = ambient;
    viewProjectionNow = viewProjection;
    for (int k = 0; k < suns; ++k) {
        sunDirectionNow[static_cast<std::size_t>(k)] = sunDirection[k];
        sunRadianceNow[static_cast<std::size_t>(k)] = sunRadiance[k];
    }
    for (int k = 0; k < lamps; ++k)
        lampsNow[static_cast<std::size_t>(k)] = {
            position[k], radiance[k], direction[k],
            range[k],    cosOuter[k], std::sqrt(std::max(1.0f - cosOuter[k] * cosOuter[k], 0.0f))};
    unlitProgram = MeshProgramFor(suns, 0);
    currentProgram = nullptr;
    lampSetNow = ~0u;
    UseLampSet(0, false);
}

// The lamps go in the view's order, so each pixel adds up the same terms in
// the same order as with every lamp, less the ones that add nothing to it.
void SceneRenderer::UseLampSet(unsigned mask, bool flat, bool textured) {
    const int count = std::popcount(mask);
    const bool spots = (mask & viewSpots) != 0;
    const MeshProgram* program = count != 0 ? MeshProgramFor(viewSuns, count, spots, textured)
                                 : flat     ? FlatProgramFor(viewSuns, textured)
                                 : textured ? MeshProgramFor(viewSuns, 0, false, true)
                                            : unlitProgram;
    if (program == currentProgram && mask == lampSetNow)
        return;
    if (program != currentProgram) {
        currentProgram = program;
        glUseProgram(program->shader.Id());
    }
    lampSetNow = mask;
    const MeshUniforms& u = program->uniforms;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjectionNow));
    if (program->shadowMatrix >= 0) {
        glUniformMatrix4fv(program->shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrixNow));
        glUniform1f(program->shadowSize, static_cast<float>(shadow.Size()));
    }
    glUniform3fv(u.ambient, 1, glm::value_ptr(viewAmbient));
    glUniform3fv(u.hazeColor, 1, glm::value_ptr(viewLook.horizon));
    glUniform3f(u.haze, viewLook.hazeStart, 1.0f / (viewLook.hazeEnd - viewLook.hazeStart),
                viewLook.hazeMost);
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
unsigned SceneRenderer::LampsReaching(glm::vec3 centre, float radius, glm::vec3 halfExtent) const {
    unsigned mask = 0;
    for (int k = 0; k < viewLamps; ++k) {
        const ViewLamp& l = lampsNow[static_cast<std::size_t>(k)];
        const float range = l.range * 1.001f + 0.01f;
        const glm::vec3 d = l.position - centre;
        const float reach = range + radius;
        if (glm::dot(d, d) >= reach * reach)
            continue;
        const glm::vec3 outside = glm::max(glm::abs(d) - halfExtent, glm::vec3(0.0f));
        if (glm::dot(outside, outside) >= range * range)
            continue;
        // A spot adds nothing outside its cone: the sphere's distance from the
        // cone's side (an underestimate behind the lamp, so still safe) more
        // than its radius. Headlights light only what is ahead of the car.
        if (l.cosOuter > -1.5f) {
            const glm::vec3 v = -d;
            const float along = glm::dot(v, l.direction);
            const float across = std::sqrt(std::max(glm::dot(v, v) - along * along, 0.0f));
            if (across * l.cosOuter - along * l.sinOuter > radius * 1.001f + 0.01f)
                continue;
        }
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
    frameTileRoom = 0;
    frameFileTileRoom = 0;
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
            const float reach = radius * LargestScale(item.model);
            // A textured box on the world's axes (a building's facades) is its own box.
            const bool box =
                item.modelIndex < 0 && item.mesh == PrimitiveMesh::Box && OnWorldAxes(item.model);
            const glm::vec3 half =
                box ? 0.5f * glm::abs(glm::vec3(item.model[0].x, item.model[1].y, item.model[2].z))
                    : glm::vec3(reach);
            // A wide one, its texture tiled in metres, is cut where lamps reach it, as the plain ones are.
            const bool opaque = item.color.a >= 0.999f;
            int across = 1;
            if (box && opaque && item.textureMetres > 0.0f && std::max(half.x, half.z) > kLampTile)
                across = TilesAcrossWith(item.model[3].x, half.x, kLampTile, kMostTilesAcross) *
                         TilesAcrossWith(item.model[3].z, half.z, kLampTile, kMostTilesAcross);
            if (across > 1)
                frameFileTileRoom += static_cast<std::size_t>(across);
            frameBounds.push_back(
                {glm::vec3(item.model[3]), reach, half, kFileBucket, across > 1, box && opaque});
            ++fileItems;
            continue;
        }
        frameFileKeys.push_back(0);
        auto primitive = static_cast<int>(item.mesh);
        if (primitive < 0 || primitive >= kPrimitives)
            primitive = 0;
        const bool opaque = item.color.a >= 0.999f;
        const int bucket = primitive + (det < 0.0f ? kMirrored : 0) + (opaque ? 0 : kTransparent);
        const glm::mat4& m = item.model;
        // Every primitive fits the unit cube, so the cube's corners bound it.
        const glm::vec3 halfExtent =
            0.5f * (glm::abs(glm::vec3(m[0])) + glm::abs(glm::vec3(m[1])) + glm::abs(glm::vec3(m[2])));
        const int across = TilesAcrossWith(m[3].x, halfExtent.x, kLampTile, kMostTilesAcross) *
                           TilesAcrossWith(m[3].z, halfExtent.z, kLampTile, kMostTilesAcross);
        // Wider than a lamp's reach, it would take lamps that light only a corner of it.
        const bool wide = std::max(halfExtent.x, halfExtent.z) > kLampTile;
        const bool tiled = opaque && wide && across > 1 && OnWorldAxes(m) &&
                           (item.mesh == PrimitiveMesh::Box || item.mesh == PrimitiveMesh::Plane);
        if (tiled)
            frameTileRoom += static_cast<std::size_t>(across);
        frameBounds.push_back({glm::vec3(m[3]), MeshLibrary::kBoundingRadius * LargestScale(m), halfExtent,
                               bucket, tiled, opaque && item.mesh == PrimitiveMesh::Box && OnWorldAxes(m)});
    }
    // Room for every file mesh of the frame, grown by doubling: sized to what
    // one view sees, turning round would grow it again and again.
    if (viewFiles.capacity() < fileItems + frameFileTileRoom)
        viewFiles.reserve(std::max(fileItems + frameFileTileRoom, viewFiles.capacity() * 2));
    if (viewFilePieces.capacity() < frameFileTileRoom)
        viewFilePieces.reserve(std::max(frameFileTileRoom, viewFilePieces.capacity() * 2));
}

// Culls for this view, sorts what is left into buckets (a counting sort into
// storage kept from frame to frame), uploads it and draws the opaque buckets.
int SceneRenderer::ViewBucket(int bucket, glm::vec3 centre, float radius, const View& view,
                              unsigned lamps) const {
    const int lit = lamps != 0 ? kLit : 0;
    // A box is a box at every level: one bucket, one draw.
    const auto primitive = static_cast<PrimitiveMesh>(bucket % kPrimitives);
    if (primitive == PrimitiveMesh::Box || primitive == PrimitiveMesh::Plane)
        return bucket + lit;
    // radius / distance (or radius alone, orthographic) against the same for the thresholds.
    const float apparent =
        view.orthographic ? radius : radius / std::max(glm::distance(centre, view.position), 1e-3f);
    const int level = apparent < tinyBelow ? kTiny : apparent < coarseBelow ? kCoarse : 0;
    return bucket + level + lit;
}

// The pieces' edges on grid lines are exact in floats (multiples of a whole
// number of metres), so both neighbours put a shared edge in the same place
// and no crack opens between them. A piece keeps the whole mesh's inner
// faces at its cut edges; they lie under its top and are never seen.
void SceneRenderer::Split(int mesh, const Frustum& frustum, const View& view, std::vector<Piece>& pieces) {
    const Bounds& b = frameBounds[static_cast<std::size_t>(mesh)];
    const Instance& whole = frameInstances[static_cast<std::size_t>(mesh)];
    const glm::vec3 low = b.centre - b.halfExtent;
    const glm::vec3 high = b.centre + b.halfExtent;
    const float sizeX = TileSize(b.halfExtent.x, kLampTile, kMostTilesAcross);
    const float sizeZ = TileSize(b.halfExtent.z, kLampTile, kMostTilesAcross);
    const float firstX = std::floor(low.x / sizeX);
    const float lastX = std::ceil(high.x / sizeX);
    const float firstZ = std::floor(low.z / sizeZ);
    const float lastZ = std::ceil(high.z / sizeZ);
    const auto add = [&](float x0, float x1, float z0, float z1, int lamps) {
        Piece piece{whole, mesh, 0, static_cast<std::uint8_t>(lamps)};
        glm::mat4& m = piece.instance.model;
        m[0][0] = std::copysign(x1 - x0, m[0][0]);
        m[2][2] = std::copysign(z1 - z0, m[2][2]);
        m[3].x = (x0 + x1) * 0.5f;
        m[3].z = (z0 + z1) * 0.5f;
        piece.instance.normal[0].x = 1.0f / m[0][0];
        piece.instance.normal[2].z = 1.0f / m[2][2];
        // Along the box's own axes, which a mirrored box turns round.
        const float turnX = whole.model[0][0] < 0.0f ? -1.0f : 1.0f;
        const float turnZ = whole.model[2][2] < 0.0f ? -1.0f : 1.0f;
        piece.instance.uvShift =
            glm::vec4((m[3].x - whole.model[3].x) * turnX, 0.0f, (m[3].z - whole.model[3].z) * turnZ, 0.0f);
        piece.bucket = ViewBucket(b.bucket, glm::vec3(m[3]), MeshLibrary::kBoundingRadius * LargestScale(m),
                                  view, static_cast<unsigned>(lamps));
        pieces.push_back(piece);
    };
    for (float row = firstZ; row < lastZ; row += 1.0f) {
        const float z0 = std::max(low.z, row * sizeZ);
        const float z1 = std::min(high.z, (row + 1.0f) * sizeZ);
        if (z1 <= z0)
            continue;
        // Runs of cells reached by the same lamps; a cell out of sight ends one.
        int runLamps = -1;
        float runStart = 0.0f;
        float runEnd = 0.0f;
        for (float column = firstX; column <= lastX; column += 1.0f) {
            int lamps = -1;
            const float x0 = std::max(low.x, column * sizeX);
            const float x1 = std::min(high.x, (column + 1.0f) * sizeX);
            if (column < lastX && x1 > x0) {
                const glm::vec3 centre((x0 + x1) * 0.5f, b.centre.y, (z0 + z1) * 0.5f);
                const glm::vec3 half((x1 - x0) * 0.5f, b.halfExtent.y, (z1 - z0) * 0.5f);
                const float radius = glm::length(half);
                if (!frustum.Outside(centre, radius))
                    lamps = static_cast<int>(LampsReaching(centre, radius, half));
            }
            if (lamps == runLamps && lamps >= 0) {
                runEnd = x1;
                continue;
            }
            if (runLamps >= 0)
                add(runStart, runEnd, z0, z1, runLamps);
            runLamps = lamps;
            runStart = x0;
            runEnd = x1;
        }
    }
}

// Culls for this view, sorts what is left into buckets (a counting sort into
// storage kept from frame to frame), uploads it and draws the opaque buckets.
void SceneRenderer::DrawMeshes(const View& view, const glm::mat4& viewProjection) {
    const Frustum frustum(viewProjection);
    const std::size_t count = frameInstances.size();
    viewBucket.resize(count);
    frameLamps.resize(count);
    if (viewPieces.capacity() < frameTileRoom)
        viewPieces.reserve(std::max(frameTileRoom, viewPieces.capacity() * 2));
    viewPieces.clear();
    viewFilePieces.clear();
    std::array<int, kBuckets> counts{};
    coarseBelow = kCoarseBelowPixels / (2.0f * view.pixelsPerUnit);
    tinyBelow = kTinyBelowPixels / (2.0f * view.pixelsPerUnit);
    viewFiles.clear();
    // The buildings in sight that look largest hide what lies wholly behind
    // them. A map seen from above (orthographic) has nothing behind a roof
    // worth the test.
    occluders.Begin(view.position, view.nearPlane, 1.0f / view.pixelsPerUnit);
    if (!view.orthographic)
        for (std::size_t i = 0; i < count; ++i) {
            const Bounds& b = frameBounds[i];
            if (b.occludes && !frustum.Outside(b.centre, b.radius))
                occluders.Offer(b.centre, b.halfExtent);
        }
    for (std::size_t i = 0; i < count; ++i) {
        const Bounds& b = frameBounds[i];
        viewBucket[i] = -1;
        if (frustum.Outside(b.centre, b.radius))
            continue;
        if (occluders.Count() > 0 && occluders.Hides(b.centre, b.halfExtent))
            continue;
        if (b.bucket == kFileBucket) {
            const std::uint64_t key = frameFileKeys[i];
            const unsigned lamps =
                (key >> 63) != 0 ? (1u << viewLamps) - 1u : LampsReaching(b.centre, b.radius, b.halfExtent);
            if (lamps != 0 && b.tiled) {
                const std::size_t before = viewFilePieces.size();
                Split(static_cast<int>(i), frustum, view, viewFilePieces);
                for (std::size_t p = before; p < viewFilePieces.size(); ++p)
                    viewFiles.push_back({key, viewFilePieces[p].lamps, static_cast<std::uint32_t>(i),
                                         static_cast<std::int32_t>(p)});
                continue;
            }
            viewFiles.push_back({key, lamps, static_cast<std::uint32_t>(i), -1});
            continue;
        }
        // Blended meshes keep their order among themselves, so they all take every lamp.
        const unsigned lamps = b.bucket >= kTransparent ? (1u << viewLamps) - 1u
                                                        : LampsReaching(b.centre, b.radius, b.halfExtent);
        if (lamps != 0 && b.tiled) {
            const std::size_t before = viewPieces.size();
            Split(static_cast<int>(i), frustum, view, viewPieces);
            for (std::size_t p = before; p < viewPieces.size(); ++p)
                ++counts[static_cast<std::size_t>(viewPieces[p].bucket)];
            continue;
        }
        frameLamps[i] = static_cast<std::uint8_t>(lamps);
        viewBucket[i] = ViewBucket(b.bucket, b.centre, b.radius, view, lamps);
        ++counts[static_cast<std::size_t>(viewBucket[i])];
    }
    bucketStart[0] = 0;
    for (int k = 0; k < kBuckets; ++k)
        bucketStart[static_cast<std::size_t>(k) + 1] =
            bucketStart[static_cast<std::size_t>(k)] + counts[static_cast<std::size_t>(k)];
    const auto total = static_cast<std::size_t>(bucketStart[kBuckets]);
    // Room for every mesh of the frame and every piece, grown by doubling:
    // sized to each view's own count, a corner view that sees more than the
    // main one would grow it again each time one more mesh came into sight.
    if (viewInstances.capacity() < count + frameTileRoom + frameFileTileRoom) {
        viewInstances.reserve(
            std::max(count + frameTileRoom + frameFileTileRoom, viewInstances.capacity() * 2));
        viewLampSet.reserve(viewInstances.capacity());
        sortScratch.reserve(viewInstances.capacity());
        lampSetScratch.reserve(viewInstances.capacity());
    }
    // The files' instances follow the primitives', in their draw order.
    std::sort(viewFiles.begin(), viewFiles.end(), [](const FileItem& a, const FileItem& b) {
        return a.key != b.key       ? a.key < b.key
               : a.lamps != b.lamps ? a.lamps < b.lamps
               : a.mesh != b.mesh   ? a.mesh < b.mesh
                                    : a.piece < b.piece;
    });
    viewFilesStart = total;
    viewInstances.resize(total + viewFiles.size());
    for (std::size_t f = 0; f < viewFiles.size(); ++f)
        viewInstances[total + f] = viewFiles[f].piece >= 0
                                       ? viewFilePieces[static_cast<std::size_t>(viewFiles[f].piece)].instance
                                       : frameInstances[viewFiles[f].mesh];
    viewLampSet.resize(total);
    std::array<int, kBuckets> next{};
    std::copy(bucketStart.begin(), bucketStart.end() - 1, next.begin());
    // Pieces take their mesh's place in the order, so the draw order is the
    // scene's as before.
    std::size_t piece = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (viewBucket[i] >= 0) {
            const auto at = static_cast<std::size_t>(next[static_cast<std::size_t>(viewBucket[i])]++);
            viewInstances[at] = frameInstances[i];
            viewLampSet[at] = frameLamps[i];
            continue;
        }
        for (; piece < viewPieces.size() && viewPieces[piece].mesh == static_cast<int>(i); ++piece) {
            const Piece& p = viewPieces[piece];
            const auto at = static_cast<std::size_t>(next[static_cast<std::size_t>(p.bucket)]++);
            viewInstances[at] = p.instance;
            viewLampSet[at] = p.lamps;
        }
    }
    const std::size_t uploaded = viewInstances.size();
    if (uploaded == 0)
        return;
    for (int k = kLit; k < kTransparent; ++k)
        SortByLampSet(k);

    if (viewIndex >= instanceBuffers.size()) {
        instanceBuffers.resize(viewIndex + 1);
        glGenBuffers(1, &instanceBuffers[viewIndex].id);
    }
    ViewBuffer& buffer = instanceBuffers[viewIndex];
    instanceBuffer = buffer.id;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto bytes = static_cast<GLsizeiptr>(uploaded * sizeof(Instance));
    if (uploaded > buffer.capacity) {
        buffer.capacity = std::max(uploaded, buffer.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, viewInstances.data());
    // One pass, no depth first: a pixel of a box or a plane costs next to
    // nothing to shade (see kFlatVertex), far less than sending every mesh
    // twice would.
    DrawBuckets(0, kTransparent);
    DrawFiles(false);
}

void SceneRenderer::DrawBuckets(int first, int last) {
    for (int k = first; k < last; ++k) {
        const int begin = bucketStart[static_cast<std::size_t>(k)];
        const int end = bucketStart[static_cast<std::size_t>(k) + 1];
        if (end <= begin)
            continue;
        // Lit buckets in runs of one lamp set each.
        for (int run = begin; run < end;) {
            const std::uint8_t lamps = viewLampSet[static_cast<std::size_t>(run)];
            int runEnd = run + 1;
            while (runEnd < end && viewLampSet[static_cast<std::size_t>(runEnd)] == lamps)
                ++runEnd;
            UseLampSet(lamps, IsFlat(k));
            DrawRange(k, run, runEnd - run);
            run = runEnd;
        }
    }
}

void SceneRenderer::DrawRange(int k, int begin, int instances) {
    const MeshLibrary::GpuMesh& m = meshes->Get(static_cast<PrimitiveMesh>(k % kPrimitives), LevelOf(k));
    glBindVertexArray(m.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // GL 3.3 has no base instance: the range's start goes in the pointers.
    const std::size_t base = static_cast<std::size_t>(begin) * sizeof(Instance);
    for (int a = 0; a < 9; ++a) {
        // The ninth, the pieces' texture shift, after the mesh files' texture coordinates.
        const GLuint location = a < 8 ? 2 + static_cast<GLuint>(a) : 11;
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

// The current view's files: in the opaque pass their opaque parts, in the
// blended pass the rest.
void SceneRenderer::DrawFiles(bool transparentPass) {
    for (std::size_t run = 0; run < viewFiles.size();) {
        const FileItem& first = viewFiles[run];
        std::size_t runEnd = run + 1;
        while (runEnd < viewFiles.size() && viewFiles[runEnd].key == first.key &&
               viewFiles[runEnd].lamps == first.lamps)
            ++runEnd;
        const std::size_t begin = run;
        run = runEnd;
        const bool blended = (first.key >> 63) != 0;
        const auto geometry = static_cast<int>((first.key >> 32) & 0x7fffffffu);
        const int texture = static_cast<int>((first.key >> 1) & 0x7fffffffu) - 1;
        const bool mirrored = (first.key & 1u) != 0;
        const auto instances = static_cast<int>(runEnd - begin);
        const std::size_t at = viewFilesStart + begin;
        const bool flat = geometry == static_cast<int>(PrimitiveMesh::Box) ||
                          geometry == static_cast<int>(PrimitiveMesh::Plane);
        UseLampSet(first.lamps, flat, true);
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
            const MeshLibrary::GpuMesh& m =
                meshes->Get(static_cast<PrimitiveMesh>(geometry), MeshLibrary::Level::Fine);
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
    for (int a = 0; a < 9; ++a) {
        // The ninth, the pieces' texture shift, after the mesh files' texture coordinates.
        const GLuint location = a < 8 ? 2 + static_cast<GLuint>(a) : 11;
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
    currentProgram = nullptr; // the next lamp set binds its program again
}

SceneRenderer::QualityLook SceneRenderer::LookOf(int level) {
    // The default level (High) and those below must draw a map within 16.7 ms
    // on a software renderer; the sun's shadow costs a map's frame a third
    // more, so it is drawn on Very High and Ultra, with smooth edges.
    // (Making it 256 texels a side on Medium and High is one line here:
    // `{256, 30.0f, 0}`.)
    // A map's cost grows with its size: a software renderer's caches hold a
    // small one, and each pixel's fetch from a large one misses (measured on
    // the maps: 256 texels a side adds about a third to the frame, 1024 doubles it).
    switch (std::clamp(level, 0, 5)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return {0, 0.0f, 0};
    case 4:
        return {512, 40.0f, 4};
    default:
        return {1024, 60.0f, 4};
    }
}

bool SceneRenderer::FillsScreen(const View& view) {
    return view.rect.x <= 0.0f && view.rect.y <= 0.0f && view.rect.z >= 1.0f && view.rect.w >= 1.0f;
}

// The opaque meshes within the sun's box, by what they are drawn with, into
// the shadow map; round ones at their coarse level, which is close enough
// for a shadow.
void SceneRenderer::DrawShadows(const SceneSnapshot& scene, const View& main, const QualityLook& look) {
    const SceneSnapshot::LightItem* sun = nullptr;
    for (const SceneSnapshot::LightItem& l : scene.lights)
        if (l.type == LightType::Directional) {
            sun = &l;
            break;
        }
    if (sun == nullptr || main.orthographic)
        return;
    // The eye's axes, in the world, from the rows of the view's turn (the Z mirror undone).
    ShadowMap::Eye eye;
    eye.position = main.position;
    eye.right = glm::vec3(main.view[0][0], main.view[1][0], main.view[2][0]);
    eye.up = glm::vec3(main.view[0][1], main.view[1][1], main.view[2][1]);
    eye.forward = glm::vec3(main.view[0][2], main.view[1][2], main.view[2][2]);
    eye.tanHalfWidth = 1.0f / main.projection[0][0];
    eye.tanHalfHeight = 1.0f / main.projection[1][1];
    const glm::mat4 sunViewProjection =
        ShadowMap::Fit(eye, look.shadowDistance, sun->direction, look.shadowSize);
    const Frustum frustum(sunViewProjection);

    shadowCasters.clear();
    if (shadowCasters.capacity() < frameBounds.size())
        shadowCasters.reserve(std::max(frameBounds.size(), shadowCasters.capacity() * 2));
    for (std::size_t i = 0; i < frameBounds.size(); ++i) {
        const Bounds& b = frameBounds[i];
        std::uint32_t geometry = 0;
        if (b.bucket == kFileBucket) {
            const std::uint64_t key = frameFileKeys[i];
            if ((key >> 63) != 0)
                continue; // see-through as a whole
            geometry = static_cast<std::uint32_t>((key >> 32) & 0x7fffffffu);
        } else if (b.bucket < kTransparent) {
            geometry = static_cast<std::uint32_t>(b.bucket % kPrimitives);
        } else {
            continue;
        }
        if (!frustum.Outside(b.centre, b.radius))
            shadowCasters.push_back({geometry, static_cast<std::uint32_t>(i)});
    }
    std::sort(shadowCasters.begin(), shadowCasters.end(), [](const Caster& a, const Caster& b) {
        return a.geometry != b.geometry ? a.geometry < b.geometry : a.mesh < b.mesh;
    });
    // Room for every mesh of the frame: sized to those in the sun's box, turning round would grow it again
    // and again.
    if (shadowInstances.capacity() < frameBounds.size())
        shadowInstances.reserve(std::max(frameBounds.size(), shadowInstances.capacity() * 2));
    shadowInstances.clear();
    for (const Caster& c : shadowCasters)
        shadowInstances.push_back(frameInstances[c.mesh]);

    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    shadow.Begin(look.shadowSize, sunViewProjection);
    if (!shadowInstances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
        if (shadowInstances.size() > shadowCapacity) {
            shadowCapacity = std::max(shadowInstances.size(), shadowCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowCapacity * sizeof(Instance)), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(shadowInstances.size() * sizeof(Instance)),
                        shadowInstances.data());
    }
    for (std::size_t run = 0; run < shadowCasters.size();) {
        const std::uint32_t geometry = shadowCasters[run].geometry;
        std::size_t end = run + 1;
        while (end < shadowCasters.size() && shadowCasters[end].geometry == geometry)
            ++end;
        const auto count = static_cast<int>(end - run);
        if (geometry < static_cast<std::uint32_t>(kPrimitives)) {
            const auto primitive = static_cast<PrimitiveMesh>(geometry);
            const MeshLibrary::GpuMesh& m = meshes->Get(primitive, MeshLibrary::Level::Coarse);
            DrawCasters(m.vertexArray, m.indexCount, run, count);
        } else {
            for (const ModelLibrary::Part& part : files->Get(static_cast<int>(geometry) - kPrimitives).parts)
                if (!part.blend)
                    DrawCasters(part.vertexArray, part.indexCount, run, count);
        }
        run = end;
    }
    ShadowMap::End();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadow.Texture());
    glActiveTexture(GL_TEXTURE0);
    // World to the map's texels and depth, 0..1.
    const glm::mat4 toTexels =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadowMatrixNow = toTexels * sunViewProjection;
    shadowReady = true;
    currentProgram = nullptr; // the casters' program is bound
}

void SceneRenderer::DrawCasters(unsigned vertexArray, int indexCount, std::size_t first, int instances) {
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
    const std::size_t base = first * sizeof(Instance);
    for (int a = 0; a < 4; ++a) {
        const GLuint location = 2 + static_cast<GLuint>(a);
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              BufferOffset(base + static_cast<std::size_t>(a) * sizeof(glm::vec4)));
        glVertexAttribDivisor(location, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, instances);
    stats.sceneDrawCalls += 1;
    stats.sceneTriangles += static_cast<std::int64_t>(indexCount / 3) * instances;
}

} // namespace roamer

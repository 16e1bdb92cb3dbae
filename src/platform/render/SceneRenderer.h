#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/MeshLibrary.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/MultisampleTarget.h"
#include "platform/render/OccluderSet.h"
#include "platform/render/ParticlePool.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SceneSnapshot.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/SkyRenderer.h"
#include "platform/render/WorldTextRenderer.h"

namespace roamer {

class Camera;

// Draws the 3D part of a frame: every camera of the snapshot by depth into its
// viewport, or the chase view when there is none. Lighting is forward, in one
// pass: the ambient term, up to kMaxSuns directional lights and the kMaxLamps
// point or spot lights nearest the camera. Meshes are drawn instanced, after
// culling each against the camera's view: a draw call costs far more than an
// instance, on a software renderer most of all. There the frame's time goes
// into shading pixels, so each mesh takes only the lamps that reach it, in a
// program made for that many; big flat meshes are cut where lamps reach them
// so that each piece takes few; and boxes and planes no lamp reaches are lit
// at their corners. Labels outside the screens (number plates) are painted on
// their objects.
class SceneRenderer {
public:
    static constexpr int kMaxSuns = 2;
    static constexpr int kMaxLamps = 8;
    // Until scenes carry an ambient intensity of their own.

    // Needs a current GL context. Check Ok() before use.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // Draws into the bound framebuffer of `size` pixels, the chase view from
    // where the snapshot places it. `gameDelta` moves the particles (game time).
    void Draw(const SceneSnapshot& scene, glm::ivec2 size, double gameTime, float gameDelta);
    // The font the labels in the scene (number plates) are painted in.
    void SetTextFont(const ImFont* font, unsigned atlasTexture) { texts.SetFont(font, atlasTexture); }
    // The last Draw's draw calls and triangles (the scene's fields only).
    const RenderStats& Stats() const { return stats; }
    // The mesh files and textures, for the snapshot to resolve renderers' names in.
    ModelLibrary& Files() { return *files; }
    // The graphics quality level (Application::qualityLevel, 0 Very Low to 5
    // Ultra): the sun's shadows and smoothed edges on Very High (4) and Ultra.
    void SetQuality(int level) { quality = level; }
    struct QualityLook {
        int shadowSize;       // texels a side; 0: no shadows
        float shadowDistance; // metres of the view that are shadowed
        int samples;          // per pixel, for smooth edges; 0: one
    };
    static QualityLook LookOf(int level);

private:
    struct View {
        glm::mat4 view;
        glm::mat4 projection;
        glm::vec3 position;
        glm::vec4 background;
        glm::vec4 rect; // fractions of the target
        bool orthographic;
        // Pixels a unit spans on screen: at a distance of one unit
        // (perspective), or anywhere (orthographic).
        float pixelsPerUnit;
        // The chase view and cameras asking for one draw a sky (see SkyRenderer) from a day colour.
        bool sky = false;
        glm::vec3 daySky{0.0f};
        float skyBrightness = 1.0f;
        float farPlane = 1000.0f;
        float nearPlane = 0.3f;
    };
    void DrawView(const SceneSnapshot& scene, const View& view, glm::ivec2 size);
    // Picks the nearest lights for the view, the program made for their
    // numbers, and hands it the view and the lights.
    void UseLights(const SceneSnapshot& scene, glm::vec3 viewer, const glm::mat4& viewProjection);
    void PrepareInstances(const SceneSnapshot& scene);
    void DrawMeshes(const View& view, const glm::mat4& viewProjection);
    struct MeshProgram;
    void DrawBuckets(int first, int last);
    void DrawParticles(const View& view);
    // A camera's settings, copied: the chase view has no Camera component.
    struct Lens {
        float fieldOfView;
        float nearClipPlane;
        float farClipPlane;
        bool orthographic;
        float orthographicSize;
        glm::vec4 rect;
        glm::vec4 backgroundColor;
        bool sky = false;
    };
    static Lens LensOf(const Camera& camera);
    static View ViewOf(const Lens& lens, glm::vec3 position, glm::quat rotation, glm::ivec2 size);
    View ChaseView(const SceneSnapshot& scene, glm::ivec2 size);
    static bool AnyCameraFillsScreen(const SceneSnapshot& scene);

public:
    // The chase view's sky, 0.08..1 of a day sky, by the scene's ambient level.
    static float SkyBrightness(float ambientIntensity);

private:
    std::string error;
    std::string variantError; // a later program that failed: the unlit one draws instead
    RenderStats stats;
    std::unique_ptr<MeshLibrary> meshes;
    ShaderProgram particleShader;
    SkyRenderer sky;
    SkyRenderer::Look viewLook; // the current view's sky and haze
    ParticlePool particles;
    WorldTextRenderer texts;
    unsigned particleArray = 0;
    unsigned particleQuad = 0;
    unsigned particleInstances = 0;

    // What one drawn mesh hands the GPU. The normal matrix rides in three
    // columns, the emission in the first one's w.
    struct Instance {
        glm::mat4 model;
        glm::vec4 normal[3];
        glm::vec4 color;
        // A piece of a textured box (see Split): where its centre lies from
        // the whole box's, in the box's own metres, so its texture goes on
        // where the whole one's would.
        glm::vec4 uvShift{0.0f};
    };
    // Instances are sorted into buckets that each make one draw: the
    // primitive, whether it mirrors (which turns its winding round), its
    // level of detail (fine, coarse or tiny), whether any of the view's lamps
    // reaches it (the others are drawn by the program without lamps: a lamp
    // that cannot reach a pixel adds nothing to it), and whether it blends;
    // transparent buckets come last.
    static constexpr int kPrimitives = 6;
    static constexpr int kMirrored = kPrimitives;
    static constexpr int kCoarse = kPrimitives * 2;
    static constexpr int kTiny = kPrimitives * 4;
    static constexpr int kLit = kPrimitives * 6;
    static constexpr int kTransparent = kPrimitives * 12;
    static constexpr int kBuckets = kPrimitives * 24;
    // Round meshes smaller than these on screen (pixels across) are drawn
    // coarse, or tiny.
    static constexpr float kCoarseBelowPixels = 64.0f;
    static constexpr float kTinyBelowPixels = 16.0f;
    struct Bounds {
        glm::vec3 centre;
        float radius;
        glm::vec3 halfExtent; // of the box round it, along the world's axes
        int bucket;
        // An opaque box or plane on the world's axes and wider than a lamp's
        // reach: where lamps reach it, it is drawn in pieces (see Split).
        bool tiled;
        // An opaque box on the world's axes (halfExtent is its own): it may
        // hide what is behind it (see OccluderSet).
        bool occludes = false;
    };
    OccluderSet occluders;                // the current view's
    std::vector<Instance> frameInstances; // every mesh of the frame, as uploaded
    std::vector<Bounds> frameBounds;
    std::size_t frameTileRoom = 0;        // the most pieces the tiled meshes can make
    std::vector<int> viewBucket;          // per mesh for the current view; -1 culled or split
    std::vector<std::uint8_t> frameLamps; // per mesh for the current view: the lamps reaching it
    // The pieces of the split meshes for the current view, in mesh order.
    struct Piece {
        Instance instance;
        int mesh;
        int bucket;
        std::uint8_t lamps;
    };
    std::vector<Piece> viewPieces;
    // A big flat mesh that lamps reach, cut along grid lines kLampTile apart
    // into pieces that each take only the lamps reaching them; neighbours
    // with the same lamps stay one piece. Only lamps make cutting pay: one
    // large mesh lit by every lamp in view costs a lamp loop per pixel.
    static constexpr float kLampTile = 16.0f;
    static constexpr int kMostTilesAcross = 64;
    struct Frustum;
    void Split(int mesh, const Frustum& frustum, const View& view, std::vector<Piece>& pieces);
    // Bucket of a mesh seen in this view, from its own one, its size on
    // screen and whether any lamp reaches it.
    int ViewBucket(int bucket, glm::vec3 centre, float radius, const View& view, unsigned lamps) const;
    float coarseBelow = 0.0f; // the current view's thresholds, as radius over distance
    float tinyBelow = 0.0f;
    std::vector<std::uint8_t> viewLampSet; // the current view's, by bucket, by lamp set in lit buckets
    std::vector<Instance> sortScratch;
    std::vector<std::uint8_t> lampSetScratch;
    void SortByLampSet(int bucket);
    std::vector<Instance> viewInstances; // the current view's, by bucket
    std::array<int, kBuckets + 1> bucketStart{};
    // One instance buffer for each view of a frame: writing over the one an
    // earlier view still draws from would make the driver wait until that
    // view is drawn, where it could be drawing it while the next is prepared.
    struct ViewBuffer {
        unsigned id = 0;
        std::size_t capacity = 0; // instances
    };
    std::vector<ViewBuffer> instanceBuffers;
    std::size_t viewIndex = 0;   // of the view being drawn, in this frame
    unsigned instanceBuffer = 0; // the current view's

    // The sun's shadow for this frame's main view (see DrawShadows).
    int quality = 3; // the application's default
    ShadowMap shadow;
    MultisampleTarget multisample; // the top levels' smooth edges
    static constexpr int kShadowUnit = 1;
    bool shadowReady = false; // drawn this frame
    bool shadowsNow = false;  // the current view takes it
    glm::mat4 shadowMatrixNow{1.0f};
    struct Caster {
        std::uint32_t geometry; // a primitive, or kPrimitives + a model
        std::uint32_t mesh;     // into frameInstances
    };
    std::vector<Caster> shadowCasters;
    std::vector<Instance> shadowInstances;
    unsigned shadowBuffer = 0;
    std::size_t shadowCapacity = 0;
    void DrawShadows(const SceneSnapshot& scene, const View& main, const QualityLook& look);
    void DrawCasters(unsigned vertexArray, int indexCount, std::size_t first, int instances);
    static bool FillsScreen(const View& view);

    struct MeshUniforms {
        int viewProjection, ambient;
        int sunDirection, sunRadiance;
        int lampPosition, lampRadiance, lampRange, lampDirection, lampCosOuter;
        int hazeColor, haze;
    };
    // One mesh program for each number of suns and lamps, made when first
    // needed: the fragment shader's light loops have constant lengths.
    struct MeshProgram {
        ShaderProgram shader;
        MeshUniforms uniforms{};
        // The textured programs' material, set for each part drawn.
        struct {
            int color = -1, emissive = -1, paint = -1, boxUv = -1;
        } material;
        int shadowMatrix = -1, shadowSize = -1;
        bool tried = false;
    };
    // lamps < 0: the program for flat meshes that no lamp reaches, lit at their corners.
    // `spots`: some of the lamps are spot lights (the others, points, need no cone).
    // `textured`: mesh files and textured primitives, with a material per part.
    // `shadowed`: the first sun's light is taken where the shadow map sees a pixel.
    static bool BuildMeshProgram(MeshProgram& program, int suns, int lamps, std::string& why,
                                 bool spots = true, bool textured = false, bool shadowed = false);
    const MeshProgram* MeshProgramFor(int suns, int lamps, bool spots = false, bool textured = false);
    const MeshProgram* FlatProgramFor(int suns, bool textured = false);
    // Unshadowed, shadowed; plain, then textured.
    std::array<MeshProgram, static_cast<std::size_t>(kMaxSuns + 1) * 4> flatPrograms;
    static bool IsFlat(int bucket) {
        const auto primitive = static_cast<PrimitiveMesh>(bucket % kPrimitives);
        return primitive == PrimitiveMesh::Box || primitive == PrimitiveMesh::Plane;
    }
    // Eight variants: with spots or not, textured or not, shadowed or not.
    std::array<MeshProgram, static_cast<std::size_t>(kMaxSuns + 1) * (kMaxLamps + 1) * 8> meshPrograms;
    const MeshProgram* currentProgram = nullptr;
    // The current view's program with its suns alone, for what no lamp reaches.
    const MeshProgram* unlitProgram = nullptr;
    // The current view's light, kept so that each set of lamps that reaches
    // some meshes can be handed to the program for that many lamps.
    struct ViewLamp {
        glm::vec3 position, radiance, direction;
        float range, cosOuter;
        float sinOuter; // spots: of the cone's half angle
    };
    int viewSuns = 0;
    int viewLamps = 0;
    unsigned viewSpots = 0; // bit k: the view's lamp k is a spot light
    glm::vec3 viewAmbient{0.0f};
    glm::mat4 viewProjectionNow{1.0f};
    std::array<glm::vec3, kMaxSuns> sunDirectionNow{}, sunRadianceNow{};
    std::array<ViewLamp, kMaxLamps> lampsNow{};
    // Bit k: the view's lamp k reaches both the sphere (centre, radius) and
    // the box (centre, halfExtent) round a mesh.
    unsigned LampsReaching(glm::vec3 centre, float radius, glm::vec3 halfExtent) const;
    // Binds the program for the lamps in `mask`, handed those lamps alone;
    // `flat`: the mesh is a box or a plane; `textured`: the textured program.
    void UseLampSet(unsigned mask, bool flat, bool textured = false);
    unsigned lampSetNow = 0;
    void DrawRange(int bucket, int begin, int instances);
    static MeshLibrary::Level LevelOf(int bucket) {
        const int detail = bucket % kLit;
        return detail >= kTiny     ? MeshLibrary::Level::Tiny
               : detail >= kCoarse ? MeshLibrary::Level::Coarse
                                   : MeshLibrary::Level::Fine;
    }
    struct ParticleUniforms {
        int viewProjection, cameraRight, cameraUp;
    } pu{};

    // Mesh files and textured primitives. They are drawn after the
    // primitives' buckets, in the same passes, in runs of one draw key
    // (see FileKey): a model's instances draw once per part, with the part's
    // material, in the textured program. Scenes without files skip it all.
    std::unique_ptr<ModelLibrary> files;
    static constexpr int kFileBucket = kBuckets; // a frame mesh drawn from the lists below
    std::vector<std::uint64_t> frameFileKeys;    // per frame mesh; 0 for primitives
    struct FileItem {
        std::uint64_t key;
        std::uint32_t lamps;
        std::uint32_t mesh; // into frameInstances
        std::int32_t piece; // into viewFilePieces; -1: the whole mesh
    };
    std::vector<Piece> viewFilePieces; // the current view's pieces of textured boxes
    std::size_t frameFileTileRoom = 0; // the most pieces the textured boxes can make
    std::vector<FileItem> viewFiles;   // the current view's, sorted
    std::size_t viewFilesStart = 0;    // their first instance in the buffer
    static std::uint64_t FileKey(const SceneSnapshot::MeshItem& item, bool mirrored);
    void DrawFiles(bool transparentPass);
    void DrawFilePart(unsigned vertexArray, int indexCount, std::size_t first, int instances, bool mirrored);

    // Per-view light selection, kept here so choosing allocates nothing.
    std::array<int, kMaxLamps> nearest{};
    std::array<float, kMaxLamps> nearestDistance{};
};

} // namespace roamer

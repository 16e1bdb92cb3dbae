#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"

namespace roamer {

class ModelLibrary;
class VehicleController;

class Camera;
class Canvas;
class PoseHistory;
class Engine;
class GameObject;
class ParticleSystem;
class Text;

// What one frame draws, gathered in one walk over the active and persistent
// scenes (inactive subtrees and disabled components left out). The lists keep
// their capacity from frame to frame, so a steady scene allocates nothing.
class SceneSnapshot {
public:
    struct MeshItem {
        glm::mat4 model;
        glm::vec4 color;
        float emission;
        PrimitiveMesh mesh;
        // Mesh files: the library's model (-1: the primitive) and texture
        // (-1: none), resolved once per renderer (see UseFiles).
        std::int32_t modelIndex = -1;
        std::int32_t textureIndex = -1;
        float textureMetres = 1.0f;
    };
    struct LightItem {
        LightType type;
        glm::vec3 position;
        glm::vec3 direction; // the light's forward; where a sun or a spot shines
        glm::vec3 radiance;  // colour x intensity
        float range;
        float spotAngle;
    };
    struct CameraItem {
        const Camera* camera;
        glm::vec3 position;
        glm::quat rotation;
    };
    struct EmitterItem {
        const ParticleSystem* system;
        glm::vec3 position;
        glm::vec3 direction;
        std::uint32_t id; // stable while the emitter lives: decorrelates emitters
    };
    // A label outside every screen: painted on its object (a number plate).
    struct TextItem {
        glm::mat4 model;
        const Text* text;
    };
    struct CanvasItem {
        const Canvas* canvas;
        GameObject* object;
    };

    // The chase view, when no scene camera fills the screen: placed by the
    // presenter after collecting, since only it knows the view chosen.
    struct ChaseItem {
        glm::vec3 position{0.0f, 12.0f, -18.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float nearClipPlane = 0.3f;
    };

    void Collect(Engine& engine);
    // Objects are collected `alpha` (0..1) of the way from the poses in
    // `history` to their poses now; null (the default) collects them as they are.
    void Interpolate(const PoseHistory* history, float alpha) {
        poses = history;
        poseAlpha = alpha;
    }

    // Where renderers' mesh files and textures are resolved; without one
    // (the default) every mesh is collected as its primitive, untextured.
    void UseFiles(ModelLibrary* library) { files = library; }

    std::vector<MeshItem> meshes;
    std::vector<LightItem> lights;
    std::vector<CameraItem> cameras; // by depth, lowest first
    std::vector<EmitterItem> emitters;
    std::vector<TextItem> texts;
    std::vector<CanvasItem> canvases; // by sortingOrder, lowest first; scene order among equals
    GameObject* player = nullptr;     // the first object tagged "Player"
    glm::mat4 playerWorld{1.0f};      // its pose as collected
    ChaseItem chase;
    float ambientIntensity = 0.0f; // the active scene's

private:
    // skipCanvases: under a canvas already taken (its controls are its own),
    // or inside a car that is not the one the player drives, whose on-screen
    // dashboard would otherwise cover the garage or the city.
    // inCanvas: under a canvas at all, where labels are the screen's.
    void Walk(GameObject& object, const glm::mat4& parentWorld, bool skipCanvases, bool inCanvas);

    const VehicleController* drivenCar = nullptr;
    ModelLibrary* files = nullptr;
    Engine* engine = nullptr;
    const PoseHistory* poses = nullptr;
    float poseAlpha = 1.0f;
};

} // namespace roamer

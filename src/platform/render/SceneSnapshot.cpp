/*
 * Flattens the object trees of the active and the persistent scene into lists that a frame can be
 * drawn from. Collect empties the lists, then sends each root through Walk, which composes world
 * matrices on the way down and files enabled components by type. Interpolate and UseFiles set what
 * Walk reads, so they must be called before Collect. Items hold raw pointers to components and
 * objects, so a snapshot is good only while those live.
 */
#include "platform/render/SceneSnapshot.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/render/ModelLibrary.h"
#include "platform/render/PoseHistory.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {
namespace {

// Insertion sort: stable, in place and without the scratch buffer that
// std::stable_sort allocates; the lists it orders hold a handful of items.
template <class T, class Less> void StableSortSmall(std::vector<T>& items, Less less) {
    // Equal items keep their order because shifting stops at the first neighbour that is not
    // greater: depths 2, 0, 2 become 0, 2, 2 with both 2s in their old order.
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = items[i];
        std::size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

// translate * rotate * scale, written out: the same numbers as the three
// products (their other terms are exact zeros and ones), at a fraction of
// the cost, for every object of the scene every frame.
glm::mat4 LocalMatrix(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(r[0] * t.localScale.x, 0.0f);
    m[1] = glm::vec4(r[1] * t.localScale.y, 0.0f);
    m[2] = glm::vec4(r[2] * t.localScale.z, 0.0f);
    m[3] = glm::vec4(t.localPosition, 1.0f);
    return m;
}

// parent * local for affine matrices: the last row's terms are zeros.
glm::mat4 Compose(const glm::mat4& parent, const glm::mat4& local) {
    glm::mat4 m;
    for (int c = 0; c < 3; ++c)
        m[c] = parent[0] * local[c][0] + parent[1] * local[c][1] + parent[2] * local[c][2];
    // parent[3] is added unscaled because an affine local[3][3] is 1; a projection matrix must not
    // be passed here.
    m[3] = parent[0] * local[3][0] + parent[1] * local[3][1] + parent[2] * local[3][2] + parent[3];
    return m;
}

// The object's z axis in the world with its scale divided out: column (0, 0, 2) gives (0, 0, 1).
// An axis scaled to nothing falls back to +z instead of dividing by zero.
glm::vec3 Forward(const glm::mat4& world) {
    const glm::vec3 z(world[2]);
    const float length = glm::length(z);
    return length > 1e-6f ? z / length : glm::vec3(0, 0, 1);
}

} // namespace

void SceneSnapshot::Collect(Engine& engine) {
    meshes.clear();
    lights.clear();
    cameras.clear();
    emitters.clear();
    texts.clear();
    canvases.clear();
    // Walk takes a player only while this is null. playerWorld is not reset, so it means something
    // only when player is set.
    player = nullptr;
    this->engine = &engine;
    drivenCar = Vehicles::ActivePlayerVehicle();
    ambientIntensity = engine.scenes.GetActiveScene().ambientIntensity;
    const glm::mat4 identity(1.0f);
    // The active scene goes first, so a player tagged there wins over one in the persistent scene.
    for (Scene* scene : {&engine.scenes.GetActiveScene(), &engine.scenes.PersistentScene()})
        for (GameObject* root : scene->Roots())
            Walk(*root, identity, false, false);
    StableSortSmall(
        cameras, [](const CameraItem& a, const CameraItem& b) { return a.camera->depth < b.camera->depth; });
    StableSortSmall(canvases, [](const CanvasItem& a, const CanvasItem& b) {
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    });
}

// Visits an object before its children. Both flags are passed by value, so a canvas found here
// affects this object and its subtree but not its siblings.
void SceneSnapshot::Walk(GameObject& object, const glm::mat4& parentWorld, bool skipCanvases, bool inCanvas) {
    if (!object.activeInHierarchy() || object.IsBeingDestroyed())
        return;
    const bool between = poses != nullptr && poseAlpha < 1.0f;
    const glm::mat4 world = Compose(parentWorld, between ? poses->LocalMatrix(object, poseAlpha)
                                                         : LocalMatrix(object.transform()));
    if (player == nullptr && object.CompareTag("Player")) {
        player = &object;
        playerWorld = world;
    }
    static const ComponentType& meshType = ComponentTypeOf<MeshRenderer>();
    static const ComponentType& lightType = ComponentTypeOf<Light>();
    static const ComponentType& cameraType = ComponentTypeOf<Camera>();
    static const ComponentType& particleType = ComponentTypeOf<ParticleSystem>();
    static const ComponentType& canvasType = ComponentTypeOf<Canvas>();
    static const ComponentType& vehicleType = ComponentTypeOf<VehicleController>();
    static const ComponentType& textType = ComponentTypeOf<Text>();
    bool canvasHere = false;
    // A canvas makes every label on its object and under it part of the
    // screen, those before it on the object as well.
    const std::size_t firstText = texts.size();
    for (const auto& component : object.Components()) {
        const ComponentType* type = &component->Type();
        // Tested before the enabled check, so even a disabled canvas claims the labels. With
        // firstText 5, a label already added here makes 6, and the resize drops it again.
        if (type == &canvasType && !inCanvas) {
            inCanvas = true;
            texts.resize(firstText);
        }
        if (!component->enabled() || component->IsBeingDestroyed())
            continue;
        if (type == &meshType) {
            const auto& m = static_cast<const MeshRenderer&>(*component);
            MeshItem& item = meshes.emplace_back(MeshItem{world, m.color, m.emission, m.mesh});
            if (files != nullptr && (!m.meshFile.empty() || !m.texture.empty())) {
                files->Resolve(m, engine->scenes.AssetsDirectory(), engine->log);
                item.modelIndex = m.fileSlots.model;
                item.textureIndex = m.fileSlots.textureIndex;
                item.textureMetres = m.textureMetres;
            }
        } else if (type == &lightType) {
            const auto& l = static_cast<const Light&>(*component);
            if (l.intensity <= 0.0f)
                continue;
            lights.push_back({l.type, glm::vec3(world[3]), Forward(world), glm::vec3(l.color) * l.intensity,
                              l.range, l.spotAngle});
        } else if (type == &cameraType) {
            // The transform itself knows only the current pose, so between two poses position and
            // rotation both come from the interpolated matrix.
            const glm::quat rotation =
                between ? glm::normalize(glm::quat_cast(glm::mat3(world))) : object.transform().rotation();
            cameras.push_back({static_cast<const Camera*>(component.get()),
                               between ? glm::vec3(world[3]) : object.transform().position(), rotation});
        } else if (type == &particleType) {
            // The product wraps modulo 2^32, and since the factor is odd, different indices keep
            // different ids: 1 gives 2654435761, 2 gives 1013904226.
            emitters.push_back({static_cast<const ParticleSystem*>(component.get()), glm::vec3(world[3]),
                                Forward(world), component->Handle().index * 2654435761u});
        } else if (type == &textType) {
            if (!inCanvas)
                texts.push_back({world, static_cast<const Text*>(component.get())});
        } else if (type == &canvasType && !skipCanvases) {
            canvases.push_back({static_cast<const Canvas*>(component.get()), &object});
            canvasHere = true;
        } else if (type == &vehicleType && component.get() != drivenCar) {
            // Hides canvases on the children only; one on the car's own object is still taken.
            // While drivenCar is null, this holds for every enabled vehicle.
            canvasHere = true;
        }
    }
    for (Transform* child : object.transform().Children())
        Walk(child->gameObject(), world, skipCanvases || canvasHere, inCanvas);
}

} // namespace roamer

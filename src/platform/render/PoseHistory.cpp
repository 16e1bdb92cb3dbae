/*
 * Stores the local pose of each active object at Capture, then blends from it to the current pose
 * for drawing. Capture has to run before a step moves the objects, or both ends of the blend are
 * the same. Entries are indexed by handle index, and the generation tells whether a slot still
 * belongs to the same object.
 */
#include "platform/render/PoseHistory.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Engine.h"

namespace roamer {
namespace {

glm::mat4 Compose(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

} // namespace

void PoseHistory::Capture(Engine& engine) {
    for (Scene* scene : {&engine.scenes.GetActiveScene(), &engine.scenes.PersistentScene()})
        for (GameObject* root : scene->Roots())
            Walk(*root);
}

void PoseHistory::Walk(const GameObject& object) {
    // Skips the whole subtree; entries stored for it earlier stay as they were.
    if (!object.activeInHierarchy() || object.IsBeingDestroyed())
        return;
    const ObjectHandle handle = object.Handle();
    // Grows by half as much again, so that rising indices do not resize each time: index 100 makes
    // 151 entries.
    if (handle.index >= entries.size())
        entries.resize(handle.index + 1 + handle.index / 2);
    const Transform& t = object.transform();
    entries[handle.index] = {handle.generation, t.localPosition, t.localRotation, t.localScale};
    for (const Transform* child : t.Children())
        Walk(child->gameObject());
}

glm::mat4 PoseHistory::LocalMatrix(const GameObject& object, float alpha) const {
    const Transform& t = object.transform();
    const ObjectHandle handle = object.Handle();
    if (alpha >= 1.0f || handle.index >= entries.size())
        return Compose(t.localPosition, t.localRotation, t.localScale);
    const Entry& before = entries[handle.index];
    const bool still = before.position == t.localPosition && before.rotation == t.localRotation &&
                       before.scale == t.localScale;
    // Draws the current pose when the slot was captured for another object, when nothing moved, or
    // when the move exceeds kJump, which would otherwise show as a slide across the gap.
    if (before.generation != handle.generation || still ||
        glm::distance(before.position, t.localPosition) > kJump)
        return Compose(t.localPosition, t.localRotation, t.localScale);
    const float a = alpha > 0.0f ? alpha : 0.0f;
    // The short way round: q and -q are the same turn.
    const glm::quat to =
        glm::dot(before.rotation, t.localRotation) < 0.0f ? -t.localRotation : t.localRotation;
    // From x = 2 to x = 4, alpha 0.25 gives 2.5. A lerped quaternion is shorter than unit length,
    // so it is normalized before it becomes a matrix.
    return Compose(glm::mix(before.position, t.localPosition, a),
                   glm::normalize(glm::lerp(before.rotation, to, a)),
                   glm::mix(before.scale, t.localScale, a));
}

} // namespace roamer

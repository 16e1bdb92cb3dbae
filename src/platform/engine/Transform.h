#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace roamer {

class GameObject;

// Position, rotation and scale of a game object relative to its parent, and the
// parent/child links of the hierarchy. Axes: +X right, +Y up, +Z forward.
// Euler angles are in degrees and apply Z first, then X, then Y (roll, pitch,
// yaw), so a yaw of 90 turns forward (+Z) into right (+X).
class Transform {
public:
    explicit Transform(GameObject& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner; }

    // Local space
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    // World space
    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    void SetPositionAndRotation(glm::vec3 world, glm::quat rotation);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;

    // Turns the forward axis towards a point, keeping `worldUp` as up as far as it can.
    void LookAt(glm::vec3 worldPoint, glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});
    void Translate(glm::vec3 worldOffset) { SetPosition(position() + worldOffset); }
    void Rotate(glm::vec3 eulerDegrees); // in local space, as a player-facing editor does

    // Hierarchy
    Transform* parent() const { return parentTransform; }
    // With worldPositionStays the object keeps where it is in the world.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    // A child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;

    // The world pose is worked out once and kept until this object or one of
    // its ancestors changes. Game code writes the local fields directly, so a
    // change is found by comparing them, bit for bit, with what the kept pose
    // was made from, and the parent link and the parent's own pose version
    // likewise, up the chain. PoseVersion() gives a new number exactly when
    // the world pose has to be made again, and no two makings anywhere share
    // a number: code that keeps something derived from the pose (colliders)
    // can compare it with the number it saw, even across a re-parenting or a
    // parent destroyed and another made at its address.
    std::uint64_t PoseVersion() const { return World().version; }

    // While one of these lives on a thread, that thread is running one
    // component's work on the engine's job pool beside others doing the same
    // (Component::UpdateInParallel). Kept poses are then read by many threads
    // at once, so only the thread owning an object may keep a pose it makes:
    // poses of `owned` and of the objects under it are made and kept as
    // usual; a pose out of date anywhere else is made afresh on each read,
    // in this thread's scratch, and kept by nobody until the serial code reads
    // it again. The parallel code must not write the local fields of any
    // object but its own (nor re-parent anything).
    class ParallelScope {
    public:
        explicit ParallelScope(const Transform& owned);
        ~ParallelScope();
        ParallelScope(const ParallelScope&) = delete;
        ParallelScope& operator=(const ParallelScope&) = delete;

    private:
        const Transform* outer;
    };

    static glm::quat FromEuler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat rotation);

private:
    // The fields below are laid out for the cache. The engine reads world
    // poses thousands of times a frame, each object's a few times, and most
    // reads only check that the kept pose still holds: the local fields and
    // what the pose was made from come first (112 bytes), then the world
    // position, then the rotation and the basis, and last what frame code
    // does not read.
    struct WorldPose {
        std::uint64_t version = 0; // 0: never made
        std::uint64_t parentVersion = 0;
        // What the pose was made from.
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localScale{1.0f};
        const Transform* parent = nullptr;
        // The local-to-world matrix is affine: its last row is always
        // (0, 0, 0, 1), so it is kept as its translation and its 3x3 part.
        glm::vec3 position{0.0f};
        // On 16 bytes, as the heap aligns objects: never across two lines.
        alignas(16) glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::mat3 basis{1.0f};
    };
    const WorldPose& World() const;

    // See ParallelScope: this thread's owned object while it runs parallel
    // work, and its scratch for poses it may not keep.
    static constexpr unsigned kParallelScratch = 64;
    static inline thread_local const Transform* parallelOwned = nullptr;
    static thread_local WorldPose parallelScratch[kParallelScratch];
    static inline thread_local unsigned parallelNextScratch = 0;

    friend class GameObject;
    friend class Engine;
    void DetachFromParent();

    Transform* parentTransform = nullptr;
    mutable WorldPose pose; // a cache; see ParallelScope for when threads share it
    GameObject& owner;
    std::vector<Transform*> children;
};

} // namespace roamer

/*
 * Derives world poses from each object's local fields and its chain of parents. World() is the
 * core: it brings the parent's pose up to date, returns the kept pose if nothing it was made from
 * has changed, and otherwise makes it again under a new version. The world-space setters go the
 * other way, turning a world value into local fields through the parent. They mark nothing as
 * stale, since the next World() call finds the change by comparing.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/GameObject.h"

namespace roamer {
namespace {

// Gives a value from 0 up to 359.9995: -90 becomes 270, and -0.0001, which would show as almost
// 360, becomes 0.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    if (wrapped >= 359.9995f)
        wrapped = 0.0f;
    return wrapped;
}

// Bit for bit, so that a kept pose is exactly what making it again would give.
template <class T> bool SameBits(const T& a, const T& b) {
    // Unlike ==, this takes a NaN as equal to itself, so such a pose is not remade on each read,
    // and 0 as different from -0. T must have no padding bytes.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Pose versions must be unique across threads (see ParallelScope): each
// thread takes them from blocks of its own, handed out by one counter.
constexpr std::uint64_t kVersionBlock = 4096;
std::atomic<std::uint64_t> versionBlocks{0};
thread_local std::uint64_t nextVersion = 0, versionsEnd = 0;

std::uint64_t NewPoseVersion() {
    if (nextVersion == versionsEnd) {
        // The first block is 1 to 4096, the next 4097 to 8192, so 0 is not handed out and can mean
        // never made. Relaxed order is enough, as only the number itself is shared.
        nextVersion = versionBlocks.fetch_add(kVersionBlock, std::memory_order_relaxed) + 1;
        versionsEnd = nextVersion + kVersionBlock;
    }
    return nextVersion++;
}

} // namespace

glm::quat Transform::FromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // The rightmost factor turns first. ToEuler takes apart this same product, so the two must
    // change together.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Pitch comes from asin and so lies within 90 degrees of level: (120, 0, 0) comes back as (60,
// 180, 180), the same rotation in other numbers.
glm::vec3 Transform::ToEuler(glm::quat q) {
    // Decompose R = Ry * Rx * Rz; m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine just past 1, where asin gives NaN.
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else { // gimbal lock: fold the roll into the yaw
        // With pitch at 90 only yaw minus roll shows: yaw 50 and roll 20 come back as yaw 30 and
        // roll 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation);
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    localRotation = FromEuler(degrees);
}

thread_local Transform::WorldPose Transform::parallelScratch[Transform::kParallelScratch];

const Transform::WorldPose& Transform::World() const {
    // Asking the parent first settles the chain from the root down: a change in an ancestor gives
    // it a new version, and the poses below it then fail the comparison.
    const WorldPose* above = parentTransform != nullptr ? &parentTransform->World() : nullptr;
    const std::uint64_t aboveVersion = above != nullptr ? above->version : 0;
    if (pose.version != 0 && pose.parent == parentTransform && pose.parentVersion == aboveVersion &&
        SameBits(pose.localPosition, localPosition) && SameBits(pose.localRotation, localRotation) &&
        SameBits(pose.localScale, localScale))
        return pose;
    WorldPose* out = &pose;
    if (parallelOwned != nullptr) [[unlikely]] {
        bool owned = false;
        for (const Transform* at = this; at != nullptr && !owned; at = at->parentTransform)
            owned = at == parallelOwned;
        // Each read takes the next slot: a reader uses the pose it gets at
        // once, and a chain of parents is far shorter than the ring.
        if (!owned)
            out = &parallelScratch[parallelNextScratch++ % kParallelScratch];
    }
    // Rotation * scale, written out: the rotation's columns scaled.
    glm::mat3 local = glm::mat3_cast(localRotation);
    local[0] *= localScale.x;
    local[1] *= localScale.y;
    local[2] *= localScale.z;
    if (above != nullptr) {
        out->basis = above->basis * local;
        out->position = above->basis * localPosition + above->position;
    } else {
        out->basis = local;
        out->position = localPosition;
    }
    // Chained apart from the basis, because scale and shear in the basis would spoil a rotation
    // read back from it.
    out->rotation = above != nullptr ? above->rotation * localRotation : localRotation;
    out->localPosition = localPosition;
    out->localRotation = localRotation;
    out->localScale = localScale;
    out->parent = parentTransform;
    out->parentVersion = aboveVersion;
    out->version = NewPoseVersion();
    return *out;
}

Transform::ParallelScope::ParallelScope(const Transform& owned) : outer(parallelOwned) {
    parallelOwned = &owned;
}
Transform::ParallelScope::~ParallelScope() {
    parallelOwned = outer;
}

glm::vec3 Transform::position() const {
    return parentTransform != nullptr ? parentTransform->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(glm::vec3 world) {
    localPosition = parentTransform != nullptr ? parentTransform->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    return World().rotation;
}

void Transform::SetRotation(glm::quat world) {
    // World is parent * local, so the parent is undone from the left: parent yaw 30 and world yaw
    // 90 leave a local yaw of 60.
    localRotation = parentTransform != nullptr ? glm::inverse(parentTransform->rotation()) * world : world;
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(FromEuler(degrees));
}

void Transform::SetPositionAndRotation(glm::vec3 world, glm::quat worldRotation) {
    SetPosition(world);
    SetRotation(worldRotation);
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::mat4 Transform::localToWorldMatrix() const {
    const WorldPose& w = World();
    return {glm::vec4(w.basis[0], 0.0f), glm::vec4(w.basis[1], 0.0f), glm::vec4(w.basis[2], 0.0f),
            glm::vec4(w.position, 1.0f)};
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    const WorldPose& w = World();
    return w.basis * local + w.position;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    const WorldPose& w = World();
    // The basis must have an inverse; a scale of 0 on an axis, here or in an ancestor, leaves
    // none, and the result is not finite.
    return glm::inverse(w.basis) * (world - w.position);
}

glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
    return rotation() * local;
}

void Transform::LookAt(glm::vec3 worldPoint, glm::vec3 worldUp) {
    const glm::vec3 toward = worldPoint - position();
    // A squared length, so the limit is a distance of one millionth; a nearer point gives no
    // usable direction and leaves the rotation as it is.
    if (glm::dot(toward, toward) < 1e-12f)
        return;
    const glm::vec3 f = glm::normalize(toward);
    glm::vec3 r = glm::cross(worldUp, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking along the up hint itself: any axis across the direction
        // will do, so take the one furthest from it.
        const glm::vec3 across = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        // Looking straight up, across is +Z, r becomes -X and the object's up ends as +Z.
        r = glm::cross(across, f);
    }
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::Rotate(glm::vec3 eulerDegrees) {
    localRotation = localRotation * FromEuler(eulerDegrees);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return children[static_cast<std::size_t>(index)];
}

// An empty path gives this object itself. Of children sharing a name the first is followed, with
// no return to the others if the rest of the path fails there.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : at->children)
            if (child->owner.name == name) {
                next = child;
                break;
            }
        if (next == nullptr)
            return nullptr;
        at = next;
        // npos + 1 wraps to 0 and would search the whole path again, hence the separate case for
        // the last name.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (parentTransform == nullptr)
        return owner.SiblingIndexInScene();
    const auto& siblings = parentTransform->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform& Transform::root() {
    Transform* at = this;
    while (at->parentTransform != nullptr)
        at = at->parentTransform;
    return *at;
}

// Starts at the object itself, so it counts as its own child; deeper descendants count too.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* at = this; at != nullptr; at = at->parentTransform)
        if (at == &other)
            return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    owner.SetParentInternal(newParent, worldPositionStays);
}

// Leaves the local fields as they are, so the world pose may shift; World() notices through the
// changed parent link.
void Transform::DetachFromParent() {
    if (parentTransform == nullptr)
        return;
    auto& siblings = parentTransform->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parentTransform = nullptr;
}

} // namespace roamer

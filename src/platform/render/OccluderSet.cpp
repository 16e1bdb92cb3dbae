#include "platform/render/OccluderSet.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

namespace roamer {

void OccluderSet::Begin(glm::vec3 viewer, float near, float angle) {
    eye = viewer;
    nearPlane = near;
    pixelAngle = std::isfinite(angle) ? std::max(angle, 0.0f) : 1.0f;
    count = 0;
}

void OccluderSet::Offer(glm::vec3 centre, glm::vec3 halfExtent) {
    if (!std::isfinite(centre.x + centre.y + centre.z + halfExtent.x + halfExtent.y + halfExtent.z))
        return;
    if (std::min({halfExtent.x, halfExtent.y, halfExtent.z}) < kLeastHalfExtent)
        return;
    const glm::vec3 low = centre - halfExtent;
    const glm::vec3 high = centre + halfExtent;
    // Nearer than the near plane (or the eye inside), the box may be cut open
    // where it is drawn, and what is behind it shows through the cut.
    const glm::vec3 outside = glm::max(glm::max(low - eye, eye - high), glm::vec3(0.0f));
    const float distance = glm::length(outside);
    if (distance <= 2.0f * nearPlane + 0.5f)
        return;
    const float apparent = glm::length(halfExtent) / distance;
    if (count == kMost && apparent <= boxes[kMost - 1].apparent)
        return;
    const float farthest = glm::length(glm::max(glm::abs(low - eye), glm::abs(high - eye)));
    const glm::vec3 margin(2.0f * pixelAngle * farthest + 0.01f);
    if (glm::any(glm::greaterThanEqual(margin, halfExtent)))
        return;
    int at = count < kMost ? count++ : kMost - 1;
    for (; at > 0 && boxes[static_cast<std::size_t>(at - 1)].apparent < apparent; --at)
        boxes[static_cast<std::size_t>(at)] = boxes[static_cast<std::size_t>(at - 1)];
    boxes[static_cast<std::size_t>(at)] = {low, high, low + margin, high - margin, apparent};
}

// The slab method: the segment's parameter range inside each axis's slab,
// intersected; the line crosses the box where that range is not empty. Only
// the part of the line beyond the eye counts.
bool OccluderSet::Crosses(const Box& box, glm::vec3 point) const {
    const glm::vec3 d = point - eye;
    float enter = 0.0f;
    float leave = 1.0f;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-6f) {
            if (eye[a] < box.innerLow[a] || eye[a] > box.innerHigh[a])
                return false;
            continue;
        }
        float t0 = (box.innerLow[a] - eye[a]) / d[a];
        float t1 = (box.innerHigh[a] - eye[a]) / d[a];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}

// Hidden when, along one axis, the eye is on one side of the box's slab and
// the mesh wholly on the other (so along every line of sight the box comes
// first), and the lines to all eight corners of the mesh's box pass through
// it: seen from the eye, the box covers a convex cone, and every line to a
// point of the mesh lies between the lines to its corners.
bool OccluderSet::Hides(glm::vec3 centre, glm::vec3 halfExtent) const {
    const glm::vec3 low = centre - halfExtent;
    const glm::vec3 high = centre + halfExtent;
    for (int k = 0; k < count; ++k) {
        const Box& b = boxes[static_cast<std::size_t>(k)];
        bool behind = false;
        for (int a = 0; a < 3 && !behind; ++a)
            behind = (eye[a] < b.low[a] && low[a] > b.high[a]) || (eye[a] > b.high[a] && high[a] < b.low[a]);
        if (!behind)
            continue;
        bool all = true;
        for (int c = 0; c < 8 && all; ++c) {
            const glm::vec3 corner((c & 1) != 0 ? high.x : low.x, (c & 2) != 0 ? high.y : low.y,
                                   (c & 4) != 0 ? high.z : low.z);
            all = Crosses(b, corner);
        }
        if (all)
            return true;
    }
    return false;
}

} // namespace roamer

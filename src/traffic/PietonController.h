#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace roamer {

// A pedestrian: glides from point to point of its path at movementSpeed,
// facing where it goes (turned about the vertical only: it stands upright
// whatever the heights of its points), and removes itself at the last point. A step that
// would carry it past a point stops exactly on it; the next frame only takes
// the following point as the target, and it walks on from the frame after.
// A pedestrian with an empty path stands still.
class PietonController : public Component {
    ROAMER_COMPONENT(PietonController)

public:
    SharedList<Ref<GameObject>> path = MakeList<Ref<GameObject>>(); // the spawner's list, shared
    float movementSpeed = 0.0f;                                     // world units per second
    int index = 0;
    glm::vec3 nextPos{0.0f};

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    bool AtNextPos(glm::vec3 position) const;
    void WalkTowardsNextPos(glm::vec3 position);
    void FaceAlong(glm::vec3 way);
    void TakeNextPoint();

    // Set when a step landed on nextPos. Far from the origin, or under a
    // turned parent, the position read back after being put on a point can
    // differ from it by more than the equality test allows; without this the
    // pedestrian would stand on that point for good.
    bool landed = false;
};

} // namespace roamer

#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Reflection.h"

namespace roamer {

// Moves the limbs of a jointed figure (pedestrians, taxi clients): a walk
// cycle that follows how fast the figure really goes over the ground, a
// standing pose that shifts its weight from foot to foot at rest, or, when
// `seated`, a seated pose.
//
// The figure stands on its soles at the object's origin, with these children
// (each a pivot at its joint, the meshes under it):
//   Hips                      at hip height: the legs' length
//   Hips/LegLeft, LegRight    hip joints, the thigh hanging down
//   Hips/LegLeft/Knee, ...    knee joints, the shin hanging down
//   Hips/ArmLeft, ArmRight    shoulder joints, the arm hanging down
// A missing limb is left alone; a figure without Hips keeps its pose.
//
// Walking, the foot on the ground stays where it was put down: it is moved
// back under the hip exactly as fast as the figure goes forward, the straight
// leg lifting and lowering the hips as it passes under them, while the other
// foot swings forward, lifted clear, the knee bending to put it there. So the stride and the rate of the
// steps both come from the speed, and feet never slide at a walking pace.
class WalkingFigureController : public Component {
    ROAMER_COMPONENT(WalkingFigureController)

public:
    bool seated = false; // held in the seated pose (a client riding in a taxi)

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void Update() override;

    // How far one step carries a figure with legs this long at this pace.
    static float StepLength(float legLength, float speed);
    // Over the ground, as the walk cycle takes it (eased, jumps left out).
    float Speed() const { return speed; }

private:
    struct Joint {
        Ref<GameObject> object;
        glm::vec3 restPosition{0.0f};
    };

    void FindLimbs();
    void MeasureSpeed(float dt);
    void Walk(float dt);
    void Sit();
    void PlaceFoot(const Joint& hip, const Joint& knee, float ahead, float below, float roll) const;
    static void Bend(const Joint& joint, float pitchRadians, float rollRadians = 0.0f);
    void PlaceHips(glm::vec3 offset) const;

    Joint hips, legLeft, legRight, kneeLeft, kneeRight, armLeft, armRight;
    bool limbsFound = false;
    float legLength = 0.0f;   // hip joint to sole, the figure's rest hip height
    float thighLength = 0.0f; // hip joint to knee joint

    glm::vec3 lastPosition{0.0f};
    bool positionKnown = false;
    float speed = 0.0f; // over the ground, eased, metres per second
    float phase = 0.0f; // of the walk cycle, 0 to 1: a step with each foot
    float clock = 0.0f; // of the standing sway, seconds
};

} // namespace roamer

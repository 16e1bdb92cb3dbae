#include "traffic/WalkingFigureController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace roamer {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kSpeedEase = 0.15f;  // seconds the measured speed takes to settle
constexpr float kFastestWalk = 4.0f; // m/s; anything faster was a jump to a new place
constexpr float kFullStride = 0.25f; // m/s from which the legs take whole strides
constexpr float kClearance = 0.07f;  // metres the swinging foot rises at most
constexpr float kArmSwing = 0.8f;    // arm swing as a share of the leg's on the same side
constexpr float kSwayPeriod = 4.0f;  // seconds from one foot to the other and back
constexpr float kSwayShift = 0.025f; // metres the hips move over a foot
constexpr float kSeatedHips = 0.08f; // metres above the seat: half a thigh's thickness
constexpr float kSeatedArms = 0.35f; // radians: hands on the lap

const glm::vec3 kPitchAxis{1.0f, 0.0f, 0.0f};
const glm::vec3 kRollAxis{0.0f, 0.0f, 1.0f};

// Where one foot is, as a share of the stride ahead of its hip (-0.5 to 0.5),
// and how far it is lifted, as a share of the most, at `phase` of the cycle:
// planted and moving back evenly for the first half, swinging forward for
// the second.
struct Foot {
    float ahead;
    float lifted;
};
Foot FootAt(float phase) {
    if (phase < 0.5f)
        return {0.5f - 2.0f * phase, 0.0f};
    const float swing = 2.0f * phase - 1.0f;
    return {-0.5f + 0.5f * (1.0f - std::cos(kPi * swing)), std::sin(kPi * swing)};
}

float Wrap(float phase) {
    return phase - std::floor(phase);
}
} // namespace

void WalkingFigureController::Reflect(Reflector& r) {
    r("seated", seated);
}

// A step as long as about half the leg at a stroll, longer as the pace rises,
// never so long that the straight leg could not reach the ground.
float WalkingFigureController::StepLength(float legLength, float speed) {
    return legLength * std::min(0.45f + 0.35f * std::max(speed, 0.0f), 1.0f);
}

void WalkingFigureController::OnEnable() {
    FindLimbs();
    // A figure made active somewhere new has not walked there.
    positionKnown = false;
}

void WalkingFigureController::FindLimbs() {
    const Transform& t = transform();
    auto find = [&](Joint& joint, const char* path) {
        Transform* found = t.Find(path);
        GameObject* object = found != nullptr ? &found->gameObject() : nullptr;
        // The rest pose is taken once: a figure active again is mid-stride.
        if (!limbsFound || joint.object.Get() != object) {
            joint.object = object;
            if (object != nullptr)
                joint.restPosition = found->localPosition;
        }
    };
    find(hips, "Hips");
    find(legLeft, "Hips/LegLeft");
    find(legRight, "Hips/LegRight");
    find(kneeLeft, "Hips/LegLeft/Knee");
    find(kneeRight, "Hips/LegRight/Knee");
    find(armLeft, "Hips/ArmLeft");
    find(armRight, "Hips/ArmRight");
    legLength = std::max(hips.restPosition.y, 0.0f);
    // Without a knee the leg is one straight piece.
    thighLength =
        kneeLeft.object.Get() != nullptr ? std::clamp(-kneeLeft.restPosition.y, 0.0f, legLength) : legLength;
    if (!limbsFound) {
        // Each figure sways in its own time, the same in every run.
        const glm::vec3 at = t.position();
        clock = kSwayPeriod * Wrap(0.37f * at.x + 0.61f * at.z);
    }
    limbsFound = true;
}

void WalkingFigureController::Update() {
    if (hips.object.Get() == nullptr)
        return;
    const float dt = Engine::Current().time.deltaTime;
    if (seated) {
        Sit();
        return;
    }
    if (dt <= 0.0f)
        return; // paused: the figure holds its pose
    MeasureSpeed(dt);
    Walk(dt);
}

void WalkingFigureController::MeasureSpeed(float dt) {
    const glm::vec3 at = transform().position();
    const glm::vec2 moved{at.x - lastPosition.x, at.z - lastPosition.z};
    const bool known = positionKnown;
    lastPosition = at;
    positionKnown = true;
    if (!known)
        return;
    const float measured = glm::length(moved) / dt;
    if (measured > kFastestWalk)
        return; // put down elsewhere (a client moved to a new kerb): no stride over the gap
    speed += (measured - speed) * std::min(dt / kSpeedEase, 1.0f);
}

void WalkingFigureController::Walk(float dt) {
    const float stride = StepLength(legLength, speed);
    // One cycle is two steps, so it covers two strides of ground.
    if (stride > 0.0f)
        phase = Wrap(phase + speed * dt / (2.0f * stride));
    clock = std::fmod(clock + dt, kSwayPeriod);

    // Below a stroll the stride shrinks to nothing and the weight shift takes over.
    const float walking = std::clamp(speed / kFullStride, 0.0f, 1.0f);
    const float reach = walking * stride;
    const Foot left = FootAt(phase);
    const Foot right = FootAt(Wrap(phase + 0.5f));
    // The planted leg is straight and its foot on the ground: the hips ride on it.
    const float plantedAhead = (phase < 0.5f ? left : right).ahead * reach;
    const float hipHeight = std::sqrt(std::max(legLength * legLength - plantedAhead * plantedAhead, 0.0f));

    const float sway = (1.0f - walking) * kSwayShift * std::sin(2.0f * kPi * clock / kSwayPeriod);
    // Leaning the legs against the shift keeps both soles where they stand.
    const float lean = legLength > 0.0f ? std::atan(sway / legLength) : 0.0f;
    PlaceHips({sway, hipHeight - legLength, 0.0f});
    const float lift = walking * kClearance;
    PlaceFoot(legLeft, kneeLeft, left.ahead * reach, hipHeight - lift * left.lifted, -lean);
    PlaceFoot(legRight, kneeRight, right.ahead * reach, hipHeight - lift * right.lifted, -lean);
    // Arms swing against the leg on their side, and hang still at rest.
    const float armReach = legLength > 0.0f ? kArmSwing * reach / legLength : 0.0f;
    Bend(armLeft, -std::asin(std::clamp(left.ahead * armReach, -1.0f, 1.0f)), -lean);
    Bend(armRight, -std::asin(std::clamp(right.ahead * armReach, -1.0f, 1.0f)), -lean);
}

// Thigh and shin turned so the sole comes to `ahead` in front of the hip
// joint and `below` under it, the knee bending forward; a place out of reach
// gets the straight leg pointing at it, so the sole stops short of it.
void WalkingFigureController::PlaceFoot(const Joint& hip, const Joint& knee, float ahead, float below,
                                        float roll) const {
    const float a = thighLength, b = legLength - thighLength;
    const float d = std::clamp(std::hypot(ahead, below), std::abs(a - b) + 1e-4f, a + b);
    const float towards = std::atan2(ahead, below);
    float atHip = 0.0f, atKnee = 0.0f;
    if (a > 0.0f && b > 0.0f) {
        atHip = std::acos(std::clamp((a * a + d * d - b * b) / (2.0f * a * d), -1.0f, 1.0f));
        atKnee = kPi - std::acos(std::clamp((a * a + b * b - d * d) / (2.0f * a * b), -1.0f, 1.0f));
    }
    Bend(hip, towards + atHip, roll);
    Bend(knee, -atKnee);
}

void WalkingFigureController::Sit() {
    PlaceHips({0.0f, kSeatedHips - legLength, 0.0f});
    Bend(legLeft, 0.5f * kPi);
    Bend(legRight, 0.5f * kPi);
    Bend(kneeLeft, -0.5f * kPi);
    Bend(kneeRight, -0.5f * kPi);
    Bend(armLeft, kSeatedArms);
    Bend(armRight, kSeatedArms);
}

// `pitchRadians` turns the limb's far end forward (+Z), `rollRadians`
// towards +X.
void WalkingFigureController::Bend(const Joint& joint, float pitchRadians, float rollRadians) {
    GameObject* object = joint.object.Get();
    if (object == nullptr)
        return;
    object->transform().localRotation =
        glm::angleAxis(rollRadians, kRollAxis) * glm::angleAxis(-pitchRadians, kPitchAxis);
}

void WalkingFigureController::PlaceHips(glm::vec3 offset) const {
    if (GameObject* object = hips.object.Get())
        object->transform().localPosition = hips.restPosition + offset;
}

} // namespace roamer

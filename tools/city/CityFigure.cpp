#include "city/CityFigure.h"

#include <string>

namespace roamer::city {

namespace {
// Proportions of the height: the hip joints, the torso above them, the head.
constexpr float kLeg = 0.48f;
constexpr float kTorso = 0.36f;
constexpr float kNeck = 0.02f;
constexpr float kHead = 0.13f;
constexpr float kArm = 0.38f;

Json Joint(const std::string& name, glm::vec3 position) {
    Json o = Object(name);
    Place(o, position);
    return o;
}
} // namespace

void AddFigure(Json& person, const FigureLook& look, bool seated) {
    AddComponent(person, "WalkingFigureController", seated ? Json{{"seated", true}} : Json::object());
    const float h = look.height;
    const float leg = kLeg * h;
    const float torso = kTorso * h;
    Json hips = Joint("Hips", {0.0f, leg, 0.0f});
    AddChild(hips, Shape("Torso", "Capsule", {0.0f, 0.5f * torso, 0.0f}, {0.36f, torso, 0.22f}, look.top));
    const float head = kHead * h;
    AddChild(hips, Shape("Head", "Sphere", {0.0f, torso + kNeck * h + 0.5f * head, 0.0f}, glm::vec3(head),
                         look.skin));
    for (const float side : {-1.0f, 1.0f}) {
        const std::string name = side < 0.0f ? "Left" : "Right";
        // Shoulders just inside the torso's width, hips under its middle.
        Json arm = Joint("Arm" + name, {side * 0.23f, torso - 0.06f, 0.0f});
        AddChild(arm, Shape("Limb", "Capsule", {0.0f, -0.5f * kArm * h, 0.0f}, {0.09f, kArm * h, 0.09f},
                            look.top));
        AddChild(hips, std::move(arm));

        // The knee halfway down; each piece a little longer than its bone so
        // the joint stays covered as it bends.
        Json thigh = Joint("Leg" + name, {side * 0.09f, 0.0f, 0.0f});
        AddChild(thigh, Shape("Limb", "Capsule", {0.0f, -0.25f * leg, 0.0f},
                              {0.15f, 0.5f * leg + 0.08f, 0.15f}, look.trousers));
        Json knee = Joint("Knee", {0.0f, -0.5f * leg, 0.0f});
        AddChild(knee, Shape("Limb", "Capsule", {0.0f, -0.25f * leg, 0.0f}, {0.12f, 0.5f * leg, 0.12f},
                             look.trousers));
        AddChild(thigh, std::move(knee));
        AddChild(hips, std::move(thigh));
    }
    AddChild(person, std::move(hips));
}

} // namespace roamer::city

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace roamer {

// One named animation state, on a layer, with its length in seconds.
struct AnimatorState {
    static constexpr std::string_view kTypeName = "AnimatorState";
    std::string name;
    int layer = 0;
    float length = 1.0f;
    bool loop = false;
    void Reflect(Reflector& r) { r("name", name)("layer", layer)("length", length)("loop", loop); }
};

struct AnimatorParameter {
    static constexpr std::string_view kTypeName = "AnimatorParameter";
    std::string name;
    bool boolValue = false;
    float floatValue = 0.0f;
    void Reflect(Reflector& r) { r("name", name)("boolValue", boolValue)("floatValue", floatValue); }
};

// An animation controller: parameters by name, and named states that play
// from a start time; a state that is not looping holds its last pose once its
// time passes its length. Which state plays, and how far in, is what the
// presenter poses the figure from.
class Animator : public Component {
    ROAMER_COMPONENT(Animator)

public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::string currentState;
    float stateTime = 0.0f; // seconds into the current state, held at its length
    int currentLayer = 0;

    void Reflect(Reflector& r) override;
    void Update() override;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // Plays a state found by name on whichever layer holds it (layer < 0) or on
    // the given layer, starting `time` seconds in. Without a time, a state that
    // is already playing goes on where it is (so playing it every frame does
    // not freeze it) and another one starts from 0. An unknown state is logged.
    static constexpr float kKeepTime = -1.0f;
    void Play(std::string_view state, int layer = -1, float time = kKeepTime);
    const AnimatorState* FindState(std::string_view name, int layer = -1) const;

private:
    AnimatorParameter& Parameter(std::string_view name);
    int playingIndex = -1; // an index, not a pointer: the state list may be rewritten
};

} // namespace roamer

/*
 * Keeps an animation controller's state: which named state plays, how far into it time has run,
 * and the parameters set by name. Play picks a state and its start time; Update then moves
 * stateTime on by the frame's delta, wrapping a looping state and holding the others at their
 * length. The two share playingIndex, so no time passes until Play has found a state.
 */
#include "platform/engine/Animator.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace roamer {

void Animator::Reflect(Reflector& r) {
    r("states", states)("parameters", parameters)("currentState", currentState)("stateTime", stateTime)(
        "currentLayer", currentLayer);
    r.Op("Play", ArgKind::String, [this](const OpArg& a) { Play(std::get<std::string>(a)); });
}

void Animator::Update() {
    // -1 means nothing has played yet; the upper bound covers a state list that has become shorter
    // since Play.
    if (playingIndex < 0 || playingIndex >= static_cast<int>(states.size()))
        return;
    const AnimatorState* playing = &states[static_cast<std::size_t>(playingIndex)];
    stateTime += Engine::Current().time.deltaTime;
    if (playing->loop) {
        if (playing->length > 0.0f && stateTime > playing->length)
            stateTime -= playing->length;
    } else {
        stateTime = std::min(stateTime, playing->length);
    }
}

// Finds or creates: the first Set of a name adds it with false and 0. The reference holds only
// until the next parameter is added, as the vector may move.
AnimatorParameter& Animator::Parameter(std::string_view name) {
    for (AnimatorParameter& p : parameters)
        if (p.name == name)
            return p;
    parameters.push_back({std::string(name), false, 0.0f});
    return parameters.back();
}

void Animator::SetBool(std::string_view name, bool value) {
    Parameter(name).boolValue = value;
}

// An unknown name reads as false and is not added, unlike in SetBool.
bool Animator::GetBool(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name)
            return p.boolValue;
    return false;
}

void Animator::SetFloat(std::string_view name, float value) {
    Parameter(name).floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name)
            return p.floatValue;
    return 0.0f;
}

const AnimatorState* Animator::FindState(std::string_view name, int layer) const {
    for (const AnimatorState& s : states)
        if (s.name == name && (layer < 0 || s.layer == layer))
            return &s;
    return nullptr;
}

void Animator::Play(std::string_view state, int layer, float time) {
    const AnimatorState* found = FindState(state, layer);
    if (found == nullptr) {
        Engine::Current().log.Error("Animator on " + gameObject().Path() + ": no state \"" +
                                    std::string(state) + "\"");
        return;
    }
    // Replaying the state already shown only moves its time: no string copy
    // when a pose is set every frame.
    const int index = static_cast<int>(found - states.data());
    // The name is compared too, because a rewritten list can hold a different state at the same
    // index.
    const bool same = index == playingIndex && currentState == found->name;
    playingIndex = index;
    currentLayer = found->layer;
    if (!same)
        currentState = found->name;
    if (time < 0.0f) {
        if (!same)
            stateTime = 0.0f;
        return;
    }
    // A one-shot state 1.5 s long asked to start at 4 starts at 1.5; a looping one takes the time
    // as given.
    stateTime = found->loop || found->length <= 0.0f ? time : std::min(time, found->length);
}

} // namespace roamer

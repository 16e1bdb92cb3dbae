#pragma once

// Built-in sounds, made in code, so the game has sound without any asset file:
//   "click"                      a short UI click;
//   "engine"                     a looping engine note, at pitch 1 the sound of
//                                a four-cylinder engine at kEngineNoteRpm;
//   "blowoff_0".."blowoff_3"     turbo blow-off hisses of different lengths;
//   "squeal"                     tyres sliding, a loop;
//   "thud"                       a body hitting something;
//   "tick"                       the indicator relay;
//   "shift"                      a gear going in;
//   "horn"                       a car horn, a loop;
//   "city_ambience"              distant traffic and wind, a quiet loop.
// (A car's running engine is not a clip but a voice of its own, EngineTone;
// "engine" stays for scenes that loop a note on a plain AudioSource.)
// A WAV file of the same name under assets/sounds/ takes precedence.

#include <optional>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace roamer {

constexpr int kSynthSampleRate = 48000;
constexpr int kBuiltInBlowoffCount = 4;
// The engine speed at which the "engine" clip sounds at pitch 1.
constexpr float kEngineNoteRpm = 1000.0f;

// The named built-in clip, or none for a name that is not built in.
std::optional<AudioClip> MakeBuiltInClip(std::string_view name);

// The pitch at which the "engine" clip sounds like an engine at this speed;
// kept within what the mixer plays without artefacts.
float EngineNotePitch(float rpm);

} // namespace roamer

#pragma once

#include <string>

#include "platform/audio/Mixer.h"
#include "platform/engine/Component.h"

namespace roamer {

class AudioSystem;

// Plays a clip from its object: an engine note that loops while the car runs,
// a sound player for clicks. Volume and pitch changes made while it plays are
// heard from the end of the frame (the engine note follows its car's engine
// speed that way). It plays when enabled if playOnAwake is set, and stops
// when disabled or destroyed.
class AudioSource : public Component {
    ROAMER_COMPONENT(AudioSource)

public:
    std::string clip;    // a clip name (AudioSystem::FindClip)
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // 1 as recorded; 2 an octave up
    bool loop = false;
    bool playOnAwake = true;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Starts `clip` from its beginning, replacing what this source played.
    void Play();
    void Stop();
    bool isPlaying() const;
    // A clip once, over whatever this source is playing, at volume x volumeScale.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);

private:
    AudioSystem* system = nullptr; // a service: it outlives every object
    VoiceHandle voice;
    float sentVolume = 1.0f;
    float sentPitch = 1.0f;
};

} // namespace roamer

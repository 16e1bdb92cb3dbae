#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// The ears of the scene, on its camera. The master volume is the listener's
// as far as the game sees it, and the audio system's underneath, so it
// outlives every scene: a scene change keeps a paused game silent.
class AudioListener : public Component {
    ROAMER_COMPONENT(AudioListener)

public:
    // 0..1 over every sound; the pause sets it to 0 and resuming to 1.
    static float Volume();
    static void SetVolume(float volume);
};

} // namespace roamer

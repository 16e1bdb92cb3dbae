/*
 * Passes the listener's volume straight through to the audio system, keeping no copy here.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace roamer {

float AudioListener::Volume() {
    return AudioSystem::Get().MasterVolume();
}

void AudioListener::SetVolume(float volume) {
    AudioSystem::Get().SetMasterVolume(volume);
}

} // namespace roamer

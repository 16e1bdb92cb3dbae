/*
 * Adds the source and the listener to the component registry, one call each.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace roamer {

void RegisterAudioComponents() {
    ComponentRegistry::Add<AudioSource>();
    ComponentRegistry::Add<AudioListener>();
}

} // namespace roamer

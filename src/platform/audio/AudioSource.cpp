/*
 * Keeps at most one mixer voice for its clip and passes the object's settings on to it. Awake must
 * fetch the audio system before anything can sound; after that Play starts a voice, LateUpdate
 * sends changed volume and pitch, and Stop gives the voice up.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"

namespace roamer {

void AudioSource::Reflect(Reflector& r) {
    r("clip", clip)("volume", volume)("pitch", pitch)("loop", loop)("playOnAwake", playOnAwake);
    r.Op("Play", this, &AudioSource::Play);
    r.Op("Stop", this, &AudioSource::Stop);
    r.Op("PlayOneShot", ArgKind::String,
         [this](const OpArg& arg) { PlayOneShot(std::get<std::string>(arg)); });
}

void AudioSource::Awake() {
    system = &AudioSystem::Get();
}

void AudioSource::OnEnable() {
    if (playOnAwake)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::LateUpdate() {
    // Unchanged values are not sent, which spares a device lock each frame.
    if (voice.IsNull() || (volume == sentVolume && pitch == sentPitch))
        return;
    sentVolume = volume;
    sentPitch = pitch;
    system->SetVoice(voice, volume, pitch);
}

void AudioSource::Play() {
    if (system == nullptr)
        return; // not woken yet: OnEnable plays it if asked to
    Stop();
    const AudioClip* resolved = system->FindClip(clip);
    if (resolved == nullptr)
        return;
    sentVolume = volume;
    sentPitch = pitch;
    voice = system->Play(*resolved, volume, pitch, loop);
}

void AudioSource::Stop() {
    if (voice.IsNull())
        return;
    system->Stop(voice);
    voice = {};
}

bool AudioSource::isPlaying() const {
    return !voice.IsNull() && system->IsPlaying(voice);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (system != nullptr)
        system->PlayOneShot(clipName, volume * volumeScale);
}

} // namespace roamer

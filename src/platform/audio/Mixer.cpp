/*
 * Keeps a fixed pool of voices and adds the active ones into an output buffer. Starting a sound
 * claims a voice, resets it and hands back an index with a generation; later calls reach the voice
 * only while both still match. Mixing reads clips with interpolation or asks the tone generator
 * for samples, glides each gain, then applies the master volume and the clamp to the sum. Clip
 * positions can also be moved on without output.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace roamer {

// NaN is tested first because std::clamp would return it unchanged, and it would then spread
// through the gain into the sum.
float Mixer::SanitiseVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// Negative pitch becomes 0, so a position never runs backwards. At 0 the position stands still,
// and a one-shot does not end by itself.
float Mixer::SanitisePitch(float pitch) {
    return std::isnan(pitch) ? 1.0f : std::clamp(pitch, 0.0f, kMaxPitch);
}

VoiceHandle Mixer::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    // Refused before Take, so a call that cannot play does not cut off another sound.
    if (clip.samples.empty() || clip.sampleRate <= 0 || outputRate <= 0)
        return {};
    Voice& v = Take(volume, loop);
    v.clip = &clip;
    // A 24000 Hz clip on a 48000 Hz output steps 0.5 samples per frame; pitch 2 makes that 1.
    v.baseStep = static_cast<double>(clip.sampleRate) / outputRate;
    v.pitch = SanitisePitch(pitch);
    return {static_cast<int>(&v - voices.data()), v.generation};
}

VoiceHandle Mixer::PlayEngine(int cylinders, float rpm, float load, float volume) {
    if (outputRate <= 0)
        return {};
    Voice& v = Take(volume, true);
    v.engine = true;
    v.tone.Start(cylinders, rpm, load, outputRate);
    return {static_cast<int>(&v - voices.data()), v.generation};
}

Mixer::Voice& Mixer::Take(float volume, bool loop) {
    Voice& v = voices[static_cast<std::size_t>(ChooseVoice())];
    v.clip = nullptr;
    v.engine = false;
    v.position = 0.0;
    v.baseStep = 1.0;
    v.volume = v.gain = SanitiseVolume(volume); // a new sound starts at its volume
    v.pitch = 1.0f;
    v.loop = loop;
    v.active = true;
    // Makes the handle of a sound that was still playing here stale.
    v.generation += 1;
    v.startOrder = ++started;
    return v;
}

int Mixer::ChooseVoice() const {
    int oldestOneShot = -1;
    int oldest = 0;
    for (int i = 0; i < kVoiceCount; ++i) {
        const Voice& v = voices[static_cast<std::size_t>(i)];
        if (!v.active)
            return i;
        // Start orders are compared only among active voices in effect, since a free one ends the
        // search at once.
        if (v.startOrder < voices[static_cast<std::size_t>(oldest)].startOrder)
            oldest = i;
        if (!v.loop &&
            (oldestOneShot < 0 || v.startOrder < voices[static_cast<std::size_t>(oldestOneShot)].startOrder))
            oldestOneShot = i;
    }
    return oldestOneShot >= 0 ? oldestOneShot : oldest;
}

Mixer::Voice* Mixer::Find(VoiceHandle voice) {
    return const_cast<Voice*>(static_cast<const Mixer*>(this)->Find(voice));
}

const Mixer::Voice* Mixer::Find(VoiceHandle voice) const {
    if (voice.index < 0 || voice.index >= kVoiceCount)
        return nullptr;
    const Voice& v = voices[static_cast<std::size_t>(voice.index)];
    return v.active && v.generation == voice.generation ? &v : nullptr;
}

void Mixer::Finish(Voice& voice) {
    voice.active = false;
    voice.clip = nullptr;
    voice.engine = false;
    // A finished voice's handle must not match the voice's next sound either.
    voice.generation += 1;
}

void Mixer::Stop(VoiceHandle voice) {
    if (Voice* v = Find(voice))
        Finish(*v);
}

void Mixer::StopAll() {
    for (Voice& v : voices)
        if (v.active)
            Finish(v);
}

bool Mixer::IsPlaying(VoiceHandle voice) const {
    return Find(voice) != nullptr;
}

// For an engine only the volume is heard: MixEngine does not read the pitch.
void Mixer::SetVoice(VoiceHandle voice, float volume, float pitch) {
    Voice* v = Find(voice);
    if (v == nullptr)
        return;
    v->volume = SanitiseVolume(volume);
    v->pitch = SanitisePitch(pitch);
}

void Mixer::SetEngine(VoiceHandle voice, float rpm, float load, float volume) {
    Voice* v = Find(voice);
    if (v == nullptr || !v->engine)
        return;
    v->volume = SanitiseVolume(volume);
    v->tone.Set(rpm, load);
}

int Mixer::ActiveVoiceCount() const {
    return static_cast<int>(
        std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::SetMasterVolume(float volume) {
    masterVolume = SanitiseVolume(volume);
}

void Mixer::Settle(Voice& voice) {
    const auto length = static_cast<double>(voice.clip->samples.size());
    if (voice.position < length)
        return;
    // The remainder keeps the fraction and covers several turns at once: length 100 and position
    // 250.5 give 50.5.
    if (voice.loop)
        voice.position = std::fmod(voice.position, length);
    else
        Finish(voice);
}

namespace {
// Per-sample step of a voice's gain toward its volume: about 5 ms.
float GainGlide(int outputRate) {
    // At 48000 Hz this is 1 - exp(-1/240), about 0.0042, so after 240 samples some 63% of a change
    // is done.
    return outputRate > 0 ? 1.0f - std::exp(-1.0f / (0.005f * static_cast<float>(outputRate))) : 1.0f;
}
} // namespace

void Mixer::MixClip(Voice& v, float* out, int frames, int channels) {
    const float* samples = v.clip->samples.data();
    const std::size_t length = v.clip->samples.size();
    const double step = v.baseStep * v.pitch;
    const float glide = GainGlide(outputRate);
    for (int f = 0; f < frames; ++f) {
        // Below the clip's length here: Play starts at 0 and Settle runs after each step.
        const auto i = static_cast<std::size_t>(v.position);
        const auto frac = static_cast<float>(v.position - static_cast<double>(i));
        // Position 2.25 mixes 75% of sample 2 with 25% of sample 3. Past the last sample a loop
        // blends into its first, a one-shot into silence.
        const float next = i + 1 < length ? samples[i + 1] : (v.loop ? samples[0] : 0.0f);
        v.gain += (v.volume - v.gain) * glide;
        out[static_cast<std::ptrdiff_t>(f) * channels] += (samples[i] + (next - samples[i]) * frac) * v.gain;
        v.position += step;
        Settle(v);
        // Finish has cleared the clip and the position lies past its end, so reading on would
        // overrun the samples.
        if (!v.active)
            break;
    }
}

void Mixer::MixEngine(Voice& v, float* out, int frames, int channels) {
    const float glide = GainGlide(outputRate);
    for (int f = 0; f < frames; ++f) {
        v.gain += (v.volume - v.gain) * glide;
        out[static_cast<std::ptrdiff_t>(f) * channels] += v.tone.Next() * v.gain;
    }
}

void Mixer::Mix(float* out, int frames, int channels) {
    if (out == nullptr || frames <= 0 || channels <= 0)
        return;
    // Voices add into the first channel of each frame; the sum is then scaled,
    // clamped and copied to the other channels.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    for (Voice& v : voices) {
        if (!v.active)
            continue;
        if (v.engine)
            MixEngine(v, out, frames, channels);
        else
            MixClip(v, out, frames, channels);
    }
    for (int f = 0; f < frames; ++f) {
        float* frame = out + static_cast<std::ptrdiff_t>(f) * channels;
        // Clamped only after scaling the whole sum: voices adding up to 1.5 at master volume 0.5
        // give 0.75, undistorted.
        const float value = std::clamp(frame[0] * masterVolume, -1.0f, 1.0f);
        for (int c = 0; c < channels; ++c)
            frame[c] = value;
    }
}

void Mixer::Advance(std::int64_t frames) {
    if (frames <= 0)
        return;
    for (Voice& v : voices) {
        if (!v.active || v.engine)
            continue; // an engine plays until stopped
        // No output means no glide to hear, so the gain jumps to its target.
        v.gain = v.volume;
        v.position += v.baseStep * v.pitch * static_cast<double>(frames);
        Settle(v);
    }
}

} // namespace roamer

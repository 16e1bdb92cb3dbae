#pragma once

// The mixer behind the audio callback: a fixed pool of voices, each playing
// one clip at its own volume and pitch, or an engine's note made as it plays
// (EngineTone), summed, scaled by the master volume and clamped. A volume
// changed while a voice plays is glided to over a few milliseconds, so the
// game's once-a-frame changes are not heard as clicks. Nothing here allocates, locks or knows SDL, so the
// audio thread can run it and tests can check its arithmetic directly. It is not thread-safe: AudioSystem
// holds the device lock around every call from the game thread.

#include <array>
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/EngineTone.h"

namespace roamer {

// A voice as its player knows it. The generation moves on when the voice is
// stopped, finishes or is taken for another sound, so an old handle then
// reads as not playing and changing it does nothing.
struct VoiceHandle {
    int index = -1;
    std::uint32_t generation = 0;

    bool IsNull() const { return index < 0; }
};

class Mixer {
public:
    static constexpr int kVoiceCount = 32;
    static constexpr float kMaxPitch = 8.0f;

    explicit Mixer(int outputRate) : outputRate(outputRate) {}

    int OutputRate() const { return outputRate; }

    // Starts a clip. With every voice busy it takes the one-shot that started
    // first, or, when all loop, the loop that started first: a new sound is
    // what the player just caused, so it wins. The clip must outlive the voice.
    VoiceHandle Play(const AudioClip& clip, float volume, float pitch, bool loop);
    void Stop(VoiceHandle voice);
    void StopAll();
    bool IsPlaying(VoiceHandle voice) const;
    // Volume 0..1, pitch 0..kMaxPitch (2 plays an octave up, twice as fast).
    void SetVoice(VoiceHandle voice, float volume, float pitch);
    // An engine's note, looping until stopped; taken like a looping clip
    // when every voice is busy.
    VoiceHandle PlayEngine(int cylinders, float rpm, float load, float volume);
    void SetEngine(VoiceHandle voice, float rpm, float load, float volume);
    int ActiveVoiceCount() const;

    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume; }

    // Fills `frames` frames of `channels` interleaved samples (the same signal
    // on every channel) and moves the voices on.
    void Mix(float* out, int frames, int channels);
    // Moves the voices on as Mix would, without output: silent mode keeps
    // one-shots ending on time, so isPlaying means the same with or without a
    // device.
    void Advance(std::int64_t frames);

    static float SanitiseVolume(float volume);
    static float SanitisePitch(float pitch);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        double position = 0.0; // in clip samples
        double baseStep = 1.0; // clip samples per output sample at pitch 1
        float volume = 1.0f;   // wanted
        float gain = 1.0f;     // heard: glides to volume
        float pitch = 1.0f;
        bool engine = false; // an EngineTone, not a clip
        EngineTone tone;
        bool loop = false;
        bool active = false;
        std::uint32_t generation = 0;
        std::uint64_t startOrder = 0;
    };

    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    int ChooseVoice() const;
    Voice& Take(float volume, bool loop);
    void MixClip(Voice& v, float* out, int frames, int channels);
    void MixEngine(Voice& v, float* out, int frames, int channels);
    static void Finish(Voice& voice);
    // Wraps a looping voice and ends a one-shot that ran past its last sample.
    static void Settle(Voice& voice);

    int outputRate;
    float masterVolume = 1.0f;
    std::array<Voice, kVoiceCount> voices{};
    std::uint64_t started = 0;
};

} // namespace roamer

#pragma once

// The engine's sound: an output device through SDL, the clips by name, and the
// mixer's voice pool behind them.
//
// The device is opened only when the app asks (OpenDevice, the windowed
// game); until then, and when no device can be opened, the system runs in
// silent mode: everything works and reports as it would, nothing is heard.
// Headless runs stay silent and deterministic that way. In silent mode the
// voices are moved on by the engine's unscaled time whenever the system is
// asked about them, so a one-shot ends on time with or without a device.
// Silent mode can also record what a device would have played (Record), so
// tests and tools can listen to a run without one.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Engine.h"

namespace roamer {

class AudioSystem final : public EngineService {
public:
    static constexpr int kOutputRate = 48000;
    static constexpr int kOutputChannels = 2;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    static AudioSystem& Get();

    // Opens the default output device and starts mixing into it. With no
    // device (no audio driver, as on a server) it writes one info line and
    // returns false: silent mode, not an error. Close it before SDL_Quit.
    bool OpenDevice();
    void CloseDevice();
    bool IsSilent() const { return device == 0; }

    // A clip by name: assets/sounds/NAME.wav when there is one, else the
    // built-in sound of that name (Synth.h). Loaded once and kept; null for a
    // name that is neither, which is reported once. Not for the per-frame path.
    const AudioClip* FindClip(std::string_view name);

    VoiceHandle Play(const AudioClip& clip, float volume, float pitch, bool loop);
    // A clip by name, once, on a voice of its own (a click, a blow-off).
    void PlayOneShot(std::string_view clipName, float volume = 1.0f);
    void Stop(VoiceHandle voice);
    bool IsPlaying(VoiceHandle voice);
    void SetVoice(VoiceHandle voice, float volume, float pitch);
    int ActiveVoiceCount();
    // An engine's note (EngineTone), looping until stopped.
    VoiceHandle PlayEngine(int cylinders, float rpm, float load, float volume);
    void SetEngine(VoiceHandle voice, float rpm, float load, float volume);

    // Silent mode only: from now on the voices are mixed, as a device would
    // hear them (master volume included), into a mono recording at
    // kOutputRate instead of just being moved on. TakeRecording hands it over
    // and stops. Off the per-frame path of the game: the recording grows.
    void Record();
    std::vector<float> TakeRecording();

    // The master volume, 0..1, over every voice; the pause sets it to 0.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume; }

private:
    class DeviceLock;

    std::unique_ptr<AudioClip> LoadClip(std::string_view name) const;
    // Silent mode: moves the voices on to the engine's current unscaled time.
    void CatchUp();

    Engine& engine;
    Mixer mixer{kOutputRate};
    float masterVolume = 1.0f;
    // Nodes never move, so voices may point at clips while others are added.
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    std::uint32_t device = 0; // SDL_AudioDeviceID; 0 is none
    bool audioSubsystemStarted = false;
    std::int64_t silentFramesDone = 0;
    bool recording = false;
    std::vector<float> recorded;
};

} // namespace roamer

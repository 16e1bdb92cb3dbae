/*
 * Turns clip names into samples and game calls into mixer voices, which one of two clocks moves
 * on. With a device open, SDL's audio thread pulls sound through MixInto, and the game thread
 * locks the device around its own mixer calls. Without one, CatchUp brings the same voices up to
 * the engine's unscaled time. Opening and closing a device hand the voices from one clock to the
 * other, so no stretch of time is counted twice.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "platform/audio/Synth.h"

namespace roamer {
namespace {

void MixInto(void* user, Uint8* stream, int length) {
    auto* mixer = static_cast<Mixer*>(user);
    // A frame is two floats, 8 bytes, so a request of 8192 bytes mixes 1024 frames.
    const int frames = length / static_cast<int>(sizeof(float) * AudioSystem::kOutputChannels);
    mixer->Mix(reinterpret_cast<float*>(stream), frames, AudioSystem::kOutputChannels);
}

// Names come from scene data: they may only name a file directly in sounds/.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string_view::npos;
}

std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& path, std::string_view name, Log& log) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.string().c_str(), &spec, &buffer, &length) == nullptr) {
        log.Error(path.string() + ": cannot read the sound (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_AudioCVT cvt;
    // The file's rate is passed as both source and target, so only format and channels change; the
    // mixer does the resampling.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) < 0) {
        log.Error(path.string() + ": cannot convert the sound (" + SDL_GetError() + ")");
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    cvt.len = static_cast<int>(length);
    // The conversion works in place, so the buffer must hold its largest stage: 1000 bytes of
    // 8-bit mono become 4000 bytes of floats.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(length) * cvt.len_mult));
    std::memcpy(cvt.buf, buffer, length);
    SDL_FreeWAV(buffer);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
        log.Error(path.string() + ": cannot convert the sound (" + SDL_GetError() + ")");
        SDL_free(cvt.buf);
        return nullptr;
    }
    // len_cvt is set only by a conversion; data that was mono floats already keeps its loaded
    // length.
    const int converted = cvt.needed != 0 ? cvt.len_cvt : cvt.len;
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    clip->sampleRate = spec.freq;
    clip->samples.resize(static_cast<std::size_t>(converted) / sizeof(float));
    std::memcpy(clip->samples.data(), cvt.buf, clip->samples.size() * sizeof(float));
    SDL_free(cvt.buf);
    return clip;
}

} // namespace

// Held around every mixer call from the game thread while a device plays.
class AudioSystem::DeviceLock {
public:
    // Device 0 means silent mode, with no audio thread to keep out, so nothing is locked.
    explicit DeviceLock(std::uint32_t device) : device(device) {
        if (device != 0)
            SDL_LockAudioDevice(device);
    }
    ~DeviceLock() {
        if (device != 0)
            SDL_UnlockAudioDevice(device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    std::uint32_t device;
};

// Counting starts at the current engine time, so a system first made 10 seconds in does not owe
// 480000 frames.
AudioSystem::AudioSystem(Engine& engine)
    : engine(engine),
      silentFramesDone(std::llround(engine.time.unscaledTime * kOutputRate)) {}

// The device must close before the mixer is destroyed, since the callback holds a pointer to it.
AudioSystem::~AudioSystem() {
    CloseDevice();
}

AudioSystem& AudioSystem::Get() {
    return Engine::Current().Service<AudioSystem>();
}

bool AudioSystem::OpenDevice() {
    if (device != 0)
        return true;
    if (!audioSubsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine.log.Info(std::string("No audio device (") + SDL_GetError() + "): sound is off");
            return false;
        }
        audioSubsystemStarted = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = 1024;
    wanted.callback = &MixInto;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // callback always sees the format above.
    CatchUp();
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        engine.log.Info(std::string("No audio device (") + SDL_GetError() + "): sound is off");
        // Giving the subsystem back lets a later call try again from the start.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystemStarted = false;
        return false;
    }
    // SDL opens devices paused; the callback runs only from here on.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioSystem::CloseDevice() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
        // The device has already played the time up to now, so silent counting resumes from this
        // point.
        silentFramesDone = std::llround(engine.time.unscaledTime * kOutputRate);
    }
    if (audioSubsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioSubsystemStarted = false;
    }
}

const AudioClip* AudioSystem::FindClip(std::string_view name) {
    if (name.empty())
        return nullptr;
    if (const auto it = clips.find(name); it != clips.end())
        return it->second.get();
    std::unique_ptr<AudioClip> clip = LoadClip(name);
    if (clip == nullptr)
        engine.log.Error("no sound clip \"" + std::string(name) + "\"");
    // A failed load is stored as null too, so the next request for that name neither searches nor
    // logs again.
    return clips.emplace(std::string(name), std::move(clip)).first->second.get();
}

std::unique_ptr<AudioClip> AudioSystem::LoadClip(std::string_view name) const {
    if (IsPlainName(name)) {
        const std::filesystem::path file =
            engine.scenes.AssetsDirectory() / "sounds" / (std::string(name) + ".wav");
        std::error_code ignored;
        // A missing file goes on to the built-in sound silently; an unreadable one does so after
        // LoadWav has logged it.
        if (std::filesystem::is_regular_file(file, ignored))
            if (auto clip = LoadWav(file, name, engine.log))
                return clip;
    }
    if (std::optional<AudioClip> builtIn = MakeBuiltInClip(name))
        return std::make_unique<AudioClip>(std::move(*builtIn));
    return nullptr;
}

void AudioSystem::CatchUp() {
    if (device != 0)
        return;
    // Rounding the total time, not each step, keeps errors from adding up. At 0.5 seconds this is
    // 24000; with 23200 done, 800 frames are owed.
    const std::int64_t now = std::llround(engine.time.unscaledTime * kOutputRate);
    if (recording && now > silentFramesDone) {
        const std::size_t from = recorded.size();
        recorded.resize(from + static_cast<std::size_t>(now - silentFramesDone));
        mixer.Mix(recorded.data() + from, static_cast<int>(now - silentFramesDone), 1);
    } else {
        mixer.Advance(now - silentFramesDone);
    }
    silentFramesDone = std::max(silentFramesDone, now);
}

// Without catching up first, a clip started half a second after the last call would lose its first
// 24000 frames at the next one.
VoiceHandle AudioSystem::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
    CatchUp();
    DeviceLock lock(device);
    return mixer.Play(clip, volume, pitch, loop);
}

void AudioSystem::PlayOneShot(std::string_view clipName, float volume) {
    if (const AudioClip* clip = FindClip(clipName))
        Play(*clip, volume, 1.0f, false);
}

void AudioSystem::Stop(VoiceHandle voice) {
    DeviceLock lock(device);
    mixer.Stop(voice);
}

bool AudioSystem::IsPlaying(VoiceHandle voice) {
    CatchUp();
    DeviceLock lock(device);
    return mixer.IsPlaying(voice);
}

void AudioSystem::SetVoice(VoiceHandle voice, float volume, float pitch) {
    CatchUp();
    DeviceLock lock(device);
    mixer.SetVoice(voice, volume, pitch);
}

int AudioSystem::ActiveVoiceCount() {
    CatchUp();
    DeviceLock lock(device);
    return mixer.ActiveVoiceCount();
}

VoiceHandle AudioSystem::PlayEngine(int cylinders, float rpm, float load, float volume) {
    CatchUp();
    DeviceLock lock(device);
    return mixer.PlayEngine(cylinders, rpm, load, volume);
}

void AudioSystem::SetEngine(VoiceHandle voice, float rpm, float load, float volume) {
    CatchUp();
    DeviceLock lock(device);
    mixer.SetEngine(voice, rpm, load, volume);
}

void AudioSystem::Record() {
    CatchUp(); // what came before is not part of it
    // With a device open the audio thread moves the voices, so nothing is recorded.
    recording = device == 0;
    recorded.clear();
}

std::vector<float> AudioSystem::TakeRecording() {
    // Must come while recording is still set, or the last stretch would be moved on without being
    // recorded.
    CatchUp();
    recording = false;
    return std::exchange(recorded, {});
}

void AudioSystem::SetMasterVolume(float volume) {
    CatchUp(); // the old volume holds until now
    // The sanitised value is kept, so MasterVolume reports what the mixer was given.
    masterVolume = Mixer::SanitiseVolume(volume);
    DeviceLock lock(device);
    mixer.SetMasterVolume(masterVolume);
}

} // namespace roamer

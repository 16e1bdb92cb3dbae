/*
 * Checks the software mixer and the built-in sounds sample by sample, with no engine or device
 * involved. Tests play simple clips whose output can be worked out by hand: a constant shows
 * volume, and a ramp shows which sample was read. Mixing or advancing moves the voices on, so
 * successive calls continue where the last one ended, and a test's order of calls is its timeline.
 * Voices are addressed by handles, which stop working once their sound has ended or been replaced.
 * The last tests cover the clips the synthesiser makes and the pitch it derives from engine speed.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace roamer::testing {
namespace {

// Also the default rate of the test clips, so that at pitch 1 one clip sample is read for each
// output frame.
constexpr int kRate = 48000;

AudioClip Constant(float value, int length, int rate = kRate) {
    return {"constant", std::vector<float>(static_cast<std::size_t>(length), value), rate};
}

// 0, 0.01, 0.02...: a sample's value tells which sample was read.
AudioClip Ramp(int length, int rate = kRate) {
    AudioClip clip{"ramp", {}, rate};
    for (int i = 0; i < length; ++i)
        clip.samples.push_back(0.01f * static_cast<float>(i));
    return clip;
}

// Moves each voice on by the given number of frames, so calling it just to discard the output is a
// way to let time pass.
std::vector<float> MixMono(Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    mixer.Mix(out.data(), frames, 1);
    return out;
}

TEST(MixerTest, VoicesAddUpScaledByTheirVolumeAndTheMasterAndAreClamped) {
    struct Case {
        const char* name;
        float a, volumeA, b, volumeB, master, expected;
    };
    // Each voice is scaled, the voices are summed, then the master applies: 0.5 * 0.5 + 0.5 * 0.25
    // = 0.375, and (0.5 + 0.25) * 0.5 = 0.375. Clamping comes at the end, so 0.8 + 0.7 = 1.5 is
    // cut to 1.
    const Case cases[] = {
        {"one voice", 0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 0.5f},
        {"two voices add", 0.25f, 1.0f, 0.5f, 1.0f, 1.0f, 0.75f},
        {"voice volumes", 0.5f, 0.5f, 0.5f, 0.25f, 1.0f, 0.375f},
        {"master volume", 0.5f, 1.0f, 0.25f, 1.0f, 0.5f, 0.375f},
        {"paused: master 0", 0.5f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
        {"clamped above", 0.8f, 1.0f, 0.7f, 1.0f, 1.0f, 1.0f},
        {"clamped below", -0.8f, 1.0f, -0.7f, 1.0f, 1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer(kRate);
        const AudioClip a = Constant(c.a, 100), b = Constant(c.b, 100);
        mixer.Play(a, c.volumeA, 1.0f, false);
        mixer.Play(b, c.volumeB, 1.0f, false);
        // Set before anything has been mixed, so even the first sample is expected at the new
        // master volume, with no glide towards it.
        mixer.SetMasterVolume(c.master);
        for (float sample : MixMono(mixer, 10))
            EXPECT_FLOAT_EQ(sample, c.expected);
    }
}

TEST(MixerTest, EveryChannelCarriesTheSameSignal) {
    Mixer mixer(kRate);
    const AudioClip clip = Ramp(8);
    mixer.Play(clip, 1.0f, 1.0f, false);
    std::vector<float> out(16); // 8 frames of 2 channels
    mixer.Mix(out.data(), 8, 2);
    // Channels are interleaved: frame f fills places 2f and 2f + 1, so frame 3 puts 0.03 into both
    // 6 and 7.
    for (int f = 0; f < 8; ++f) {
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(2 * f)], 0.01f * static_cast<float>(f));
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(2 * f + 1)], out[static_cast<std::size_t>(2 * f)]);
    }
}

TEST(MixerTest, PitchAndTheClipsRateSetHowFastTheClipIsRead) {
    struct Case {
        const char* name;
        int clipRate;
        float pitch;
        std::vector<float> expected; // the first samples out, in ramp steps
    };
    // The step through the clip is pitch times clip rate over output rate. Half the rate at pitch
    // 1 gives 0.5, so every other output lies between two samples and is interpolated; at pitch 2
    // the step is back to 1.
    const Case cases[] = {
        {"as recorded", kRate, 1.0f, {0, 1, 2, 3}},
        {"an octave up", kRate, 2.0f, {0, 2, 4, 6}},
        {"an octave down, interpolated", kRate, 0.5f, {0, 0.5f, 1, 1.5f}},
        {"a clip at half the rate", kRate / 2, 1.0f, {0, 0.5f, 1, 1.5f}},
        {"half the rate, pitch 2", kRate / 2, 2.0f, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer(kRate);
        const AudioClip clip = Ramp(64, c.clipRate);
        mixer.Play(clip, 1.0f, c.pitch, false);
        const std::vector<float> out = MixMono(mixer, 4);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(out[i], 0.01f * c.expected[i], 1e-6f) << "sample " << i;
    }
}

TEST(MixerTest, AOneShotEndsAfterItsLastSampleAndALoopWrapsRound) {
    const AudioClip clip = Ramp(4);
    Mixer mixer(kRate);
    const VoiceHandle once = mixer.Play(clip, 1.0f, 1.0f, false);
    const VoiceHandle looped = mixer.Play(clip, 1.0f, 1.0f, true);

    // Both voices read the same clip in step, so the first four values are doubled. The wrap must
    // neither repeat nor skip a sample, or the later values would shift.
    const std::vector<float> out = MixMono(mixer, 10);
    // Both for four samples, then the loop alone: 0 1 2 3 | 0 1 2 3 | 0 1.
    const float expected[] = {0, 2, 4, 6, 0, 1, 2, 3, 0, 1};
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_NEAR(out[i], 0.01f * expected[i], 1e-6f) << "sample " << i;
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(looped));
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
}

TEST(MixerTest, AStoppedOrFinishedVoicesHandleNoLongerReachesTheSoundThatReusesIt) {
    const AudioClip clip = Constant(0.5f, 4);
    Mixer mixer(kRate);
    const VoiceHandle old = mixer.Play(clip, 1.0f, 1.0f, false);
    mixer.Stop(old);
    const VoiceHandle reused = mixer.Play(clip, 1.0f, 1.0f, true);
    // Both handles now have the same index, so the index alone cannot tell them apart. The calls
    // with the old handle below must do nothing: had its volume of 0 or its Stop got through, the
    // last check would not read 0.5.
    ASSERT_EQ(reused.index, old.index) << "the freed voice is taken again";

    mixer.SetVoice(old, 0.0f, 1.0f);
    mixer.Stop(old);
    EXPECT_FALSE(mixer.IsPlaying(old));
    EXPECT_TRUE(mixer.IsPlaying(reused));
    EXPECT_FLOAT_EQ(MixMono(mixer, 1)[0], 0.5f);
}

TEST(MixerTest, WithEveryVoiceBusyANewSoundTakesTheOldestOneShotElseTheOldestLoop) {
    // Nothing is mixed in this test, so no clip reaches its end and each voice stays busy until it
    // is taken.
    const AudioClip clip = Constant(0.01f, 48000);
    struct Case {
        const char* name;
        int loops; // the first voices started loop, the rest are one-shots
        int expectedTaken;
    };
    // A one-shot is given up before a loop, even a younger one: with loops in voices 0 to 4, voice
    // 5 is the oldest one-shot and goes. With loops alone, the oldest, voice 0, has to go.
    const Case cases[] = {
        {"all one-shots", 0, 0},
        {"old loops, later one-shots", 5, 5},
        {"all loops", Mixer::kVoiceCount, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer(kRate);
        std::vector<VoiceHandle> voices;
        voices.reserve(Mixer::kVoiceCount);
        for (int i = 0; i < Mixer::kVoiceCount; ++i)
            voices.push_back(mixer.Play(clip, 1.0f, 1.0f, i < c.loops));
        const VoiceHandle fresh = mixer.Play(clip, 1.0f, 1.0f, false);

        EXPECT_EQ(mixer.ActiveVoiceCount(), Mixer::kVoiceCount);
        EXPECT_TRUE(mixer.IsPlaying(fresh));
        // Exactly one of the earlier handles goes dead; the others must still reach their own
        // sounds.
        for (int i = 0; i < Mixer::kVoiceCount; ++i)
            EXPECT_EQ(mixer.IsPlaying(voices[static_cast<std::size_t>(i)]), i != c.expectedTaken)
                << "voice " << i;
    }
}

TEST(MixerTest, AdvancingWithoutOutputEndsSoundsWhenMixingWould) {
    // 1000 samples at pitch 2 last 500 frames. Both mixers must still play after 499 and stop with
    // the next one, so sounds last equally long whether or not their output is wanted.
    const AudioClip clip = Constant(0.1f, 1000);
    Mixer mixed(kRate), advanced(kRate);
    const VoiceHandle a = mixed.Play(clip, 1.0f, 2.0f, false);
    const VoiceHandle b = advanced.Play(clip, 1.0f, 2.0f, false);
    std::vector<float> out(499);
    mixed.Mix(out.data(), 499, 1);
    advanced.Advance(499);
    EXPECT_TRUE(mixed.IsPlaying(a));
    EXPECT_TRUE(advanced.IsPlaying(b));
    mixed.Mix(out.data(), 1, 1);
    advanced.Advance(1);
    EXPECT_FALSE(mixed.IsPlaying(a));
    EXPECT_FALSE(advanced.IsPlaying(b));
}

TEST(MixerTest, AVolumeChangedWhilePlayingGlidesThereInsteadOfClicking) {
    const AudioClip clip = Constant(0.5f, 48000);
    Mixer mixer(kRate);
    const VoiceHandle voice = mixer.Play(clip, 1.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(MixMono(mixer, 1)[0], 0.5f) << "a new sound starts at its volume";
    mixer.SetVoice(voice, 0.0f, 1.0f);
    const std::vector<float> out = MixMono(mixer, 2400); // 50 ms
    // The first sample after the change has hardly moved from 0.5; a direct jump to 0 would be
    // heard as a click. The fall must then be steady and practically complete within 2400 frames,
    // or 50 ms.
    EXPECT_GT(out[0], 0.49f);
    for (std::size_t i = 1; i < out.size(); ++i)
        ASSERT_LE(out[i], out[i - 1]) << "down all the way, at " << i;
    EXPECT_LT(out.back(), 0.001f);
}

TEST(MixerTest, AnEngineVoicePlaysUntilStoppedAndOnlyEngineCallsSteerIt) {
    Mixer mixer(kRate);
    const AudioClip clip = Constant(0.25f, 100);
    const VoiceHandle note = mixer.PlayEngine(4, 2000.0f, 0.5f, 1.0f);
    const VoiceHandle sample = mixer.Play(clip, 1.0f, 1.0f, false);
    // Ten seconds, far beyond the 100 samples of the clip. An engine voice has no end of its own,
    // so whoever starts it must stop it.
    mixer.Advance(kRate * 10);
    EXPECT_TRUE(mixer.IsPlaying(note));
    EXPECT_FALSE(mixer.IsPlaying(sample));

    mixer.SetEngine(note, 3000.0f, 1.0f, 0.0f);
    // Lets 0.1 s pass so that the change of volume has settled before the output is measured.
    MixMono(mixer, 4800);
    for (float s : MixMono(mixer, 480))
        EXPECT_NEAR(s, 0.0f, 1e-3f) << "turned down";
    const VoiceHandle other = mixer.Play(clip, 1.0f, 1.0f, true);
    mixer.SetEngine(other, 3000.0f, 1.0f, 0.0f); // not an engine: nothing
    // The clip still sounds at its full 0.25, so the volume of 0 sent through SetEngine did not
    // reach it; the engine itself is turned down and adds nothing.
    EXPECT_FLOAT_EQ(MixMono(mixer, 1)[0], 0.25f);

    // A stopped engine and nonsense values are silence or safe, never noise.
    mixer.Stop(other);
    // A NaN that got into the engine's running state would spoil each later sample, so a tenth of
    // a second is checked rather than one value.
    mixer.SetEngine(note, NAN, NAN, 1.0f);
    for (float s : MixMono(mixer, 4800))
        ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f);
    mixer.SetEngine(note, 0.0f, 0.0f, 1.0f);
    // Half a second for the speed to fall, because the engine does not stop at once; after that
    // the output must be exactly 0.
    MixMono(mixer, 24000); // running down
    for (float s : MixMono(mixer, 480))
        EXPECT_EQ(s, 0.0f) << "an engine at 0 rpm makes no sound";
    // Silence does not free the voice: at 0 rpm the engine still holds it until this call.
    mixer.Stop(note);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(MixerTest, NonsenseVolumesAndPitchesAreMadeSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN has no nearest limit, so each function picks a fixed answer: silence for a volume and
    // normal speed for a pitch. A negative pitch becomes 0, so clips are not read backwards.
    EXPECT_EQ(Mixer::SanitiseVolume(nan), 0.0f);
    EXPECT_EQ(Mixer::SanitiseVolume(-1.0f), 0.0f);
    EXPECT_EQ(Mixer::SanitiseVolume(3.0f), 1.0f);
    EXPECT_EQ(Mixer::SanitisePitch(nan), 1.0f);
    EXPECT_EQ(Mixer::SanitisePitch(-2.0f), 0.0f);
    EXPECT_EQ(Mixer::SanitisePitch(100.0f), Mixer::kMaxPitch);

    Mixer mixer(kRate);
    const AudioClip empty{"empty", {}, kRate};
    // A clip without samples gets no voice, as a loop over it would have nowhere to wrap to. The
    // caller receives a null handle.
    EXPECT_TRUE(mixer.Play(empty, 1.0f, 1.0f, true).IsNull());
    const AudioClip clip = Constant(0.5f, 16);
    // The NaN volume becomes 0, so the output must be exactly 0 and not NaN.
    mixer.Play(clip, nan, nan, true);
    for (float sample : MixMono(mixer, 64))
        EXPECT_EQ(sample, 0.0f);
}

TEST(SynthTest, TheBuiltInClipsExistAndAreWellFormed) {
    std::vector<std::string> names{"click", "engine"};
    for (int i = 0; i < kBuiltInBlowoffCount; ++i)
        names.push_back("blowoff_" + std::to_string(i));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::optional<AudioClip> clip = MakeBuiltInClip(name);
        // Has to stop the test, since the lines below dereference the optional.
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->samples.size(), 100u);
        float peak = 0.0f;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
    // Names must match exactly: the letter case counts, and after "blowoff_" there must be a
    // number within the built-in range. Anything else gives no clip instead of a substitute.
    for (const char* unknown : {"blowoff_4", "blowoff_", "blowoff_x", "blowoff_-1", "Click", ""})
        EXPECT_FALSE(MakeBuiltInClip(unknown).has_value()) << unknown;
}

TEST(SynthTest, TheEngineNoteLoopsOnAWholeFiringAndItsPitchFollowsEngineSpeed) {
    // A loop cut mid-period would click at every turn round.
    const AudioClip engine = *MakeBuiltInClip("engine");
    // Two firings for each turn of the engine. At 1200 rpm, for example, that would be 20 turns
    // and 40 firings a second, and a clip of 0.25 s would hold exactly 10.
    const double firingsPerSecond = kEngineNoteRpm / 60.0 * 2.0;
    const double periods = static_cast<double>(engine.samples.size()) / engine.sampleRate * firingsPerSecond;
    EXPECT_NEAR(periods, std::round(periods), 1e-9);

    // The pitch is the engine speed over the speed of the recorded note, held between 0.25 and 8.
    // At 0 rpm it therefore stays at 0.25 rather than stopping the note, and NaN gives the
    // recorded pitch.
    EXPECT_FLOAT_EQ(EngineNotePitch(kEngineNoteRpm), 1.0f);
    EXPECT_FLOAT_EQ(EngineNotePitch(3.0f * kEngineNoteRpm), 3.0f);
    EXPECT_FLOAT_EQ(EngineNotePitch(0.0f), 0.25f);
    EXPECT_FLOAT_EQ(EngineNotePitch(1e9f), 8.0f);
    EXPECT_FLOAT_EQ(EngineNotePitch(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

} // namespace
} // namespace roamer::testing

/*
 * Runs the audio system inside an engine, mostly without a sound device, and checks that sounds
 * start, end and are heard as they would be with one. The fixture names a driver that does not
 * exist before it starts the engine, so sound time is driven by the engine's frames and results do
 * not depend on the machine. Source makes a speaker whose settings are in place before it wakes,
 * and tests then look at isPlaying, the voice count or a recording. Wav writes small files with
 * which the clip lookup is tested against the built-in sounds.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// A 16-bit PCM mono WAV file.
std::string Wav(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
    std::string bytes;
    // WAV fields are little-endian, so the low byte goes first whatever the machine's own order:
    // 22050, or 0x5622, becomes 22 56 00 00.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xff));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, plus the data.
    // Four samples give 8 data bytes, a size of 44 and a file of 52 bytes.
    put32(36 + dataSize);
    bytes += "WAVEfmt ";
    // Length of the format block, which is the six fields that follow.
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(rate);
    // Bytes per second: one channel of two bytes, so 44100 at a rate of 22050. The next two fields
    // are the bytes per frame and the bits per sample, and must agree with it.
    put32(rate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(dataSize);
    // The cast keeps the bit pattern of negative samples: -16384 becomes 0xC000 and is written as
    // 00 C0.
    for (std::int16_t s : samples)
        put16(static_cast<std::uint16_t>(s));
    return bytes;
}

class AudioTest : public EngineTest {
protected:
    AudioTest() : EngineTest(Start::Later) {
        RegisterAudioComponents();
        std::filesystem::create_directories(assets / "sounds");
        // A driver that exists nowhere: the test means the same on a machine with speakers.
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        StartEngine();
    }
    // The environment belongs to the whole process, so the driver name is removed again before
    // other tests run.
    ~AudioTest() override { unsetenv("SDL_AUDIODRIVER"); }

    AudioSource& Source(const std::string& clip, bool loop, bool playOnAwake = true) {
        // playOnAwake acts when the source is enabled, so the clip and the flags have to be set
        // while the object is still inactive.
        return AddInactive<AudioSource>(*engine->CreateGameObject("Speaker"), [&](AudioSource& source) {
            source.clip = clip;
            source.loop = loop;
            source.playOnAwake = playOnAwake;
        });
    }
};

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilentWithoutAnError) {
    AudioSystem& audio = AudioSystem::Get();
    // Failing to open a device is an expected state: it returns false and leaves a message in the
    // log, but no error is counted.
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_EQ(ErrorCount(), 0);
    ASSERT_FALSE(engine->log.Lines().empty());
    EXPECT_NE(engine->log.Lines().back().text.find("sound is off"), std::string::npos);

    // Everything else behaves as with a device: sounds play, end on time, loop.
    AudioSource& engineNote = Source("engine", true);
    AudioSource& blowoff = Source("blowoff_0", false); // 0.4 s
    EXPECT_TRUE(engineNote.isPlaying());
    EXPECT_TRUE(blowoff.isPlaying());
    // At 0.35 s the 0.4 s clip still has a little left; the next step takes it to 0.45 s, past its
    // end.
    Seconds(0.35);
    EXPECT_TRUE(blowoff.isPlaying());
    Seconds(0.1);
    EXPECT_FALSE(blowoff.isPlaying());
    Seconds(10);
    EXPECT_TRUE(engineNote.isPlaying());
}

TEST_F(AudioTest, ARecordingHoldsWhatADeviceWouldHaveHeardOverTheTimeThatPassed) {
    AudioSystem& audio = AudioSystem::Get();
    Seconds(0.5); // before it: not recorded
    audio.Record();
    audio.PlayEngine(4, 3000.0f, 1.0f, 1.0f);
    Seconds(0.5);
    AudioListener::SetVolume(0.0f);
    Seconds(0.5);
    const std::vector<float> heard = audio.TakeRecording();
    // One second was recorded, two halves of 0.5 s, so about kOutputRate mono samples are due. The
    // half second before Record would make it half as long again. Two samples of slack allow for
    // rounding.
    ASSERT_NEAR(static_cast<double>(heard.size()), AudioSystem::kOutputRate, 2.0);
    auto level = [&](std::size_t from, std::size_t to) {
        float peak = 0.0f;
        for (std::size_t i = from; i < to; ++i)
            peak = std::max(peak, std::fabs(heard[i]));
        return peak;
    };
    EXPECT_GT(level(0, heard.size() / 2), 0.1f);
    // Starts 10 samples past the middle, so that the slack in the length cannot let a sample from
    // the loud half into the check for exact silence.
    EXPECT_EQ(level(heard.size() / 2 + 10, heard.size()), 0.0f) << "the master volume is heard too";
    Seconds(0.5);
    EXPECT_TRUE(audio.TakeRecording().empty()) << "taking it ends it";
}

TEST_F(AudioTest, TheDummyDriverOpensADeviceThatMixes) {
    // Replaces the fixture's driver name before OpenDevice is called. SDL's dummy driver takes
    // audio like a device but plays nothing, so this path can run on a machine without speakers.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem& audio = AudioSystem::Get();
    ASSERT_TRUE(audio.OpenDevice());
    EXPECT_FALSE(audio.IsSilent());
    AudioSource& note = Source("engine", true);
    EXPECT_TRUE(note.isPlaying());
    note.pitch = 2.5f;
    const VoiceHandle made = audio.PlayEngine(4, 3000.0f, 1.0f, 1.0f); // mixed on the device's thread
    Seconds(0.1);
    EXPECT_TRUE(audio.IsPlaying(made));
    note.Stop();
    EXPECT_FALSE(note.isPlaying());
    audio.CloseDevice();
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(AudioTest, APitchSetWhilePlayingIsHeardFromTheEndOfTheFrame) {
    // blowoff_0 lasts 0.4 s as recorded; at pitch 2 it is over in 0.2 s.
    AudioSource& fast = Source("blowoff_0", false);
    AudioSource& normal = Source("blowoff_0", false);
    // Set after both sources have started, so it has to reach a voice that is already playing.
    // After 0.25 s the fast one is past its 0.2 s, while the normal one has 0.15 s to go.
    fast.pitch = 2.0f;
    Seconds(0.25);
    EXPECT_FALSE(fast.isPlaying());
    EXPECT_TRUE(normal.isPlaying());
}

TEST_F(AudioTest, ASourcePlaysWhenEnabledIfAskedAndStopsWhenHiddenOrGone) {
    AudioSource& onAwake = Source("engine", true);
    AudioSource& quiet = Source("engine", true, false);
    EXPECT_TRUE(onAwake.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
    quiet.Play();
    EXPECT_TRUE(quiet.isPlaying());

    onAwake.gameObject().SetActive(false);
    EXPECT_FALSE(onAwake.isPlaying());
    // Enabling the object again starts the sound again, so playOnAwake applies to each enabling
    // and not just the first.
    onAwake.gameObject().SetActive(true);
    EXPECT_TRUE(onAwake.isPlaying());

    const int before = AudioSystem::Get().ActiveVoiceCount();
    engine->Destroy(&quiet.gameObject());
    // Destroy takes effect as the frame ends, so one frame has to pass before the voices are
    // counted.
    Seconds(1.0 / 60.0);
    EXPECT_EQ(AudioSystem::Get().ActiveVoiceCount(), before - 1)
        << "a destroyed source leaves no voice behind";
}

TEST_F(AudioTest, OneShotsOverlapTheSourcesOwnSound) {
    AudioSource& player = Source("engine", true);
    player.PlayOneShot("click");
    player.PlayOneShot("click");
    // The loop and two separate clicks: a one-shot takes a voice of its own and does not replace
    // the source's sound. After 0.1 s the clicks are over and the loop is left.
    EXPECT_EQ(AudioSystem::Get().ActiveVoiceCount(), 3);
    EXPECT_TRUE(player.isPlaying());
    Seconds(0.1);
    EXPECT_EQ(AudioSystem::Get().ActiveVoiceCount(), 1);
}

TEST_F(AudioTest, TheListenersVolumeIsTheMasterVolumeAndOutlivesTheScene) {
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    AudioListener::SetVolume(0.0f); // the pause
    EXPECT_EQ(AudioSystem::Get().MasterVolume(), 0.0f);
    // The volume is held by the audio system and not by the component, so a listener created in a
    // new scene does not reset it to 1.
    engine->CreateGameObject("Camera")->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    AudioListener::SetVolume(7.0f);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(AudioTest, AWavFileUnderSoundsIsLoadedAndTakesPrecedenceOverTheBuiltInSound) {
    // A built-in "click" exists too; the unusual rate and the length of four samples prove that
    // the file was used. Samples are scaled by 32768, so 16384 reads as 0.5.
    WriteFileAtomically(assets / "sounds" / "click.wav", Wav({0, 16384, -16384, 32767}, 22050));
    const AudioClip* clip = AudioSystem::Get().FindClip("click");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, 22050);
    ASSERT_EQ(clip->samples.size(), 4u);
    EXPECT_NEAR(clip->samples[1], 0.5f, 1e-3f);
    EXPECT_NEAR(clip->samples[2], -0.5f, 1e-3f);
    EXPECT_EQ(AudioSystem::Get().FindClip("click"), clip) << "loaded once";
}

TEST_F(AudioTest, ClipsThatCannotBeHadAreReportedOnceAndNeverCrash) {
    struct Case {
        const char* name;
        const char* fileContent; // written to sounds/NAME.wav when set
        bool found;              // a built-in sound stands in
    };
    // A damaged file is reported even where a built-in sound of that name can replace it, as for
    // blowoff_1. The name that climbs out of the sounds directory must find nothing, although the
    // file written below exists there.
    const Case cases[] = {
        {"doorbell", nullptr, false},
        {"blowoff_1", "RIFF garbage", true},
        {"siren", "RIFF garbage", false},
        {"../outside", nullptr, false},
    };
    // A file outside sounds/ that a careless name could reach.
    WriteFileAtomically(assets / "outside.wav", Wav({1, 2, 3}, 8000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fileContent != nullptr)
            WriteFileAtomically(assets / "sounds" / (std::string(c.name) + ".wav"), c.fileContent);
        const int before = ErrorCount();
        EXPECT_EQ(AudioSystem::Get().FindClip(c.name) != nullptr, c.found);
        // The first lookup may log more than one error. What counts is that a second lookup and a
        // source playing the same clip add none, so a missing sound used each frame cannot flood
        // the log.
        const int reported = ErrorCount() - before;
        EXPECT_GE(reported, 1);
        AudioSystem::Get().FindClip(c.name);
        AudioSource& source = Source(c.name, false);
        EXPECT_EQ(source.isPlaying(), c.found);
        EXPECT_EQ(ErrorCount() - before, reported) << "reported once";
    }
    EXPECT_EQ(AudioSystem::Get().FindClip(""), nullptr);
}

} // namespace
} // namespace roamer::testing

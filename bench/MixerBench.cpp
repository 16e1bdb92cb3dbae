// What the audio thread spends: one device buffer (1024 frames, about 21 ms
// at 48 kHz) mixed from N made engine notes, or from N looping clips.
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"

namespace roamer {
namespace {

constexpr int kBuffer = 1024;

void Mix(benchmark::State& state, Mixer& mixer) {
    std::vector<float> out(static_cast<std::size_t>(kBuffer) * AudioSystem::kOutputChannels);
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        mixer.Mix(out.data(), kBuffer, AudioSystem::kOutputChannels);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs_per_buffer"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    // The share of real time the audio thread spends mixing.
    state.counters["buffer_ms"] = 1000.0 * kBuffer / AudioSystem::kOutputRate;
}

void BM_MixEngineNotes(benchmark::State& state) {
    Mixer mixer(AudioSystem::kOutputRate);
    for (int i = 0; i < state.range(0); ++i)
        mixer.PlayEngine(4, 1500.0f + 300.0f * static_cast<float>(i), 0.5f, 0.5f);
    Mix(state, mixer);
}
BENCHMARK(BM_MixEngineNotes)->Arg(1)->Arg(8)->Arg(Mixer::kVoiceCount);

void BM_MixClips(benchmark::State& state) {
    Mixer mixer(AudioSystem::kOutputRate);
    const AudioClip clip = *MakeBuiltInClip("squeal");
    for (int i = 0; i < state.range(0); ++i)
        mixer.Play(clip, 0.5f, 1.0f + 0.01f * static_cast<float>(i), true);
    Mix(state, mixer);
}
BENCHMARK(BM_MixClips)->Arg(1)->Arg(Mixer::kVoiceCount);

} // namespace
} // namespace roamer

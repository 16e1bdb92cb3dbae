#include "platform/audio/Synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace roamer {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The same noise on every run: sounds are content, not chance.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f; // -1..1
    }

private:
    std::uint32_t state;
};

void NormalisePeak(std::vector<float>& samples, float peak) {
    float highest = 0.0f;
    for (float s : samples)
        highest = std::max(highest, std::fabs(s));
    if (highest <= 0.0f)
        return;
    for (float& s : samples)
        s *= peak / highest;
}

AudioClip Blank(std::string name, double seconds) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.sampleRate = kSynthSampleRate;
    clip.samples.resize(static_cast<std::size_t>(seconds * kSynthSampleRate));
    return clip;
}

AudioClip MakeClick() {
    AudioClip clip = Blank("click", 0.03);
    Noise noise(7);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        const double tone = std::sin(kTwoPi * 1800.0 * t) * std::exp(-t / 0.004);
        const double tick = noise.Next() * std::exp(-t / 0.0008);
        clip.samples[i] = static_cast<float>(0.8 * tone + 0.4 * tick);
    }
    NormalisePeak(clip.samples, 0.7f);
    return clip;
}

// Firing pulses of a four-stroke four-cylinder engine: two per revolution.
// Ten whole periods, so the loop point falls between two pulses and is not heard.
AudioClip MakeEngineNote() {
    const double firing = kEngineNoteRpm / 60.0 * 2.0;
    const int period = static_cast<int>(std::lround(kSynthSampleRate / firing));
    constexpr int kPeriods = 10;
    AudioClip clip = Blank("engine", 0.0);
    clip.samples.resize(static_cast<std::size_t>(period) * kPeriods);
    Noise noise(11);
    for (int p = 0; p < kPeriods; ++p) {
        // Pulses that differ a little make the note rough, as a real engine is.
        const double strength = 0.85 + 0.15 * (noise.Next() * 0.5 + 0.5);
        for (int i = 0; i < period; ++i) {
            const double phase = static_cast<double>(i) / period;
            const double pulse = strength * std::exp(-phase / 0.12);
            const double body = 0.35 * std::sin(kTwoPi * phase) + 0.2 * std::sin(kTwoPi * 3.0 * phase);
            const std::size_t at =
                static_cast<std::size_t>(p) * static_cast<std::size_t>(period) + static_cast<std::size_t>(i);
            clip.samples[at] = static_cast<float>(pulse + body + 0.05 * noise.Next());
        }
    }
    // No DC offset, or the loop would thump when the volume changes.
    double mean = 0.0;
    for (float s : clip.samples)
        mean += s;
    mean /= static_cast<double>(clip.samples.size());
    for (float& s : clip.samples)
        s = static_cast<float>(s - mean);
    NormalisePeak(clip.samples, 0.6f);
    return clip;
}

// A hiss through a low-pass filter, each index a little longer and darker;
// the odd ones flutter, as a valve that chatters.
AudioClip MakeBlowoff(int index) {
    const double seconds = 0.4 + 0.15 * index;
    AudioClip clip = Blank("blowoff_" + std::to_string(index), seconds);
    Noise noise(101 + static_cast<std::uint32_t>(index));
    const double smoothing = 0.35 + 0.12 * index; // one-pole low-pass: higher is darker
    const bool flutter = index % 2 == 1;
    double filtered = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        filtered = filtered * smoothing + noise.Next() * (1.0 - smoothing);
        const double attack = std::min(1.0, t / 0.005);
        const double decay = std::exp(-t / (seconds / 3.0));
        const double chatter = flutter ? 0.6 + 0.4 * std::sin(kTwoPi * 18.0 * t) : 1.0;
        clip.samples[i] = static_cast<float>(filtered * attack * decay * chatter);
    }
    NormalisePeak(clip.samples, 0.7f);
    return clip;
}

std::optional<int> BlowoffIndex(std::string_view name) {
    constexpr std::string_view kPrefix = "blowoff_";
    if (!name.starts_with(kPrefix))
        return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size());
    int index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size() || index < 0 ||
        index >= kBuiltInBlowoffCount)
        return std::nullopt;
    return index;
}

} // namespace

std::optional<AudioClip> MakeBuiltInClip(std::string_view name) {
    if (name == "click")
        return MakeClick();
    if (name == "engine")
        return MakeEngineNote();
    if (const std::optional<int> index = BlowoffIndex(name))
        return MakeBlowoff(*index);
    return std::nullopt;
}

float EngineNotePitch(float rpm) {
    if (!std::isfinite(rpm))
        return 1.0f;
    return std::clamp(rpm / kEngineNoteRpm, 0.25f, 8.0f);
}

} // namespace roamer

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

// A loop of `seconds` whose end runs on into its start: made `overlap`
// seconds longer, then the extra tail is faded into the head, so the sample
// after the last is (nearly) the first and the turn round is not heard.
void CloseLoop(std::vector<float>& samples, double overlap) {
    const auto extra = static_cast<std::size_t>(overlap * kSynthSampleRate);
    if (extra == 0 || samples.size() <= 2 * extra)
        return;
    const std::size_t length = samples.size() - extra;
    for (std::size_t i = 0; i < extra; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(extra);
        samples[i] = samples[i] * w + samples[length + i] * (1.0f - w);
    }
    samples.resize(length);
}

// Tyres sliding on asphalt: a screech that wavers around 1 kHz over a
// band of rasping noise. Vibrato rates and tones are whole cycles per loop.
AudioClip MakeSqueal() {
    constexpr double kLoop = 1.0, kOverlap = 0.1;
    AudioClip clip = Blank("squeal", kLoop + kOverlap);
    Noise noise(23);
    double low = 0.0, band = 0.0; // state-variable band-pass around 1.4 kHz
    const double f = 2.0 * std::sin(std::numbers::pi * 1400.0 / kSynthSampleRate);
    double phaseA = 0.0, phaseB = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        const double wobble = std::sin(kTwoPi * 6.0 * t) + 0.5 * std::sin(kTwoPi * 11.0 * t + 1.0);
        phaseA += (980.0 + 45.0 * wobble) / kSynthSampleRate;
        phaseB += (1510.0 - 30.0 * wobble) / kSynthSampleRate;
        const double high = noise.Next() - low - 0.25 * band;
        band += f * high;
        low += f * band;
        const double tone = std::sin(kTwoPi * phaseA) + 0.35 * std::sin(kTwoPi * phaseB);
        const double flutter = 0.75 + 0.25 * std::sin(kTwoPi * 17.0 * t);
        clip.samples[i] = static_cast<float>(0.6 * tone * flutter + 0.5 * band);
    }
    CloseLoop(clip.samples, kOverlap);
    NormalisePeak(clip.samples, 0.6f);
    return clip;
}

// A body hitting something: a falling low thump, a burst of dull noise and a
// short rattle of panels.
AudioClip MakeThud() {
    AudioClip clip = Blank("thud", 0.45);
    Noise noise(31);
    double dull = 0.0, phase = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        phase += (45.0 + 75.0 * std::exp(-t / 0.04)) / kSynthSampleRate;
        const double thump = std::sin(kTwoPi * phase) * std::exp(-t / 0.09);
        dull += (noise.Next() - dull) * 0.08;
        const double crunch = dull * 3.0 * std::exp(-t / 0.03);
        const double rattle =
            std::sin(kTwoPi * 310.0 * t) * std::sin(kTwoPi * 23.0 * t) * std::exp(-t / 0.06);
        clip.samples[i] = static_cast<float>(thump + 0.6 * crunch + 0.25 * rattle) *
                          std::min(1.0f, static_cast<float>(t / 0.002));
    }
    NormalisePeak(clip.samples, 0.9f);
    return clip;
}

// The indicator relay: a dry plastic tick (played lower for the tock).
AudioClip MakeTick() {
    AudioClip clip = Blank("tick", 0.025);
    Noise noise(41);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        const double body = std::sin(kTwoPi * 2600.0 * t) * std::exp(-t / 0.0025);
        const double snap = noise.Next() * std::exp(-t / 0.0006);
        clip.samples[i] = static_cast<float>(0.7 * body + 0.5 * snap);
    }
    NormalisePeak(clip.samples, 0.6f);
    return clip;
}

// A gear going in: a short mechanical clunk.
AudioClip MakeShift() {
    AudioClip clip = Blank("shift", 0.12);
    Noise noise(53);
    double dull = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        dull += (noise.Next() - dull) * 0.2;
        const double knock = std::sin(kTwoPi * 180.0 * t) * std::exp(-t / 0.02);
        const double click = dull * std::exp(-t / 0.008);
        clip.samples[i] = static_cast<float>(0.8 * knock + 0.7 * click);
    }
    NormalisePeak(clip.samples, 0.6f);
    return clip;
}

// A car horn: two reedy tones a third apart. Both are whole cycles over the
// loop (0.2 s: 84 and 104), so it loops as long as the key is held.
AudioClip MakeHorn() {
    AudioClip clip = Blank("horn", 0.2);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        double value = 0.0;
        for (const double tone : {420.0, 520.0})
            for (int h = 1; h <= 9; h += 2) // odd harmonics: the buzz of a diaphragm
                value += std::sin(kTwoPi * tone * h * t) / (h * 0.8 + 0.2);
        clip.samples[i] = static_cast<float>(value);
    }
    NormalisePeak(clip.samples, 0.7f);
    return clip;
}

// The city far off: a low roar of traffic that swells and fades, and a thin
// hiss of wind over it. Quiet by design; a loop of several seconds.
AudioClip MakeCityAmbience() {
    constexpr double kLoop = 8.0, kOverlap = 0.5;
    AudioClip clip = Blank("city_ambience", kLoop + kOverlap);
    Noise noise(61);
    double roar = 0.0, roar2 = 0.0, hiss = 0.0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        const double t = static_cast<double>(i) / kSynthSampleRate;
        const double n = noise.Next();
        roar += (n - roar) * 0.01;
        roar2 += (roar - roar2) * 0.02;
        hiss += (n - hiss) * 0.3;
        const double swell =
            0.7 + 0.2 * std::sin(kTwoPi * t / 8.0) + 0.1 * std::sin(kTwoPi * 3.0 * t / 8.0 + 2.0);
        clip.samples[i] = static_cast<float>(roar2 * 12.0 * swell + 0.02 * (hiss - roar));
    }
    CloseLoop(clip.samples, kOverlap);
    NormalisePeak(clip.samples, 0.5f);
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
    if (name == "squeal")
        return MakeSqueal();
    if (name == "thud")
        return MakeThud();
    if (name == "tick")
        return MakeTick();
    if (name == "shift")
        return MakeShift();
    if (name == "horn")
        return MakeHorn();
    if (name == "city_ambience")
        return MakeCityAmbience();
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

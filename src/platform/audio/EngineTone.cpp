#include "platform/audio/EngineTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace roamer {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Harmonics are refreshed this often (samples): engine speed and load move
// slowly against it, and powers are too dear per sample.
constexpr int kRefreshEvery = 128;
// Above this the tone would alias or just hiss; noise covers the top end.
constexpr float kHighestHarmonicHz = 5000.0f;

float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// The same small number for a harmonic on every run: the "character" of the
// engine is content, not chance.
float Hash(int h, int salt) {
    std::uint32_t x = static_cast<std::uint32_t>(h) * 2654435761u + static_cast<std::uint32_t>(salt) * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<float>(x & 0xffffu) / 65535.0f; // 0..1
}

// tanh's shape without its cost: soft clipping for a note pushed hard.
float Saturate(float x) {
    x = std::clamp(x, -3.0f, 3.0f);
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

} // namespace

float EngineTone::FiringFrequency(int cylinders, float rpm) {
    return static_cast<float>(std::max(1, cylinders)) * std::max(0.0f, rpm) / 120.0f;
}

void EngineTone::Start(int cylinderCount, float startRpm, float startLoad, int rate) {
    cylinders = std::clamp(cylinderCount, 1, 12);
    sampleRate = static_cast<float>(std::max(1, rate));
    glide = 1.0f - std::exp(-1.0f / (0.025f * sampleRate)); // 25 ms
    phase = 0.0;
    noise = 12345u;
    noiseFiltered = 0.0f;
    for (int h = 0; h < kMaxHarmonics; ++h) {
        const double angle = kTwoPi * Hash(h + 1, 7);
        turnC[h] = static_cast<float>(std::cos(angle));
        turnS[h] = static_cast<float>(std::sin(angle));
    }
    Set(startRpm, startLoad);
    rpm = targetRpm;
    load = targetLoad;
    UpdateHarmonics();
    samplesToRefresh = kRefreshEvery;
}

void EngineTone::Set(float newRpm, float newLoad) {
    targetRpm = std::clamp(Finite(newRpm, 0.0f), 0.0f, 20000.0f);
    targetLoad = std::clamp(Finite(newLoad, 0.0f), 0.0f, 1.0f);
}

void EngineTone::UpdateHarmonics() {
    const float cycleHz = rpm / 120.0f;
    harmonics =
        cycleHz > 0.0f ? std::clamp(static_cast<int>(kHighestHarmonicHz / cycleHz), 1, kMaxHarmonics) : 0;
    // Firing harmonics fall off more slowly under load (a brighter, harder
    // note); the rough ones between them grow with it.
    const float falloff = 1.0f - 0.5f * load;
    const float rough = 0.10f + 0.30f * load;
    float total = 0.0f;
    for (int h = 1; h <= harmonics; ++h) {
        float a;
        if (h % cylinders == 0)
            a = std::pow(static_cast<float>(h / cylinders), -falloff);
        else
            a = rough * (0.3f + 0.7f * Hash(h, cylinders)) / std::sqrt(static_cast<float>(h));
        // The exhaust's resonance: whatever falls near it rings out, which
        // gives an idle its body on speakers that cannot play its firing.
        const float hz = cycleHz * static_cast<float>(h);
        const float away = (hz - 280.0f) / 180.0f;
        a *= 1.0f + 2.5f * std::exp(-away * away);
        sineWeight[h - 1] = a * turnC[h - 1];
        cosineWeight[h - 1] = a * turnS[h - 1];
        total += a;
    }
    const float scale = total > 0.0f ? 0.7f / total * 1.8f : 0.0f; // peaks add up less than the sum
    for (int h = 0; h < harmonics; ++h) {
        sineWeight[h] *= scale;
        cosineWeight[h] *= scale;
    }
    noiseLevel = 0.10f + 0.25f * load;
    drive = 1.0f + 1.2f * load;

    // The h-th harmonic's pointer and step are the first's turned h times.
    const double c1 = std::cos(kTwoPi * phase), s1 = std::sin(kTwoPi * phase);
    const double step = kTwoPi * cycleHz / sampleRate;
    const double t1 = std::cos(step), u1 = std::sin(step);
    double c = c1, s = s1, t = t1, u = u1;
    for (int h = 0; h < harmonics; ++h) {
        pointerC[h] = static_cast<float>(c);
        pointerS[h] = static_cast<float>(s);
        stepC[h] = static_cast<float>(t);
        stepS[h] = static_cast<float>(u);
        const double nc = c * c1 - s * s1, nt = t * t1 - u * u1;
        s = s * c1 + c * s1;
        c = nc;
        u = u * t1 + t * u1;
        t = nt;
    }
}

float EngineTone::Next() {
    rpm += (targetRpm - rpm) * glide;
    if (std::fabs(targetRpm - rpm) < 0.5f)
        rpm = targetRpm; // so an engine run down to 0 is silent, not nearly so
    load += (targetLoad - load) * glide;
    if (--samplesToRefresh <= 0) {
        UpdateHarmonics();
        samplesToRefresh = kRefreshEvery;
    }
    // The pointers turn at the speed of the last refresh; the phase, which
    // they are set from at the next one, at the speed of this sample.
    phase += rpm / 120.0f / sampleRate;
    phase -= std::floor(phase);
    const float firingC = cylinders <= harmonics ? pointerC[cylinders - 1] : 1.0f;
    // Four sums, so the additions need not wait on each other.
    float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int h = 0; h < harmonics; ++h)
        sum[h & 3] += sineWeight[h] * pointerS[h] + cosineWeight[h] * pointerC[h];
    const float tone = (sum[0] + sum[1]) + (sum[2] + sum[3]);
    for (int h = 0; h < harmonics; ++h) {
        const float c = pointerC[h], s = pointerS[h];
        pointerC[h] = c * stepC[h] - s * stepS[h];
        pointerS[h] = s * stepC[h] + c * stepS[h];
    }

    // Combustion noise, darkened, and loudest at each firing.
    noise = noise * 1664525u + 1013904223u;
    const float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
    noiseFiltered += (white - noiseFiltered) * 0.35f;
    const float firing = 0.5f + 0.5f * firingC;
    const float combustion = noiseFiltered * noiseLevel * (0.3f + firing * firing);

    if (harmonics == 0)
        return 0.0f; // a stopped engine
    // The last turns of an engine running down fade out instead of ending on a step.
    const float turning = std::min(1.0f, rpm / 200.0f);
    return turning * Saturate((tone + combustion) * drive) / drive * (0.8f + 0.2f * drive);
}

} // namespace roamer

#pragma once

// An engine's note made sample by sample, so it follows the engine as it
// runs instead of stretching a recording.
//
// A four-stroke engine fires each cylinder once every two revolutions, so the
// note repeats once per cycle (rpm / 120 times a second) and is loudest at the
// firing frequency, cylinders x rpm / 120, and its multiples. Cylinders that
// never fire quite alike add the other multiples of the cycle: the rumble that
// tells an engine from a tone. Load (0 idling or coasting, 1 pulling at full
// throttle) brightens the firing harmonics, raises the rough ones and the
// combustion noise, and drives the note a little into saturation.
//
// Engine speed and load are glided to over a few milliseconds, so a game that
// sets them once a frame is not heard stepping. Plain data: it allocates
// nothing and can live in a mixer's voice.

#include <cstdint>

namespace roamer {

class EngineTone {
public:
    static constexpr int kMaxHarmonics = 40;

    // Begins at these values at once (no glide from zero).
    void Start(int cylinders, float rpm, float load, int sampleRate);
    void Set(float rpm, float load);
    // The next output sample, about -1..1.
    float Next();

    float Rpm() const { return rpm; }
    // The frequency the ear takes as the note's pitch, Hz.
    static float FiringFrequency(int cylinders, float rpm);

private:
    void UpdateHarmonics();

    int cylinders = 4;
    float sampleRate = 48000.0f;
    float glide = 0.0f; // per-sample step toward the targets
    float targetRpm = 0.0f, rpm = 0.0f;
    float targetLoad = 0.0f, load = 0.0f;
    double phase = 0.0; // of the cycle, 0..1
    // Each harmonic as a turning pointer (cosine, sine), turned by its step
    // each sample and set afresh from `phase` at every refresh: no sample
    // needs a sine, and the harmonics turn independently of each other.
    float pointerC[kMaxHarmonics]{}, pointerS[kMaxHarmonics]{};
    float stepC[kMaxHarmonics]{}, stepS[kMaxHarmonics]{};
    int harmonics = 0;
    int samplesToRefresh = 0;
    // Each harmonic's weights on sine and cosine: a fixed phase per harmonic
    // gives the pulse-like shape of a firing, not a smooth sum of sines.
    float sineWeight[kMaxHarmonics]{};
    float cosineWeight[kMaxHarmonics]{};
    float turnC[kMaxHarmonics]{}; // each harmonic's fixed phase
    float turnS[kMaxHarmonics]{};
    float noiseLevel = 0.0f;
    float drive = 1.0f;
    std::uint32_t noise = 12345u;
    float noiseFiltered = 0.0f;
};

} // namespace roamer
